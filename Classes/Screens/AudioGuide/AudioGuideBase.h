#pragma once
#include <memory>
#include <string>
#include <vector>

#include "OffsetCalibration.h"
#include "Stage.h"

class AudioClockSync;
class KeySoundManagerBase;
class TrackClock;

// The audio offset guide (stage 9): a 90-BPM metronome plays on an audio
// track, a row of 64 beat marks scrolls past the centre and the player taps
// along; after every four taps "user_offset" and "graphic_offset" move toward
// what the taps showed. This class holds the logic; a layout subclass builds
// the screen and fills in the nodes below.
class AudioGuideBase : public Stage {
public:
    // Event tag of every control of the guide's script.
    static constexpr int kEventTag = 113;
    // Node tags of the controls.
    enum Control : int {
        kControlLeave = 1,
        kControlOffsetUp = 5,
        kControlOffsetDown = 6,
        kControlReset = 7,
        kControlStart = 8,
        kControlMarks = 9,
        kControlTapSound = 10,
    };
    // Where the metronome starts when the start control is pressed: a
    // count-in of a little more than two beats.
    static constexpr double kStartMs = -1500;
    // Mark positions: 0.4 points per ms of music; marks fade out between
    // 0.3 and 0.4 of the visible width from the centre.
    static constexpr double kPointsPerMs = 0.4;
    static constexpr double kFadeStart = 0.3;
    static constexpr double kFadeEnd = 0.4;
    static constexpr int kTapMarkerOpacity = 127;
    static constexpr int kTapMarkerFadeMs = 600;

    AudioGuideBase();
    ~AudioGuideBase() override;
    bool init() override;
    void update(float dt) override;

    // A press (code 0) on a control of the script; true when consumed.
    virtual bool onEvent(int code, cocos2d::Node* node, cocos2d::Vec2 point);

    // Sets "user_offset" and shows it.
    void setUserOffset(int ms);
    // Empties the samples; with reset also sets both offsets to 0.
    void clearSamples(bool reset);
    // One tap at the current user time.
    void tap();

    // The opacity of a beat mark at x points from the centre of a screen
    // of the given visible width.
    static int markOpacity(double x, double visibleWidth);

    bool isRunning() const { return _running; }
    int userOffset() const { return _calibration.userOffset(); }
    int graphicOffset() const { return _calibration.graphicOffset(); }
    const OffsetCalibration& calibration() const { return _calibration; }

    std::unique_ptr<TrackClock> _trackClock;
    std::unique_ptr<AudioClockSync> _clock;
    int _trackId = -1;
    int _metronomeId = -1;
    bool _running = false;
    double _syncTime = 0;
    double _userTime = 0;
    double _displayTime = 0;
    cocos2d::Node* _userOffsetText = nullptr;
    cocos2d::Node* _deviationText = nullptr;
    cocos2d::Node* _toggle1 = nullptr;
    cocos2d::Node* _toggle2 = nullptr;
    cocos2d::Node* _markList = nullptr;
    cocos2d::Node* _tapMarker = nullptr;
    bool _marksShown = false;
    bool _tapSoundOn = false;
    std::vector<cocos2d::Node*> _marks;
    KeySoundManagerBase* _keySounds = nullptr;
    int _tapSound = -1;

protected:
    // Shows the text on a text node of the script (any kind of label).
    static void showText(cocos2d::Node* node, const std::string& text);
    void setMarksShown(bool shown);

private:
    void startMetronome();
    void placeMarks();

    OffsetCalibration _calibration;
    bool _handlerRegistered = false;
};
