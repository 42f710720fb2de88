/*
 * Drives two engine tracks held by id: a song preview made of the first chart's samples and the
 * looping menu music; _menuState 1 means the menu music was started. playPreview places the
 * samples within the first window at once and schedules a timer that places more as playback nears
 * them. stopPreview frees the samples, the track and the timer. A background notification pauses
 * both tracks and any other code resumes them.
 */
#include "PreviewManager.h"

#include <algorithm>
#include <initializer_list>

#include "AudioEngine.h"
#include "AudioTrack.h"
#include "ChartSet.h"
#include "GlobalConfigBase.h"
#include "InstanceSlot.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "SampleCache.h"
#include "SampleManager.h"
#include "VtChart.h"

namespace {}

PreviewManager* PreviewManager::getInstance() { return InstanceSlot<PreviewManager>::get(); }

void PreviewManager::destroyInstance() { InstanceSlot<PreviewManager>::release(); }

PreviewManager::PreviewManager() : _engine(AudioEngine::getInstance()) {
    // The observer is removed in the destructor before the tracks are stopped.
    Notification::getInstance()->addObserver(this, kNotifyBackground,
                                             [this](int code, void* data) { return onNotification(code, data); });
}

PreviewManager::~PreviewManager() {
    Notification::getInstance()->removeObservers(this);
    stopPreview();
    stopMenuMusic();
}

float PreviewManager::mainVolume() {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    // The configured volume is a percentage under configMutex; 80 becomes 0.8.
    return static_cast<float>(GlobalConfigBase::getInstance()->mainVolume) / 100.0f;
}

AudioTrack* PreviewManager::getPreviewTrack() const { return _engine->getTrack(_previewTrack); }

AudioTrack* PreviewManager::getMenuTrack() const { return _engine->getTrack(_menuTrack); }

bool PreviewManager::placeSamples(double untilMs, double& end) {
    AudioTrack* track = getPreviewTrack();
    // Samples are sorted by time, so the first one past untilMs ends the pass. A cleared soundPath
    // marks a sample as done, so each call rescans from the front but places each sample once.
    for (SampleObject* sample : *_samples) {
        if (sample->time > untilMs) return true;
        if (sample->soundPath.empty()) continue;
        int id = SampleManager::getInstance()->loadSample(sample->soundPath, sample->soundName, true);
        AudioSound* s = _engine->getSound(id);
        if (s) {
            track->setCellTime(track->addCell(s, 1.0f), sample->time);
            end = std::max(end, sample->time + s->getLength());
        }
        sample->soundPath.clear();  // placed (or skipped for good)
    }
    return false;
}

void PreviewManager::playPreview(ChartSet* set) {
    if (!set || set == _set) return;
    // A playing menu track is faded out rather than stopped, and stopPreview leaves it alone.
    if (_menuState == 1) {
        if (AudioTrack* menu = getMenuTrack()) menu->fadeOut(kFadeMs, 0);
    }
    stopPreview();
    _set = set;
    set->scan(false);
    // With no charts or no samples nothing plays, but _set stays, so asking again for the same set
    // returns at once.
    if (set->count() == 0 || set->getCharts().empty()) return;
    std::unique_ptr<SampleList> samples = set->getCharts().front()->loadSamples();
    if (!samples || samples->empty()) {
        if (samples) deleteSamples(*samples);
        return;
    }
    _samples = std::move(samples);
    // Named samples of the previous song are released before this song's are loaded under their
    // keys.
    SampleManager::getInstance()->releaseSamples();
    _menuState = 0;

    _previewTrack = _engine->createTrack();
    AudioTrack* track = getPreviewTrack();
    if (!track) return;
    SampleCache::getInstance()->setFolder(set->getPath());
    std::stable_sort(_samples->begin(), _samples->end(), SampleObject::lessByTime);

    // end starts at the last sample's time, so the track spans the whole chart. With a last sample
    // at 90000 ms the length is at least 91500.
    double end = _samples->back()->time;
    bool more = placeSamples(kWindowMs, end);
    track->setLength(end + kTailMs);
    track->setVolume(mainVolume());
    track->setLoop(true);
    track->fadeIn(kFadeMs, 0);
    track->seek(true, set->getCharts().front()->record.preview());
    track->play();
    // The timer only starts when samples lie beyond the first 2500 ms.
    if (more) MainThreadQueue::getInstance().schedule(kTimerKey, kTimerInterval, [this](float) { onTimer(); });
}

void PreviewManager::onTimer() {
    AudioTrack* track = getPreviewTrack();
    if (!_samples || !track) return;
    // The position is truncated to whole milliseconds. end starts at 0, so the length only changes
    // when a sound placed now ends after the position.
    auto position = static_cast<double>(static_cast<int64_t>(track->getPosition()));
    double end = 0;
    placeSamples(position + kWindowMs, end);
    if (end > position) track->setLength(end + kTailMs);
}

// _set is cleared, so the same set can be previewed again.
void PreviewManager::stopPreview() {
    if (_samples) deleteSamples(*_samples);
    _samples.reset();
    _engine->releaseTrack(_previewTrack);
    _previewTrack = -1;
    _set = nullptr;
    _menuState = 0;
    MainThreadQueue::getInstance().unschedule(kTimerKey);
}

void PreviewManager::playMenuMusic() {
    if (_menuState == 1) return;
    stopPreview();
    _menuState = 1;
    // The menu track and its sound are built once and kept until stopMenuMusic. It loops from
    // 36634 ms back after 81249 ms.
    if (!getMenuTrack()) {
        _menuTrack = _engine->createTrack();
        AudioTrack* track = getMenuTrack();
        if (!track) return;
        _menuSound = _engine->loadResource(kMenuMusic, true);
        AudioSound* s = _engine->getSound(_menuSound);
        if (!s) return;
        track->setCellTime(track->addCell(s, 1.0f), 0);
        track->setLength(kMenuLength);
        track->setLoop(true);
        track->setLoopStart(kMenuLoopStart);
    }
    AudioTrack* track = getMenuTrack();
    track->setVolume(mainVolume());
    track->fadeIn(kMenuFadeInMs, 0);
    track->play();
}

void PreviewManager::stopMenuMusic() {
    if (_menuSound >= 0) _engine->releaseSound(_menuSound);
    _menuSound = -1;
    if (AudioTrack* track = getMenuTrack()) {
        // The track is paused before its id is released.
        track->pause();
        _engine->releaseTrack(_menuTrack);
    }
    _menuTrack = -1;
    _menuState = 0;
}

void PreviewManager::updateVolume() {
    float volume = mainVolume();
    if (AudioTrack* track = getPreviewTrack()) track->setVolume(volume);
    if (AudioTrack* track = getMenuTrack()) track->setVolume(volume);
}

bool PreviewManager::onNotification(int code, void*) {
    for (AudioTrack* track : {getPreviewTrack(), getMenuTrack()}) {
        if (!track) continue;
        if (code == 1)
            track->pause();
        else
            track->play();
    }
    return false;
}
