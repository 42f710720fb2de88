#pragma once
#include <cstdint>
#include <vector>

#include "SongSubBase.h"
#include "events/CCEventKeyboard.h"

namespace cocos2d {
class Node;
}
class ModIcon;
class Textbox;

// The bar over the hub's online page: the mode filter icons, the search field
// and the back button. It changes the catalogue's search word and mode filter
// and asks the hub to reload the online list; it sends no request itself.
class SubTopbarOnline : public SongSubBase {
public:
    static constexpr int kEventTag = 101;
    // Node tags of the bar's controls (the mode icons keep their own).
    enum Control : int { kSearchField = 99, kBack = 100 };
    static constexpr int kModeCount = 6;
    // Bit of "intro_mask": the notice of the online page was shown.
    static constexpr uint32_t kNoticeShown = 0x40;
    static constexpr int kNoticeAbove = 5;

    ~SubTopbarOnline() override;
    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    // Presses on the bar's controls; never consumes.
    bool onTouch(int code, cocos2d::Node* node);
    // Enter searches with the field's text, Escape clears a search; typing alone does not search.
    void onSearchKey(Textbox* box, cocos2d::EventKeyboard::KeyCode key);

    // Mode 5 first, mode 0 last.
    const std::vector<ModIcon*>& modeIcons() const { return _icons; }
    Textbox* searchField() const { return _search; }
    bool outsideSearch() const { return _outsideSearch; }

private:
    void open(const int* onlineId);
    void showNotice();
    void pickMode(ModIcon* icon);
    // The chart pane of an online song holds its catalogue entry: while it is
    // open the query stays as it is.
    bool queryLocked() const;

    std::vector<ModIcon*> _icons;
    Textbox* _search = nullptr;
    bool _outsideSearch = false;
};
