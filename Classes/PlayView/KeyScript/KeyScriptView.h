#pragma once
#include <cstdint>
#include <vector>

#include "2d/CCNode.h"
#include "ScrollCursor.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d
class BGAPlayer;
class DynamicNumberSprite;
class KeyModeLayer;
class MusicBarSprite;
class ProgressBar;
class ScoreSprite;
class StateAnimator;
class UISNode;

// The field of a scripted key-mode play, every piece taken from the layer's
// UI script: lane keys with their press effects, notes running on each lane's
// straight path from its appear point to its judge point, hit effects,
// judgement pictures, the early and late markers, the combo, score and
// accuracy numbers, gauges, the progress and music bars, the pause element,
// the script's decoration and, for a BMS chart with background events, its
// background animation in the script's area. The script may tilt the field. It reads its layer
// every frame and changes nothing in it; note sprites come from per-lane pools
// filled when it is built, so a warm frame allocates nothing.
class KeyScriptView : public cocos2d::Node {
public:
    // The scroll range from judge point to appear point, in position units at speed 1.
    static constexpr double kRangeUnits = 632.5;
    // A tilted field shows notes this much slower, as its far end is smaller.
    static constexpr double kTiltSpeedScale = 0.7;
    static constexpr float kTiltCullingFactor = 3.0f;

    static KeyScriptView* create(KeyModeLayer* layer);
    bool init(KeyModeLayer* layer);
    ~KeyScriptView() override;
    void update(float dt) override;

    // The node of elements with a z order of 1..98 and of the notes; the tilt turns it.
    cocos2d::Node* getField() const { return _field; }
    cocos2d::Node* getNoteLayer() const { return _notes; }
    bool isTilted() const { return _tilted; }
    float tiltAngle() const { return _angle; }
    const cocos2d::Vec2& judgePoint(int lane) const { return _lanes[lane].path.judge; }
    const cocos2d::Vec2& appearPoint(int lane) const { return _lanes[lane].path.appear; }
    // The field point of a scroll position on a lane's path at the current frame.
    cocos2d::Vec2 pathPoint(int lane, double position) const;
    int visibleNoteCount() const;
    // Note heads shown in a lane, in the note layer's coordinates.
    std::vector<cocos2d::Vec2> notePlaces(int lane) const;
    size_t poolSize() const;
    cocos2d::Sprite* getKey(int lane) const { return _lanes[lane].key; }
    StateAnimator* getHitEffect(int lane) const { return _lanes[lane].hit; }
    StateAnimator* getPressEffect(int lane) const { return _lanes[lane].press; }
    ScoreSprite* getJudgement(int lane) const;
    DynamicNumberSprite* getCombo() const { return _combo; }
    DynamicNumberSprite* getScore() const { return _score; }
    DynamicNumberSprite* getAccuracy() const { return _accuracy; }
    const std::vector<ProgressBar*>& getGauges() const { return _gauges; }
    ProgressBar* getProgress() const { return _progress; }
    MusicBarSprite* getMusicBar() const { return _musicBar; }
    cocos2d::Node* getPause() const { return _pause; }
    BGAPlayer* getBgaPlayer() const { return _bga; }

private:
    struct NotePath {
        cocos2d::Vec2 appear;
        cocos2d::Vec2 judge;
        cocos2d::Vec2 appearScale{1, 1};
        cocos2d::Vec2 judgeScale{1, 1};
        float rotation = 0;  // degrees turning a note across its path
        cocos2d::SpriteFrame* head = nullptr;
        cocos2d::SpriteFrame* body = nullptr;
        cocos2d::SpriteFrame* tail = nullptr;
    };
    struct NoteSprites {
        cocos2d::Sprite* head;
        cocos2d::Sprite* body;
        cocos2d::Sprite* tail;
    };
    struct Lane {
        NotePath path;
        cocos2d::Sprite* key = nullptr;
        cocos2d::SpriteFrame* keyUp = nullptr;
        cocos2d::SpriteFrame* keyDown = nullptr;
        StateAnimator* press = nullptr;
        StateAnimator* hit = nullptr;
        ScoreSprite* judgement = nullptr;
        bool held = false;
        std::vector<NoteSprites> pool;
        size_t used = 0;
    };

    void place(cocos2d::Node* widget, UISNode* node);
    cocos2d::Node* build(int id, cocos2d::Node* widget);
    void buildTilt();
    void buildLanes();
    void buildNotePath(Lane& lane, UISNode* node);
    void buildHud();
    void buildDecoration();
    void buildBga();
    void growPool(Lane& lane, size_t count);
    void restartView();
    void setHeld(Lane& lane, bool held);
    void takeJudgements();
    void refreshHud(bool atOnce);
    void updateNotes();
    void placeNote(Lane& lane, NoteSprites& sprites, double start, double end, bool hold, bool held);
    void placeOnPath(cocos2d::Sprite* sprite, const NotePath& path, double position);
    double speedFactor() const;

    KeyModeLayer* _layer = nullptr;
    cocos2d::Node* _field = nullptr;
    cocos2d::Node* _notes = nullptr;
    bool _tilted = false;
    float _angle = 0;
    std::vector<Lane> _lanes;
    std::vector<size_t> _shown;  // notes each lane showed in the last frame
    ScoreSprite* _sharedJudgement = nullptr;
    DynamicNumberSprite* _combo = nullptr;
    DynamicNumberSprite* _score = nullptr;
    DynamicNumberSprite* _accuracy = nullptr;
    StateAnimator* _early = nullptr;
    StateAnimator* _late = nullptr;
    std::vector<ProgressBar*> _gauges;
    ProgressBar* _progress = nullptr;
    MusicBarSprite* _musicBar = nullptr;
    cocos2d::Node* _pause = nullptr;
    BGAPlayer* _bga = nullptr;
    ScrollCursor _cursor;
    double _position = 0;
    double _horizon = 0;
    size_t _first = 0;
    size_t _seenJudgements = 0;
    int32_t _seenRestarts = -1;
    uint32_t _shownCombo = 0;
    float _comboScale = 1;
    float _comboAge = 1e9f;
};
