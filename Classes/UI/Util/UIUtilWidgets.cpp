/*
 * Builds the standard widgets from plist sprite frames: nine-slice images, text boxes, edit boxes,
 * a slider sized by its thumb, and a screen's top bar laid out from LayoutMetrics values. It also
 * loads textures in two ways: through the texture cache with an optional colour key, or as a new
 * uncached texture that is downscaled and blurred.
 */
#include "UIUtilWidgets.h"

#include <memory>
#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "PixelBlur.h"
#include "ResizeUtil.h"
#include "Text/SharpText.h"
#include "UIUtilText.h"
#include "Widgets/Textbox.h"
#include "extension/CCEditBox.h"
#include "base/CCDirector.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/UIImageView.h"
#include "ui/UILayout.h"
#include "ui/UISlider.h"

using namespace cocos2d;

namespace {
// Every frame name in this file is looked up among the loaded plist sprite frames.
constexpr auto kFrame = ui::Widget::TextureResType::PLIST;
}  // namespace

NormalTopbar* NormalTopbar::create() {
    auto* bar = new NormalTopbar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

namespace UIUtil {

ui::ImageView* createScale9Image(const std::string& frameName, const Rect& capInsets) {
    ui::ImageView* image = ui::ImageView::create(frameName, kFrame);
    image->setScale9Enabled(true);
    image->setCapInsets(capInsets);
    return image;
}

Textbox* createTextbox(const Size& size, float fontSize) {
    Textbox* box = Textbox::create();
    box->setContentSize(size);
    box->initWithFontSize(fontSize);
    box->setCursorImage("in-editbar.png", size.height);
    return box;
}

extension::EditBox* createEditBox(const Size& size, extension::Scale9Sprite* normal) {
    return extension::EditBox::create(size, normal);
}

ui::Slider* createSlider(const Size& size) {
    ui::Slider* slider = ui::Slider::create();
    slider->setTouchEnabled(true);
    slider->setScale9Enabled(true);
    slider->loadBarTexture("slider-track.png", kFrame);
    slider->loadProgressBarTexture("slider-track-down.png", kFrame);
    slider->loadSlidBallTextureNormal("slider.png", kFrame);
    slider->loadSlidBallTexturePressed("slider-down.png", kFrame);
    SpriteFrame* thumb = SpriteFrameCache::getInstance()->getSpriteFrameByName("slider.png");
    // The slider is built at size / f and scaled by f, so it is drawn at the asked size and the
    // thumb is exactly as tall. Example: 300 x 40 with a 20-high thumb gives f = 2 and content 150
    // x 20. If the thumb frame is missing, the default size is kept.
    if (thumb && thumb->getRect().size.height > 0) {
        float f = size.height / thumb->getRect().size.height;
        slider->setContentSize(Size(size.width / f, size.height / f));
        slider->setScale(f);
    }
    return slider;
}

bool createNormalTopbar(NormalTopbar* bar, const std::string& title, int tag,
                        const ui::Widget::ccWidgetTouchCallback& callback) {
    LayoutMetrics* metrics = LayoutMetrics::getInstance();
    float barHeight = metrics->getValue("Song_TopH"), padding = metrics->getValue("Padding");
    float fontSize = metrics->getValue("NormalFont_H");
    float u = metrics->getScale();
    // The bar is the visible width less 6 paddings.
    float width = Director::getInstance()->getVisibleSize().width - 6 * padding;
    bar->setContentSize(Size(width, barHeight));
    ui::Layout* background = ui::Layout::create();
    background->setBackGroundImage("ui-bg.png", kFrame);
    background->setBackGroundImageScale9Enabled(true);
    background->setBackGroundImageCapInsets(metrics->getRect("UI_Bg_Rect", 1.0f));
    // The background is sized in units before scale u, so the cap insets, read at scale 1, keep
    // their texel size while the drawn background spans width x barHeight.
    background->setScale(u);
    background->setContentSize(Size(width / u, barHeight / u));
    background->setPosition(Vec2::ZERO);
    background->setAnchorPoint(Vec2::ZERO);
    bar->addChild(background);
    // The back button and the title are centred within h, the bar height less 18 scaled units,
    // measured from the bottom.
    float h = barHeight - 18 * u;
    ui::ImageView* back = ui::ImageView::create("ui-back.png", kFrame);
    // The back button is scaled to h less 4 paddings and right-aligned 2 paddings from the bar's
    // right edge.
    if (back->getContentSize().height > 0) back->setScale((h - 4 * padding) / back->getContentSize().height);
    back->setPosition(Vec2(width - 2 * padding, h / 2));
    back->setAnchorPoint(Vec2(1.0f, 0.5f));
    back->setTag(tag);
    back->setTouchEnabled(true);
    back->addTouchEventListener(callback);
    bar->addChild(back);
    SharpText* label = createText(fontSize);
    label->setString(title);
    label->setPosition(Vec2(width / 2, h / 2));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->addChild(label);
    return true;
}

Texture2D* loadTexture(const std::string& path, bool useOptions, uint32_t optionColour) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A cached texture is returned as it is, even if it was loaded with different colour-key
    // options.
    if (Texture2D* cached = cache->getTextureForKey(path)) return cached;
    auto* image = new Image();
    if (useOptions) {
        image->_optionFlag = 1;
        // Bits 16 to 23, 8 to 15 and 0 to 7 fill entries 0, 1 and 2; the top byte is not used.
        image->_optionColor[0] = static_cast<unsigned char>(optionColour >> 16);
        image->_optionColor[1] = static_cast<unsigned char>(optionColour >> 8);
        image->_optionColor[2] = static_cast<unsigned char>(optionColour);
    }
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(path))
        texture = cache->addImage(image, path);
    else
        Logger::getInstance()->log("UI", "image does not decode: %s", path.c_str());
    // The image made here is released whether or not it decoded; the texture stays in the cache.
    image->release();
    return texture;
}

Texture2D* loadThumbnailTexture(const std::string& path, int maxHeight, int blurRadius) {
    auto* image = new Image();
    // Releases the image on every return path below.
    std::unique_ptr<Image, void (*)(Image*)> holder(image, [](Image* i) { i->release(); });
    if (!image->initWithImageFile(path)) {
        Logger::getInstance()->log("UI", "image does not decode: %s", path.c_str());
        return nullptr;
    }
    int w = image->getWidth(), h = image->getHeight();
    int format = static_cast<int>(image->getRenderFormat());
    std::vector<unsigned char> pixels;
    // Only images taller than maxHeight are shrunk; the copy takes 4 bytes per pixel of outWidth x
    // maxHeight.
    if (maxHeight < h) {
        int outWidth = 0;
        std::unique_ptr<unsigned char[]> small(
            ResizeUtil::fitNearest(image->getData(), format, w, h, maxHeight, outWidth));
        if (!small) return nullptr;
        pixels.assign(small.get(), small.get() + static_cast<size_t>(outWidth) * maxHeight * 4);
        w = outWidth;
        h = maxHeight;
    } else if (image->getRenderFormat() == Texture2DPixelFormat::RGB888) {
        pixels.resize(static_cast<size_t>(w) * h * 4);
        const unsigned char* rgb = image->getData();
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
            pixels[i * 4] = rgb[i * 3];
            pixels[i * 4 + 1] = rgb[i * 3 + 1];
            pixels[i * 4 + 2] = rgb[i * 3 + 2];
            pixels[i * 4 + 3] = 255;
        }
    } else if (image->getRenderFormat() == Texture2DPixelFormat::RGBA8888) {
        pixels.assign(image->getData(), image->getData() + image->getDataLen());
    } else {
        return nullptr;
    }
    blurPixels(pixels.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(blurRadius));
    auto* blurred = new Image();
    std::unique_ptr<Image, void (*)(Image*)> blurredHolder(blurred, [](Image* i) { i->release(); });
    if (!blurred->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), w, h, 8)) return nullptr;
    // Not autoreleased and not cached: the caller holds the only reference.
    auto* texture = new Texture2D();
    if (!texture->initWithImage(blurred)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

}  // namespace UIUtil
