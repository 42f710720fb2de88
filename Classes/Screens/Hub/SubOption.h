#pragma once
#include "SongSubBase.h"

// The option pane: six commands for the selected song beside the detail
// pane: delete the song or the chart, clear the chart's local records, show
// the song folder, edit the chart, make a new chart.
class SubOption : public SongSubBase {
public:
    enum Command : int {
        kDeleteSong = 1,
        kDeleteChart = 2,
        kClearRecords = 3,
        kShowFolder = 4,
        kEdit = 5,
        kNewChart = 6
    };

    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;
    void runCommand(int command);
};
