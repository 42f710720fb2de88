#pragma once

namespace cocos2d {
class Node;
}
class Stage;

// Base of every pane a stage owns (the hub's panes, the in-play panels, the
// login pane, the message pop-up layer). The owning stage deletes its panes.
class SubStage {
public:
    SubStage() = default;
    // Drops the pane's notification observers and scheduler callbacks.
    virtual ~SubStage();
    SubStage(const SubStage&) = delete;
    SubStage& operator=(const SubStage&) = delete;

    // Builds and shows the pane.
    virtual void show() = 0;
    virtual void hide() = 0;
    // An event for the pane; true when it consumed it.
    virtual bool onEvent(int code, void* data) { return false; }

    Stage* _owner = nullptr;
    // The pane's root node, null until built; added to the owner at _zOrder.
    cocos2d::Node* _root = nullptr;
    int _zOrder = 0;
};
