/*
 * Plays a track's cells, which are sounds at sample offsets, on mixer channels inside one channel
 * group. Track time is the group's sample clock minus _startClock. Each frame, update either
 * handles the end (loop or stop) or starts every cell whose start falls between _scheduledUntil
 * and the latency window ahead of the clock. Each of those cells gets an absolute clock delay so
 * it sounds on its exact sample, and then _scheduledUntil advances so no cell starts twice. seek
 * and setCellTime restart cells mid-sound through updateCell and startChannelAt. Reported
 * positions subtract the output latency and any pitch-shift delay.
 */
#include "AudioTrack.h"

#include <algorithm>
#include <cmath>

#include "AudioEngine.h"
#include "AudioSound.h"
#include "Logger.h"
#include "PitchShiftDsp.h"

namespace {

// Truncates toward zero: 10 ms at 44100 Hz gives 441 samples, and 1.5 ms gives 66.
int32_t samplesAt(double ms, int32_t rate) { return static_cast<int32_t>(ms * rate / 1000.0); }

}  // namespace

// Latency values come from the engine statics at construction. 512 × 2 at 44100 Hz gives 1024
// samples, and 1024000 / 44100 in integer division gives 23 ms.
AudioTrack::AudioTrack(sound::Mixer& mixer, int id)
    : _mixer(mixer), _group(mixer.createGroup()),
      _latencySamples(static_cast<int32_t>(AudioEngine::dspBufferLength) * AudioEngine::dspBufferCount),
      _mixerRate(static_cast<int32_t>(AudioEngine::mixerRate)),
      _outputLatency(static_cast<double>(static_cast<int64_t>(AudioEngine::dspBufferLength) *
                                         AudioEngine::dspBufferCount * 1000 / AudioEngine::mixerRate)),
      _id(id) {
    // The track starts paused, with track time 0 at the group's current clock.
    resetClock();
}

AudioTrack::~AudioTrack() {
    _group->stop();
    _group->release();
}

void AudioTrack::resetClock() {
    _group->setPaused(true);
    _startClock = _group->clock();
}

int AudioTrack::addCell(AudioSound* s, float volume) {
    // Returns -1 for a missing sound. The cell holds its own reference to the sound, so it does
    // not depend on the AudioSound slot staying alive.
    if (!s || !s->getSound()) return -1;
    auto cell = std::make_unique<TrackCell>();
    cell->id = static_cast<int>(_cells.size());
    cell->sound = s->getSound();
    cell->lengthMs = s->getLength();
    cell->volume = volume;
    _cells.push_back(std::move(cell));
    ++_cellCount;
    return _cells.back()->id;
}

void AudioTrack::setCellTime(int index, double ms) {
    if (index < 0 || index >= static_cast<int>(_cells.size()) || !_cells[static_cast<size_t>(index)]) return;
    TrackCell& cell = *_cells[static_cast<size_t>(index)];
    // The cell is rescheduled against _scheduledUntil at once, so a cell moved into the already
    // handed-over span starts immediately at its offset.
    cell.start = samplesAt(ms, _mixerRate);
    updateCell(cell);
}

void AudioTrack::removeCell(int index) {
    if (index < 0 || index >= static_cast<int>(_cells.size()) || !_cells[static_cast<size_t>(index)]) return;
    auto& cell = _cells[static_cast<size_t>(index)];
    if (cell->channel) cell->channel->stop();
    // The slot is nulled instead of erased, so other cell ids stay valid; _cellCount counts live
    // cells only.
    cell.reset();
    --_cellCount;
}

void AudioTrack::clearCells() {
    // Stopping the group ends every cell channel before the cells are freed; new cell ids start
    // again from 0.
    _group->stop();
    _cells.clear();
    _cellCount = 0;
}

double AudioTrack::getPosition() const {
    auto elapsed = static_cast<int64_t>(_group->clock() - _startClock);
    int64_t delay = (_compensationOff || !_pitchDelay) ? 0 : _pitchDelay->load();
    // Example: 44100 elapsed samples with no DSP, rate 1 and 23 ms latency gives 1000 − 23 = 977
    // ms. The pitch DSP's current delay is subtracted first unless compensation is off.
    return static_cast<double>(elapsed - delay) * 1000.0 / _mixerRate - _rate * _outputLatency;
}

std::pair<bool, double> AudioTrack::getPositionState() const {
    // Adds the latency back, so the ended flag compares plain clock time with _length.
    double position = getPosition() + _outputLatency;
    return {_length <= position, position};
}

bool AudioTrack::startChannel(TrackCell& cell, const char* where) {
    int result = _mixer.play(cell.sound, _group, true, cell.channel);
    if (result != sound::Ok) {
        Logger::getInstance()->error("Audio", "Failed to play sound in %s: %s", where, sound::resultText(result));
        // The failed channel is dropped so that updateCell and update see the cell as not playing.
        cell.channel.reset();
        return false;
    }
    cell.channel->setVolume(cell.volume);
    return true;
}

int32_t AudioTrack::elapsedSamples() const { return static_cast<int32_t>(_group->clock() - _startClock); }

// _length is taken at the mixer rate: 120000 ms at 44100 Hz is 5292000 samples.
bool AudioTrack::atEnd() const { return static_cast<double>(elapsedSamples()) >= _mixerRate * _length / 1000.0; }

void AudioTrack::update() {
    const int32_t elapsed = elapsedSamples();
    if (atEnd()) {
        // A loop start that is itself at the end would loop again at once, for ever.
        if (_loop && _loopStart + _outputLatency < _length) {
            // seek resumes the group itself if it was running. The play after it unpauses in any
            // case and schedules the first window from the loop start.
            seek(false, _loopStart);
            play();
        } else {
            // The group is paused as well as stopped, so isPlaying reports false and play refuses
            // while the position is at or past the length.
            _group->setPaused(true);
            _group->stop();
        }
        return;
    }
    // While paused, only cells already due are handed over. While playing, the window reaches
    // latency samples ahead: at elapsed 44100 with 1024 latency it covers starts in
    // [_scheduledUntil, 45124).
    int32_t window = elapsed + (_group->isPaused() ? 0 : _latencySamples);
    if (window <= _scheduledUntil) return;
    for (auto& cell : _cells) {
        // The half-open range puts each start into exactly one window.
        if (!cell || cell->start < _scheduledUntil || cell->start >= window) continue;
        if (cell->channel) {
            Logger::getInstance()->log("Audio", "Why cell %d playing ;w;", cell->start);
            // A cell never keeps two channels: any old one is stopped before the new start.
            cell->channel->stop();
            cell->channel.reset();
        }
        // A cell already due (handed over after a resume, a seek or a slow frame)
        // joins at its offset now instead of starting late from its first frame.
        const int32_t from = std::max(cell->start, elapsed);
        // A late cell whose offset is already past its length is skipped: 50000 samples into a 1 s
        // sound at 44100 Hz leaves nothing to play.
        if (from > cell->start && from - static_cast<int64_t>(cell->start) >= samplesAt(cell->lengthMs, _mixerRate))
            continue;
        // A failure leaves _scheduledUntil unmoved, so the next update retries the same window.
        if (!startChannelAt(*cell, from, "update")) return;
    }
    _scheduledUntil = window;
}

void AudioTrack::seek(bool rejectOutside, double ms) {
    // ms is track time as getPosition reports it, so the latency is added back to get clock time;
    // with rejectOutside, a target outside [0, _length] after that is ignored.
    double x = ms + _outputLatency;
    if (rejectOutside && (x < 0 || x > _length)) return;
    bool wasPaused = _group->isPaused();
    _group->setPaused(true);
    uint64_t clock = _group->clock();
    int32_t b = samplesAt(x, _mixerRate);
    // _startClock moves back so elapsedSamples reads b at once. With a 1000 ms target, 23 ms
    // latency and 44100 Hz, b is 45114; at clock 1000000, _startClock becomes 954886.
    _startClock = clock - static_cast<uint64_t>(static_cast<int64_t>(b));
    // Everything before b counts as handed over, so updateCell restarts only cells that span b,
    // and update picks up later ones.
    _scheduledUntil = b;
    for (auto& cell : _cells)
        if (cell) updateCell(*cell);
    // Resumes only if the track was running before the seek.
    if (!wasPaused) play();
}

void AudioTrack::updateCell(TrackCell& cell) {
    if (cell.channel) cell.channel->stop();
    cell.channel.reset();
    if (cell.start == TrackCell::kNever) return;
    int64_t d = static_cast<int64_t>(_scheduledUntil) - cell.start;
    // The cell restarts only if it began before _scheduledUntil and has not yet ended by then; a
    // cell starting at or after it is left to update.
    if (d <= 0 || d >= samplesAt(cell.lengthMs, _mixerRate)) return;
    startChannelAt(cell, _scheduledUntil, "updateCell");
}

bool AudioTrack::startChannelAt(TrackCell& cell, int32_t at, const char* where) {
    if (!startChannel(cell, where)) return false;
    const int64_t d = static_cast<int64_t>(at) - cell.start;
    if (d > 0) {
        const double frequency = cell.sound->info().rate;
        // The offset is in the sound's own frames: 44100 track samples late on a 22050 Hz sound
        // with a 44100 Hz mixer sets position 22050.
        cell.channel->setPosition(static_cast<int64_t>(static_cast<double>(d) * frequency / _mixerRate));
    }
    // The delay is an absolute group clock value, so a channel handed over ahead of time begins on
    // track sample `at` exactly.
    cell.channel->setDelay(_startClock + static_cast<uint64_t>(static_cast<int64_t>(at)));
    cell.channel->setPaused(false);
    return true;
}

void AudioTrack::play() {
    // Refuses at or past the end, so a finished track needs a seek or restart first.
    if (getPosition() >= _length) return;
    // Unpaused first, so that update() hands over the cells of the whole latency
    // window ahead of the clock; a track it finds at its end loops or stops there.
    _group->setPaused(false);
    update();
}

void AudioTrack::restart() {
    seek(false, 0);
    play();
}

void AudioTrack::pause() { _group->setPaused(true); }

bool AudioTrack::isPlaying() const { return !_group->isPaused(); }

void AudioTrack::setVolume(float volume) {
    _volume = volume;
    _group->setVolume(volume);
}

void AudioTrack::addFade(double durationMs, double delayMs, float from, float to) {
    uint64_t c = _group->clock();
    // Fade points are absolute group clock values counted from now. A 500 ms delay and 1000 ms
    // duration at 44100 Hz put `from` at now + 22050 and `to` at now + 66150; negative times clamp
    // to 0.
    auto s = static_cast<uint64_t>(std::max<int32_t>(0, samplesAt(delayMs, _mixerRate)));
    auto e = static_cast<uint64_t>(std::max<int32_t>(0, samplesAt(durationMs, _mixerRate)));
    _group->addFadePoint(c + s, from);
    _group->addFadePoint(c + s + e, to);
}

void AudioTrack::fadeIn(double durationMs, double delayMs) { addFade(durationMs, delayMs, 0.0f, 1.0f); }

void AudioTrack::fadeOut(double durationMs, double delayMs) { addFade(durationMs, delayMs, 1.0f, 0.0f); }

void AudioTrack::clearFades() {
    auto points = _group->fadePoints();
    if (points.empty()) return;
    // Removes every point in the clock range from the first listed point to the last.
    _group->removeFadePoints(points.front().clock, points.back().clock);
}

void AudioTrack::setRate(float rate) {
    if (std::isnan(rate)) rate = 1.0f;
    // NaN becomes 1, and other values clamp to [0.5, 1.5], so a request of 2.0 plays at 1.5.
    rate = std::clamp(rate, 0.5f, 1.5f);
    _rate = rate;
    // Any earlier shifter is removed first, so the group carries at most one pitch DSP.
    if (_group->dsp()) {
        _group->setDsp(nullptr);
        _pitchDsp.reset();
        _pitchDelay = nullptr;
    }
    // A rate of 1 needs no DSP, so the group plays at plain pitch and getPosition sees no extra
    // delay.
    if (std::fabs(rate - 1.0f) < 0.000001f) {
        _group->setPitch(1.0f);
        return;
    }
    auto dsp = std::make_shared<PitchShiftDsp>(_mixerRate);
    // Group pitch changes speed and pitch together; the DSP gets 1/rate (1.25 becomes 0.8) to
    // bring the pitch back.
    dsp->setParameterFloat(0, 1.0f / rate);
    // Points into the DSP's own counter, which stays alive because _pitchDsp holds the DSP until
    // the next setRate.
    _pitchDelay = &dsp->delay();
    _pitchDsp = dsp;
    _group->setPitch(rate);
    _group->setDsp(dsp);
}

void AudioTrack::disableLatencyCompensation() {
    // Afterwards getPosition ignores both the output latency and the pitch delay, and seek and the
    // end checks no longer add latency.
    _compensationOff = true;
    _outputLatency = 0;
}
