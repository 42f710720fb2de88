#pragma once
#include "math/Size.h"

namespace cocos2d::ui {
class Widget;
}

// The frame of a board that slides in at the right of the hub (news, chat):
// a hidden, touch-taking root of the board's size below the top bar, placed
// just off the right edge, with the right-board background.
cocos2d::ui::Widget* createSideBoard(const cocos2d::Size& visible);
