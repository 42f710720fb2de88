#pragma once
#include "SongSubBase.h"

namespace cocos2d {
class Node;
}

// The help page the two fixed cards of the song list open: its first layer
// holds the commands to open the online list, import a chart pack or make a
// song from a music file, its second the two help pages; each has a close
// button. Every command but the offline store closes the page first.
class SubShortcut : public SongSubBase {
public:
    static constexpr int kEventTag = 110;
    enum Command : int { kStore = 1, kImport = 2, kHelp = 3, kFromMusic = 4, kHelpEditor = 5, kClose = 6 };

    ~SubShortcut() override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    bool onPointer(int event, cocos2d::Node* node);
    void runCommand(int command);

    cocos2d::Node* layer(int index) const { return _layers[index]; }

private:
    cocos2d::Node* _layers[2] = {nullptr, nullptr};
};
