#pragma once
#include "ChartVC.h"

// An own-format chart that the editor changes and writes back as a ".vc" file.
class ChartVCEdit : public ChartVC {
public:
    uint8_t divide = 4;   // beat divisor of the editor's grid
    uint8_t speed = 100;  // editor playback speed in percent
    bool autosave = false;
    bool noteLock = false;

    void readExtra(const rapidjson::Document& doc) override;
    // Makes this a key, pad or catch chart after the group of a source mask.
    void setModeGroup(uint32_t sourceMask);
    // Starts a chart on a music file: the music as a sample at 0 ms and one 120 BPM section.
    void initFromMusic(const std::string& musicName);
    // Writes the chart through a temporary file that replaces the target only
    // when every byte was written: 0, or -2 on any failure (the old file stays).
    int save(const std::string& path);

    // The chart text that save writes.
    std::string toJson();
};
