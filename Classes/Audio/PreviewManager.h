#pragma once
#include <memory>

#include "SampleObject.h"

template<class T> class InstanceSlot;

class AudioEngine;
class AudioTrack;
class ChartSet;

// Background music outside a play: the preview of the selected song, built from
// the song's own samples on a looping track (samples beyond the first seconds are
// placed by a timer as the preview reaches them), and the looping menu music. It
// pauses both while the application is in the background.
class PreviewManager {
public:
    static constexpr double kWindowMs = 2500;
    static constexpr double kFadeMs = 1500;
    static constexpr double kTailMs = 1500;
    static constexpr float kTimerInterval = 2.0f;
    static constexpr const char* kTimerKey = "prev";
    static constexpr const char* kMenuMusic = "song-bg.mp3";
    static constexpr double kMenuLength = 81249;
    static constexpr double kMenuLoopStart = 36634;
    static constexpr double kMenuFadeInMs = 2000;

    static PreviewManager* getInstance();
    static void destroyInstance();

    void playPreview(ChartSet* set);
    void stopPreview();
    void playMenuMusic();
    void stopMenuMusic();
    void updateVolume();
    bool onNotification(int code, void* data);

    AudioTrack* getPreviewTrack() const;
    AudioTrack* getMenuTrack() const;
    int getMenuState() const { return _menuState; }

private:
    friend class InstanceSlot<PreviewManager>;
    PreviewManager();
    ~PreviewManager();

    // Places every unplaced sample up to `untilMs` on the preview track; returns
    // whether one lay beyond it. `end` grows to the end of each placed sound.
    bool placeSamples(double untilMs, double& end);
    void onTimer();
    static float mainVolume();

    ChartSet* _set = nullptr;
    AudioEngine* _engine;
    std::unique_ptr<SampleList> _samples;
    int _previewTrack = -1;
    int _menuTrack = -1;
    int _menuSound = -1;
    int _menuState = 0;
};
