#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "ForeignChart.h"
#include "VtChart.h"

// A chart of an osu beatmap file (".osu") in any of the four osu modes.
class ChartOsu : public ForeignChart<VtChart> {
public:
    int getFormat() const override { return ChartFormat::Osu; }
    void unload() override;
    // The music first, then the sample events of the Events section.
    std::unique_ptr<SampleList> loadSamples() override;
    int getSpeed() override;
    void setSpeed(int speed) override;

    // A value on a 0-to-10 difficulty scale, linear on each side of 5.
    static double difficultyRange(double value, double at0, double at5, double at10);

    int8_t overallDifficulty() const { return _difficulty[0]; }
    int8_t approachRate() const { return _difficulty[1]; }
    int8_t drainRate() const { return _difficulty[2]; }
    int8_t circleSize() const { return _difficulty[3]; }
    double sliderMultiplier() const { return _sliderMultiplier; }
    float sliderTickRate() const { return _sliderTickRate; }
    const std::vector<std::array<uint8_t, 3>>& colours() const { return _colours; }

protected:
    TextDecoding textDecoding() const override { return {TextDecoding::Bytes, '\n'}; }
    void beforeReading() override;
    int read(std::string_view text, bool headerOnly) override;

private:
    bool usesBaseSpeed() const;

    std::array<int8_t, 4> _difficulty{};  // overall, approach, drain, circle size
    // osu's own defaults for files that leave these keys out.
    double _sliderMultiplier = 1.4;
    float _sliderTickRate = 1.0f;
    std::vector<std::array<uint8_t, 3>> _colours;
};
