#pragma once

// The position of an audio track in ms, as the mixer reports it (in steps of
// its DSP buffer). The play clock follows it.
class TrackPosition {
public:
    virtual ~TrackPosition() = default;
    virtual double getPosition() = 0;
};
