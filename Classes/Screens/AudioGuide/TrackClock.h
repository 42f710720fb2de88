#pragma once
#include "AudioEngine.h"
#include "AudioTrack.h"
#include "TrackPosition.h"

// The position of one of the audio engine's tracks, for a clock synchroniser.
// Looks the track up by id each time, so a released track reads as position 0.
class TrackClock : public TrackPosition {
public:
    explicit TrackClock(int trackId) : _trackId(trackId) {}
    double getPosition() override {
        AudioTrack* track = AudioEngine::getInstance()->getTrack(_trackId);
        return track ? track->getPosition() : 0.0;
    }

private:
    int _trackId;
};
