#pragma once
#include <cstdint>
#include <vector>

#include "2d/CCNode.h"
#include "2d/DrawNode.h"

namespace cocos2d {
class LayerColor;
class Sprite;
}  // namespace cocos2d

// The note density of a chart as a row of bars, one per time bin; a bin is
// coloured by the worst judgement in it once every note of it is judged.
class MusicBar : public cocos2d::DrawNode {
public:
    // Orientation: 0 bins upward, bars grow right; 1 bins upward, bars grow
    // left; 2 bins left to right, bars grow up; 3 bins left to right, bars grow down.
    static MusicBar* create();
    using cocos2d::DrawNode::init;
    bool init(const cocos2d::Size& size, int bins, int orientation);
    void setRange(int32_t start, int32_t end);
    void setFullHeightCount(uint8_t count) { _fullHeight = count; }
    void addNote(int32_t time);
    void finishNotes();
    void addJudgement(int32_t time, int code);
    void resetJudgements();

    bool notesComplete() const { return _complete; }
    int binOf(int32_t time) const;
    uint8_t judgedClasses(int bin) const { return _classes[bin]; }
    uint8_t noteCount(int bin) const { return _notes[bin]; }

private:
    void redraw();
    void colourBin(int bin);
    void drawBin(int bin, const cocos2d::Color4F& colour);

    std::vector<uint8_t> _classes;
    std::vector<uint8_t> _judged;
    std::vector<uint8_t> _notes;
    int _bins = 0;
    uint8_t _fullHeight = 10;
    bool _complete = false;
    int _orientation = 2;
    cocos2d::Size _size;
    int32_t _start = 0;
    int32_t _end = 1;
    float _msPerBin = 1;
};

// The music bar with its end caps ("play-start.png", "play-end.png") and the
// seek marker ("play-seek.png") that follows the play time.
class MusicBarSprite : public cocos2d::Node {
public:
    static MusicBarSprite* create();
    using cocos2d::Node::init;
    bool init(const cocos2d::Size& size, int bins, int orientation);
    void setRange(int32_t start, int32_t end);
    void setFullHeightCount(uint8_t count) { _bar->setFullHeightCount(count); }
    void setTime(int32_t time);
    MusicBar* getBar() const { return _bar; }
    cocos2d::Node* getMarker() const { return _marker; }
    float getBarWidth() const { return _barWidth; }

private:
    MusicBar* _bar = nullptr;
    cocos2d::Node* _marker = nullptr;
    float _barWidth = 0;
    float _markerWidth = 0;
    int32_t _start = 0;
    int32_t _end = 1;
};
