#pragma once
#include <cstdint>

#include "SongSubBase.h"
#include "events/CCEventKeyboard.h"
#include "math/Vec2.h"

namespace cocos2d::ui {
class Widget;
}
class ChartSet;
class RichDialog;
class SongRollList;

// The hub's song list: rows of song cards from the library's filtered and
// sorted list, two fixed cards at its head while no search is set. Picking a
// card selects its song and chart, starts the preview and opens the detail
// page; a song without charts asks what to do with it. The arrow keys move a
// card cursor, Enter picks it.
class SubMainList : public SongSubBase {
public:
    static constexpr const char* kLastRowKey = "Song_Last_Idx";
    static constexpr int kFixedCards = 2;
    // Child tags of a card.
    enum CardTag : int { kCover = 1, kTitle = 2, kNewLabel = 4, kHighlight = 6 };
    enum DialogTag : int { kDialogRescan = 7, kDialogNoChart = 8 };

    void init(StageSongSelect* owner) override;
    void show() override;
    bool onEvent(int code, void* data) override;

    // The list's row provider and tap callback; the online list has its own.
    virtual cocos2d::ui::Widget* fillRow(int row, cocos2d::ui::Widget* reuse);
    virtual void onCellTap(int row, cocos2d::ui::Widget* rowWidget, cocos2d::Vec2& point);
    void onDialogResult(RichDialog* dialog, int button);
    void refresh(int count, int startRow);
    void setLocked(bool locked);
    // Arrow keys move the card cursor, Enter picks the card under it.
    void onKey(cocos2d::EventKeyboard::KeyCode key);

    int cellsPerRow() const { return _cellsPerRow; }
    int headCount() const { return _headCount; }
    int rowCount() const { return _rowCount; }
    int cursor() const { return _cursor; }
    SongRollList* list() const { return _list; }
    // The card widget of a flat index when its row is laid out, else null.
    cocos2d::ui::Widget* cardAt(int flatIndex) const;

protected:
    static constexpr int kCardTagStep = 100;
    static constexpr int kSoundClick = 0;
    static constexpr float kPopSeconds = 0.15f;

    cocos2d::ui::Widget* createRow();
    // The list slides a third of the hub to the left with its cards shaded
    // from left to right (aside), or back home with every card opaque.
    void slideList(bool aside);

    SongRollList* _list = nullptr;
    int _cellsPerRow = 0;
    int _rowCount = 0;
    float _cellWidth = 0;
    float _listX = 0;
    int _headCount = kFixedCards;

private:
    void fillCard(cocos2d::ui::Widget* card, int flatIndex);
    void pickCard(cocos2d::ui::Widget* card, int flatIndex);
    void openNoChartDialog(ChartSet* set);
    void moveCursor(int to);
    void showHover(cocos2d::ui::Widget* card, bool on);
    void shadeCards(bool detail);

    int _itemCount = 0;
    float _itemWidth = 0;
    float _rowHeight = 0;
    float _backgroundScale = 1;
    int _cursor = -1;
    ChartSet* _pendingSet = nullptr;
};
