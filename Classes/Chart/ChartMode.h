#pragma once
#include <cstdint>

// Chart mode mask: one bit per kind of chart.
namespace ChartMode {
constexpr uint32_t OsuMania = 0x001;
constexpr uint32_t OsuCatch = 0x002;
constexpr uint32_t OsuTaiko = 0x004;
constexpr uint32_t OsuStandard = 0x008;
constexpr uint32_t BMS = 0x010;
constexpr uint32_t StepMania = 0x020;
constexpr uint32_t Key = 0x040;
constexpr uint32_t Catch = 0x080;
constexpr uint32_t Pad = 0x100;
constexpr uint32_t Taiko = 0x200;
constexpr uint32_t TJA = 0x400;

constexpr uint32_t KeyGroup = 0x71;
constexpr uint32_t CatchGroup = 0x82;
constexpr uint32_t TaikoGroup = 0x604;
constexpr uint32_t PadGroup = 0x100;
}

// Play mode of the play engine for a mode mask: 0 key, 3 catch, 4 pad, 5 taiko, 6 other.
int getModeOfChartType(int mask);
