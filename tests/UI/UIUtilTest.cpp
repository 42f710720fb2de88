/*
 * Tests UIUtil helpers: percent mapping, colour text parsing, texture loading and caching,
 * thumbnails, slider sizing and the normal top bar layout. The texture tests run under
 * HeadlessDirector and write PNG files into a fresh folder from SetUp, and the sprite frames and
 * layout metrics they set up are removed at the end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../Engine/HeadlessDirector.h"
#include "Layout/LayoutMetrics.h"
#include "TestEnvironment.h"
#include "Util/UIUtilNumbers.h"
#include "Util/UIUtilWidgets.h"
#include "ui/UISlider.h"

using namespace cocos2d;

namespace {

TEST(UIUtilNumbers, PercentOfAndBack) {
    EXPECT_DOUBLE_EQ(UIUtil::percentOf(5, 10, 0), 50);
    // An empty range gives 0, and values outside the range clamp to 0 and 100. valueOfPercent puts
    // 25% of 100..200 at 125.
    EXPECT_DOUBLE_EQ(UIUtil::percentOf(3, 2, 2), 0);
    EXPECT_DOUBLE_EQ(UIUtil::percentOf(-1, 0, 10), 0);
    EXPECT_DOUBLE_EQ(UIUtil::percentOf(11, 0, 10), 100);
    EXPECT_DOUBLE_EQ(UIUtil::valueOfPercent(25, 100, 200), 125);
}

TEST(UIUtilNumbers, ColourTexts) {
    EXPECT_EQ(UIUtil::parseColor4B("#ff000080"), Color4B(255, 0, 0, 128));
    // Six digits leave alpha at 0. Text without "#" or too short gives white.
    EXPECT_EQ(UIUtil::parseColor4B("#ff0000"), Color4B(255, 0, 0, 0));
    EXPECT_EQ(UIUtil::parseColor4B("ff0000"), Color4B(255, 255, 255, 255));
    // An unreadable pair becomes 0, while the other pairs still parse.
    EXPECT_EQ(UIUtil::parseColor3B("#zz8000"), Color3B(0, 128, 0));
    EXPECT_EQ(UIUtil::parseColor3B("#12"), Color3B(255, 255, 255));
}

class UIUtilTextures : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        folder = testenv::freshFolder("uiutil");
    }
    // A w x h PNG (RGB when alpha is off) of grey with a black left column.
    std::string writeImage(const char* name, int w, int h, bool alpha) {
        // Every byte starts at 200. The loop then makes the first pixel of each row black with
        // alpha 255.
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 200);
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < 4; ++c) px[(static_cast<size_t>(y) * w) * 4 + c] = c == 3 ? 255 : 0;
        auto* image = new Image();
        // The data is 8 bits per channel and not premultiplied; saveToFile drops alpha when its
        // second argument is true.
        image->initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), w, h, 8, false);
        std::string path = folder + name;
        image->saveToFile(path, !alpha);
        image->release();
        return path;
    }
    std::string folder;
};

TEST_F(UIUtilTextures, TexturesAreCachedUnderTheirPath) {
    std::string path = writeImage("a.png", 8, 4, true);
    Texture2D* first = UIUtil::loadTexture(path, true, 0x000000);
    ASSERT_NE(first, nullptr);
    // A second load of the same path returns the cached texture, even with other arguments.
    EXPECT_EQ(UIUtil::loadTexture(path, false, 0), first);
    std::string broken = folder + "broken.png";
    std::ofstream(broken) << "no picture";
    // A file that is not an image loads as null.
    EXPECT_EQ(UIUtil::loadTexture(broken, false, 0), nullptr);
}

TEST_F(UIUtilTextures, ThumbnailsShrinkToTheMaximumHeight) {
    std::string path = writeImage("b.png", 40, 20, false);
    Texture2D* same = UIUtil::loadThumbnailTexture(path, 100, 0);
    ASSERT_NE(same, nullptr);
    // A 20-high image is under the 100 limit, so it stays 40x20. The caller releases each texture.
    EXPECT_EQ(same->getPixelsHigh(), 20);
    EXPECT_EQ(same->getPixelsWide(), 40);
    same->release();
    Texture2D* small = UIUtil::loadThumbnailTexture(path, 10, 2);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getPixelsHigh(), 10);
    // With a 10-pixel limit, height is halved to 10 and width follows to 20, keeping the aspect
    // ratio.
    EXPECT_EQ(small->getPixelsWide(), 20);
    small->release();
    EXPECT_EQ(UIUtil::loadThumbnailTexture(folder + "absent.png", 10, 2), nullptr);
}

TEST_F(UIUtilTextures, SliderThumbIsAsTallAsAsked) {
    auto* texture = new Texture2D();
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 20)),
                                                    "slider.png");
    ui::Slider* slider = UIUtil::createSlider(Size(400, 40));
    // The 20-high frame is scaled to the 40 asked for, a scale of 2, so the content size is 400/2
    // by 40/2.
    EXPECT_FLOAT_EQ(slider->getScale(), 2.0f);
    EXPECT_EQ(slider->getContentSize(), Size(200, 20));
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    texture->release();
}

TEST_F(UIUtilTextures, TopbarSpansTheScreenLessSixPaddings) {
    LayoutMetrics::getInstance()->setValue("Song_TopH", 64);
    LayoutMetrics::getInstance()->setValue("Padding", 8);
    LayoutMetrics::getInstance()->setValue("NormalFont_H", 20);
    NormalTopbar* bar = NormalTopbar::create();
    int touched = 0;
    EXPECT_TRUE(UIUtil::createNormalTopbar(bar, "Options", 5, [&](Ref*, ui::Widget::TouchEventType) { ++touched; }));
    // The width is 1280 minus six paddings of 8, which is 1232. The height comes from Song_TopH.
    EXPECT_EQ(bar->getContentSize(), Size(1280 - 48, 64));
    EXPECT_NE(bar->getChildByTag(5), nullptr) << "the back button";
    // The metrics are destroyed here so the values set above do not carry into later tests.
    LayoutMetrics::destroyInstance();
}

}  // namespace
