#pragma once
#include <array>
#include <cstdint>

// Learns the player's audio offset during a play: collects hit offsets in
// windows of 8, 8, 8, 12 and then 24 samples; the mean of each full window
// moves the judge offset.
class DynamicOffsetSampler {
public:
    static constexpr int kCapacity = 30;

    void add(int32_t offset);
    bool isReady() const;
    // Mean of the held samples truncated toward zero; empties the window and
    // advances the stage (up to 5).
    int32_t takeMean();
    void reset();

    uint8_t getCount() const { return _count; }
    uint8_t getStage() const { return _stage; }

private:
    std::array<int32_t, kCapacity> _samples{};
    uint8_t _count = 0;
    uint8_t _stage = 1;
};
