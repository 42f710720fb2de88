#pragma once
#include <array>
#include <string>

#include "base/ccTypes.h"

#include "SongSubBase.h"

namespace cocos2d {
class Node;
class Sprite;
namespace ui {
class Widget;
}
}  // namespace cocos2d
class SharpText;
struct LocalScore;
class VtChart;

// The hub's detail pane: slides in at the right when a song is picked and
// shows the selected song and chart (cover, title, artist, creator, stars,
// version, mode, length, tempo, notes), the judge and speed ruler, the active
// mods, the local best record, and the PLAY and OPTION buttons.
class SubDetail : public SongSubBase {
public:
    // Node tags of the pane's controls.
    enum Control : int {
        kCover = 1,
        kTitle = 2,
        kArtist = 3,
        kVersionBox = 4,
        kVersion = 5,
        kModeIcon = 6,
        kCreator = 7,
        kLength = 8,
        kTempo = 9,
        kNotes = 10,
        kGrade = 16,
        kBestRank = 17,
        kBestScore = 18,
        kBestAcc = 19,
        kBestCombo = 20,
        kModBox = 21,
        kPlay = 22,
        kOption = 23,
        kMarkerText = 24,
    };
    enum DragMode : int { kNoDrag = 0, kJudgeDrag = 1, kSpeedDrag = 2 };
    static constexpr int kStars = 10;

    void init(StageSongSelect* owner) override;
    void show() override;
    void hide() override;
    bool onEvent(int code, void* data) override;

    void refresh();
    void refreshMods();
    void showBest(const LocalScore* record);
    // Places the marker of the current drag mode at a track position.
    void moveMarker(float position, bool displayOnly);
    void onButton(cocos2d::Node* sender);
    // Ruler drags while the pane is the page; a touch on the pushed-aside
    // pane closes the side pane.
    bool onRootTouch(int type, const cocos2d::Vec2& worldPoint);

    static char judgeLetter(int level);
    // Judge level of a position on the track, snapped to five places.
    static int judgeLevelAt(float position, float trackLength);
    // Speed level of a position on the track, truncated toward zero.
    static int speedLevelAt(float position, float trackLength);

    int pageState() const { return _pageState; }
    int dragMode() const { return _dragMode; }
    float trackLength() const { return _trackLength; }
    cocos2d::Node* control(int tag) const;
    cocos2d::Node* judgeMarker() const { return _judgeMarker; }
    cocos2d::Node* speedMarker() const { return _speedMarker; }
    cocos2d::Node* ruler() const { return _ruler; }

private:
    void buildCoverRow(float W, float H);
    void buildBottom(float W, float H);
    void buildScoreBox(float W, float top, float bottom);
    cocos2d::Node* makeMarker(const cocos2d::Color3B& tint, bool flipped, float height);
    void setText(int tag, const std::string& text);
    float coverHeight() const;

    std::array<cocos2d::Sprite*, kStars> _stars{};
    int _dragMode = kNoDrag;
    cocos2d::Node* _ruler = nullptr;
    cocos2d::Node* _judgeMarker = nullptr;
    cocos2d::Node* _speedMarker = nullptr;
    float _trackLength = 0;
    int _pageState = 0;
    VtChart* _shownChart = nullptr;
    int _shownMode = -1;
};
