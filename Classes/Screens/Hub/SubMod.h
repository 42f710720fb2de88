#pragma once
#include "SongSubBase.h"

namespace cocos2d::ui {
class ListView;
}
class ModIcon;

// The mod panel: slides in from the right over the detail pane with one row
// per mod; a tap switches the mod in the next play's options (partners of
// its exclusive group go off), and the mods are stored at every change.
class SubMod : public SongSubBase {
public:
    enum ItemTag : int { kIcon = 1, kLabel = 2 };

    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    // The row of the list was clicked.
    void onModTapped(int row);

    cocos2d::ui::ListView* list() const { return _list; }
    ModIcon* iconOf(int row) const;

private:
    void open();

    cocos2d::ui::ListView* _list = nullptr;
};
