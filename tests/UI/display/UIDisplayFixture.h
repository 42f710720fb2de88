#pragma once
#include <string>
#include <vector>

#include "../../Engine/display/DisplayFixture.h"
#include "2d/SpriteFrame.h"
#include "TestEnvironment.h"
#include "platform/CCFileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

// The toolkit's drawing tests share one window (one suite): programs cached
// by the engine belong to the context they were built in. Shaders come from
// the Resources folder. Palette of art.md.
class UIDisplay : public DisplayTest {
public:
    static inline const cocos2d::Color4B kBackground{16, 19, 28, 255};
    static inline const cocos2d::Color4B kWhite{255, 255, 255, 255};
    static inline const cocos2d::Color4B kBlack{0, 0, 0, 255};
    static inline const cocos2d::Color4B kRed{255, 0, 0, 255};
    static inline const cocos2d::Color4B kGreen{0, 255, 0, 255};
    static inline const cocos2d::Color4B kBlue{0, 0, 255, 255};

protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        cocos2d::FileUtils::getInstance()->setSearchPaths({std::string(VIRETA_SOURCE_DIR) + "/Resources/"});
    }
    void TearDown() override { cocos2d::FileUtils::getInstance()->setSearchPaths({}); }

public:
    // An RGBA image of w x h whose pixel colour the function gives.
    template<class F> static cocos2d::Image* makeImage(int w, int h, F colourAt) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                cocos2d::Color4B c = colourAt(x, y);
                unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        auto* image = new cocos2d::Image();
        image->initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), w, h, 8, false);
        return image;
    }

    // A sprite frame of the whole image, added to the frame cache under the name.
    template<class F> static cocos2d::SpriteFrame* makeFrame(const std::string& name, int w, int h, F colourAt) {
        cocos2d::Image* image = makeImage(w, h, colourAt);
        auto* texture = new cocos2d::Texture2D();
        texture->initWithImage(image);
        image->release();
        auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, w, h));
        texture->release();
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        return frame;
    }

protected:
    // Saves the last frame as a PNG (for looking at it while writing a test).
    void save(const std::string& path) {
        auto* image = new cocos2d::Image();
        image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), W, H, 8, false);
        image->saveToFile(path, false);
        image->release();
    }
};
