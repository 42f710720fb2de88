#pragma once

// Hands the online panes to the layers below that offer them: the login pane
// to the start-up stage and the chart download of "vireta://download/<id>"
// addresses to the bridge.
namespace OnlinePanes {

void install();

// Downloads the chart of that online id into the library (set id 0: the
// server's pack names the song).
void downloadChart(int chartId);

}  // namespace OnlinePanes
