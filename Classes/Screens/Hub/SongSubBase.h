#pragma once
#include <cstdint>

#include "SubStage.h"
#include "math/Vec2.h"
#include "math/Size.h"

namespace cocos2d {
class EventListener;
}
class StageSongSelect;

// Base of every pane of the song-select hub. A pane is owned by the hub, builds
// one node tree (its root) that it adds to the hub at its z order, listens to
// the hub events (notification key 2048) and slides its root in and out. Its
// shown flag is the root's action tag: it changes when a show or hide starts.
class SongSubBase : public SubStage {
public:
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kEaseRate = 2.0f;

    ~SongSubBase() override;
    void show() override {}
    void hide() override {}
    // Stores the hub and observes its events; panes that must be on screen
    // from the start build themselves here.
    virtual void init(StageSongSelect* owner);

    StageSongSelect* hub() const;
    bool isShown() const;
    void setShown(bool shown);

protected:
    // Adds the root to the hub at the pane's z order.
    void attachRoot(cocos2d::Node* root);
    // The root of a panel beside the detail pane: half the board wide, hidden
    // just off the right edge, on the dark right-hand background, with a
    // catcher over the rest of the hub whose touch posts the close event.
    cocos2d::Size buildSidePanel(int32_t closeEvent);
    // Flag 1, visible, its actions stopped, moved by the offset with an ease-in.
    void slideIn(const cocos2d::Vec2& by);
    // Flag 0 unless shown already 0, moved by the offset with an ease-out, hidden
    // at the end when hideAtEnd.
    void slideOut(const cocos2d::Vec2& by, bool hideAtEnd = true);

    cocos2d::EventListener* _keyListener = nullptr;
};
