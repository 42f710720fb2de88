#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ChannelGroup.h"
#include "Mixer.h"
#include "TrackCell.h"

class AudioSound;

// A timeline of sounds played sample-accurately on one channel group. Its
// position clock, which the play locks its timing to, comes from the group's
// clock, never from the frame clock. It also carries the playback rate (group
// pitch plus a pitch-shift DSP that keeps the musical pitch), fades, looping and
// a fixed length.
class AudioTrack {
public:
    AudioTrack(sound::Mixer& mixer, int id);
    ~AudioTrack();

    int addCell(AudioSound* sound, float volume);
    void setCellTime(int index, double ms);
    void removeCell(int index);
    void clearCells();

    double getPosition() const;
    // (ended, position + output latency): used by the chart editor.
    std::pair<bool, double> getPositionState() const;
    void seek(bool rejectOutside, double ms);
    void play();
    void restart();
    void pause();
    bool isPlaying() const;
    void update();

    void setLength(double ms) { _length = ms; }
    double getLength() const { return _length; }
    void setLoop(bool loop) { _loop = loop; }
    void setLoopStart(double ms) { _loopStart = ms; }
    void setVolume(float volume);
    void fadeIn(double durationMs, double delayMs);
    void fadeOut(double durationMs, double delayMs);
    void clearFades();
    void setRate(float rate);
    float getRate() const { return _rate; }
    void disableLatencyCompensation();

    int getId() const { return _id; }
    int getCellCount() const { return _cellCount; }
    const std::shared_ptr<sound::ChannelGroup>& getGroup() const { return _group; }
    double getOutputLatency() const { return _outputLatency; }

private:
    void resetClock();
    int32_t elapsedSamples() const;
    bool atEnd() const;
    void updateCell(TrackCell& cell);
    // Starts a paused channel of the cell in the group; false on failure.
    bool startChannel(TrackCell& cell, const char* where);
    // Starts the cell so that it sounds from track sample `at` on, `at - start`
    // samples into its sound when it began before; false on failure.
    bool startChannelAt(TrackCell& cell, int32_t at, const char* where);
    void addFade(double durationMs, double delayMs, float from, float to);

    sound::Mixer& _mixer;
    std::shared_ptr<sound::ChannelGroup> _group;
    double _length = 0;
    int _cellCount = 0;
    std::vector<std::unique_ptr<TrackCell>> _cells;
    uint64_t _startClock = 0;
    int32_t _latencySamples;
    int32_t _scheduledUntil = 0;
    int32_t _mixerRate;
    float _rate = 1.0f;
    bool _loop = false;
    double _loopStart = 0;
    float _volume = 1.0f;
    double _outputLatency;
    bool _compensationOff = false;
    std::shared_ptr<sound::Dsp> _pitchDsp;
    const std::atomic<int32_t>* _pitchDelay = nullptr;
    int _id;
};
