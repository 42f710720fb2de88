/*
 * Shows a chart's background pictures on stacked sprite layers as the play time passes. load
 * copies the chart's events with their retained textures and makes the backdrop and layer sprites
 * once, sized from the content size at that moment. advanceTo then walks the list from _next,
 * applying each event whose time has come, and reset rewinds _next and empties the layers for a
 * restart.
 */
#include "BGAPlayer.h"

#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "ChartVC.h"
#include "Logger.h"
#include "Util/UIUtilNumbers.h"
#include "Util/UIUtilWidgets.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {
constexpr uint32_t kColourKey = 0x000000;  // black is see-through
}

BGAPlayer* BGAPlayer::create() {
    auto* player = new BGAPlayer();
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

BGAPlayer::~BGAPlayer() {
    // Each texture kept by load was retained there, so it is released here exactly once.
    for (Event& event : _events)
        if (event.picture) event.picture->release();
}

void BGAPlayer::load(const BGAItemList& events, const std::string& folder) {
    _events.reserve(_events.size() + events.size());
    for (const BGAItem* item : events) {
        // The event starts with no picture; if the file is refused or fails to load it stays null,
        // and advanceTo clears the layer instead.
        Event event{item->time, item->layer, nullptr};
        if (!(item->layer & kClearBit)) {
            if (!isSafeResourceName(item->file))
                Logger::getInstance()->error("Play", "Background picture outside the chart's folder: %s",
                                             item->file.c_str());
            else if ((event.picture = UIUtil::loadTexture(folder + item->file, true, kColourKey)))
                event.picture->retain();
        }
        _events.push_back(event);
    }
    _next = 0;
    const Size& size = getContentSize();
    // Made once, and only when there is something to show; a later load keeps it.
    if (!_events.empty() && !_backdrop) {
        _backdrop = LayerColor::create(Color4B(0, 0, 0, 255), size.width, size.height);
        addChild(_backdrop, -1);
    }
    for (int i = 0; i < kLayers; ++i) {
        if (_layers[i]) continue;
        _layers[i] = Sprite::create();
        _layers[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
        _layers[i]->setPosition(size.width / 2, size.height / 2);
        _layers[i]->setVisible(false);
        addChild(_layers[i], i);
    }
}

void BGAPlayer::clearLayer(Sprite* sprite) {
    sprite->setTexture(nullptr);
    sprite->setVisible(false);
}

void BGAPlayer::reset() {
    _next = 0;
    for (Sprite* sprite : _layers)
        if (sprite) clearLayer(sprite);
}

void BGAPlayer::advanceTo(double time) {
    // Example: with events at 500, 1000 and 1500 ms, a time of 1000 applies the first two and
    // leaves _next at 2.
    while (_next < _events.size() && _events[_next].time <= time) {
        const Event& event = _events[_next++];
        const int index = event.layer & kLayerBits;
        // An event whose layer number is four or more is used up but shows nothing.
        if (index >= kLayers || !_layers[index]) continue;
        Sprite* sprite = _layers[index];
        if ((event.layer & kClearBit) || !event.picture) {
            clearLayer(sprite);
            continue;
        }
        sprite->setTexture(event.picture);
        const Size picture = event.picture->getContentSize();
        // The rect is reset to the whole picture because the sprite may last have shown a picture
        // of another size.
        sprite->setTextureRect(Rect(Vec2::ZERO, picture));
        sprite->setScale(UIUtil::getCoverScale(picture, getContentSize()));
        sprite->setVisible(true);
    }
}
