#pragma once
#include <cstdint>
#include <deque>
#include <vector>

class HitObject;

// A point on screen.
struct LanePoint {
    float x = 0;
    float y = 0;
};

// One touch event: where the touch is now and where it was before.
struct LaneTouch {
    LanePoint location;
    LanePoint previousLocation;
};

// Touch phases.
namespace TouchPhase {
constexpr int Began = 0;
constexpr int Moved = 1;
constexpr int Ended = 2;
constexpr int Cancelled = 3;
}  // namespace TouchPhase

// What the script-driven key layer offers the lane logic.
class JudgeLogicInterface {
public:
    virtual ~JudgeLogicInterface() = default;
    // The notes on screen, earliest first.
    virtual const std::deque<HitObject*>& getActiveNotes() = 0;
    // With a note: judge it; without: show the lane pressed or released (lane
    // -1 when a touch hits no lane).
    virtual bool judgeLaneInput(HitObject* note, bool pressed, int lane) = 0;
    virtual double getJudgeTime() = 0;
    // A lane event that found no open note.
    virtual void onEmptyLane(bool pressed, int lane) = 0;
};

// Maps touches, keys and replayed lane events to lanes and hands the first
// open note of the lane to the layer.
class JudgeLogicBase {
public:
    virtual ~JudgeLogicBase() = default;
    virtual bool onTouch(const LaneTouch& touch, int phase) = 0;
    virtual bool onKey(int keyCode, bool pressed) = 0;
    virtual int hitTest(const LanePoint& point) = 0;
};

// Rectangular lanes {x, y, width, height}; keys through the binding row of the lane count.
class JudgeLogicKey : public JudgeLogicBase {
public:
    static constexpr int32_t kNoRow = 15;

    struct Shape {
        float a = 0, b = 0, c = 0, d = 0;
    };

    explicit JudgeLogicKey(JudgeLogicInterface* layer) : _layer(layer) {}

    // The binding row of a lane count: 3 lanes row 11, 4 to 10 lanes row
    // count - 4, 16 lanes row 14; kNoRow for the other counts.
    static int32_t bindingRowFor(int laneCount);
    // Sets the lane count and its binding row (a count without a row keeps the old row).
    void setKeyCount(int count);
    // True when the player must bind keys first; false with touch input or a complete row.
    bool loadBindings();
    void addShape(const Shape& shape) { _shapes.push_back(shape); }
    void onLaneInput(int lane, bool pressed);
    bool pressLane(int lane, bool pressed);

    bool onTouch(const LaneTouch& touch, int phase) override;
    bool onKey(int keyCode, bool pressed) override;
    int hitTest(const LanePoint& point) override;

    int getKeyCount() const { return _laneCount; }
    int32_t getBindingRow() const { return _bindingRow; }

protected:
    // Feedback on the lane, then the lane's note.
    void laneEvent(int lane, bool pressed);

    JudgeLogicInterface* _layer;
    int8_t _laneCount = 0;
    int32_t _bindingRow = kNoRow;
    const int* _boundKeys = nullptr;
    int _boundKeyCount = 0;  // length of the loaded row
    std::vector<Shape> _shapes;
};

// Circular lanes {centre x, centre y, radius, unused}.
class JudgeLogicKeyCircle : public JudgeLogicKey {
public:
    using JudgeLogicKey::JudgeLogicKey;
    int hitTest(const LanePoint& point) override;
};

// Triangular lanes, three corners per lane.
class JudgeLogicKeyTriangle : public JudgeLogicKey {
public:
    using JudgeLogicKey::JudgeLogicKey;
    void addTriangle(const LanePoint& a, const LanePoint& b, const LanePoint& c);
    int hitTest(const LanePoint& point) override;

private:
    std::vector<LanePoint> _corners;
    int _triangleCount = 0;
};
