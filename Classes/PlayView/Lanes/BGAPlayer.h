#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "Readers/BGAItem.h"

namespace cocos2d {
class LayerColor;
class Sprite;
class Texture2D;
}  // namespace cocos2d

// The background animation of a BMS chart behind the columns: its events put
// a picture on one of four layers, or clear a layer, when the play reaches
// their time. Each picture covers the player's whole area (cut at the sides
// or the top and bottom) over a black backdrop; black in a picture is clear.
class BGAPlayer : public cocos2d::Node {
public:
    static constexpr int kLayers = 4;
    static constexpr int32_t kLayerBits = 0x0f;
    static constexpr int32_t kClearBit = BGAItem::kUndefined;  // an event that clears its layer

    static BGAPlayer* create();
    ~BGAPlayer() override;

    // Takes the chart's events (in time order) and loads their pictures from
    // the chart's folder; give the content size first. A picture that does
    // not load clears its layer when its time comes.
    void load(const BGAItemList& events, const std::string& folder);
    // Empty layers; the events apply again from the first.
    void reset();
    // Applies every event due at the time (ms), in list order.
    void advanceTo(double time);

    cocos2d::Sprite* layer(int index) const { return _layers[index]; }
    size_t eventCount() const { return _events.size(); }
    size_t nextEvent() const { return _next; }
    bool hasBackdrop() const { return _backdrop != nullptr; }

private:
    // What the player keeps of an event: the chart's list may go before the player.
    struct Event {
        int32_t time;
        int32_t layer;
        cocos2d::Texture2D* picture;  // retained; null for a clearing or unloadable event
    };

    void clearLayer(cocos2d::Sprite* sprite);

    std::vector<Event> _events;
    size_t _next = 0;
    std::array<cocos2d::Sprite*, kLayers> _layers{};
    cocos2d::LayerColor* _backdrop = nullptr;
};
