#pragma once
#include <string>

#include "SongSubBase.h"
#include "events/CCEventKeyboard.h"

namespace cocos2d::ui {
class ListView;
class Widget;
}  // namespace cocos2d::ui
class VtChart;

// The hub's chart list: slides in over the detail pane with every chart of
// the selected song (version, key count, stars) and, above them, the play
// modes the selected chart can be played in. Picking a chart or a mode
// changes the selection at once; Up, Down and Tab move through the charts.
class SubChart : public SongSubBase {
public:
    enum RowTag : int { kLabel = 103, kStars = 104, kModeName = 101, kModeFrame = 102 };

    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;

    void onKey(cocos2d::EventKeyboard::KeyCode key, bool repeat);
    void pickChart(int row);
    void pickMode(int mode);
    void refreshModes();
    // The label of a chart row: "<version> (<n>K)" for column charts.
    static std::string labelFor(const VtChart* chart);

    int selectedMode() const { return _selectedMode; }
    int selectedChartRow() const { return _selectedChartRow; }
    cocos2d::ui::ListView* chartList() const { return _chartList; }
    cocos2d::ui::ListView* modeList() const { return _modeList; }

private:
    void fill();

    cocos2d::ui::ListView* _chartList = nullptr;
    cocos2d::ui::ListView* _modeList = nullptr;
    int _selectedMode = 0;
    int _selectedChartRow = -1;
    int _selectedModeRow = -1;
};
