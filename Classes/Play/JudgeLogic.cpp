/*
 * Routes touches, bound keys and replayed lane events to lanes. Each event first gives lane
 * feedback through the layer with no note, then hands the earliest open note of that lane to the
 * layer, or reports an empty lane. Subclasses change only the hit test: rectangles, circles or
 * triangles. Bindings should be loaded after the lane count is set, since the row comes from it.
 */
#include "JudgeLogic.h"

#include <algorithm>
#include <mutex>

#include "BindingManager.h"
#include "GlobalConfigBase.h"
#include "HitObject.h"
#include "JudgeBase.h"

namespace {

// A plain note not yet judged, or a long note not yet finished.
bool isOpen(const HitObject* note) {
    // A long note stays open after its head is judged until its hold is finished, so releases
    // still reach it.
    if (isLongNote(note)) return !(note->judgeBits & JudgeState::Finished);
    return !(note->judgeBits & JudgeState::Judged);
}

// The sign of this 2D cross product tells on which side of u the vector v lies.
float cross(const LanePoint& u, const LanePoint& v) { return u.x * v.y - u.y * v.x; }

}  // namespace

int32_t JudgeLogicKey::bindingRowFor(int laneCount) {
    if (laneCount == 3) return 11;
    if (laneCount >= 4 && laneCount <= 10) return laneCount - 4;
    if (laneCount == 16) return 14;
    return kNoRow;
}

void JudgeLogicKey::setKeyCount(int count) {
    _laneCount = static_cast<int8_t>(count);
    // 7 lanes choose row 3, while 12 lanes have no row and keep the earlier one.
    if (const int32_t row = bindingRowFor(count); row != kNoRow) _bindingRow = row;
}

bool JudgeLogicKey::loadBindings() {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        if (GlobalConfigBase::getInstance()->touchEnable) return false;
    }
    BindingManager* bindings = BindingManager::getInstance();
    // An incomplete row asks for binding and leaves any previously loaded keys in place.
    if (!bindings->isRowComplete(_bindingRow)) return true;
    _boundKeys = bindings->getRow(_bindingRow);
    _boundKeyCount = BindingManager::rowSize(_bindingRow);
    return false;
}

void JudgeLogicKey::laneEvent(int lane, bool pressed) {
    _layer->judgeLaneInput(nullptr, pressed, lane);
    pressLane(lane, pressed);
}

void JudgeLogicKey::onLaneInput(int lane, bool pressed) { laneEvent(lane, pressed); }

bool JudgeLogicKey::pressLane(int lane, bool pressed) {
    // Lane -1 from a touch that missed, or a lane past the count, still got feedback from
    // laneEvent but never reaches a note.
    if (lane < 0 || lane >= _laneCount) return false;
    for (HitObject* note : _layer->getActiveNotes()) {
        auto* mania = dynamic_cast<HitObjectMania*>(note);
        if (mania && mania->playColumn == lane && isOpen(note)) {
            _layer->judgeLaneInput(note, pressed, lane);
            return true;
        }
    }
    _layer->onEmptyLane(pressed, lane);
    return false;
}

bool JudgeLogicKey::onKey(int keyCode, bool pressed) {
    if (!_boundKeys) return false;
    // A lane count without a row of its own keeps an earlier, shorter row:
    // lanes beyond that row have no key.
    const int lanes = std::min<int>(_laneCount, _boundKeyCount);
    for (int lane = 0; lane < lanes; ++lane) {
        if (_boundKeys[lane] == keyCode) {
            laneEvent(lane, pressed);
            return true;
        }
    }
    return false;
}

bool JudgeLogicKey::onTouch(const LaneTouch& touch, int phase) {
    const int lane = hitTest(touch.location);
    const int previous = hitTest(touch.previousLocation);
    // Sliding across lanes releases the old lane and presses the new one; Ended, Cancelled and any
    // other phase release the lane the touch was in before.
    switch (phase) {
        case TouchPhase::Began: laneEvent(lane, true); break;
        case TouchPhase::Moved:
            if (lane != previous) {
                laneEvent(previous, false);
                laneEvent(lane, true);
            }
            break;
        default: laneEvent(previous, false); break;
    }
    return true;
}

int JudgeLogicKey::hitTest(const LanePoint& p) {
    for (size_t i = 0; i < _shapes.size(); ++i) {
        const Shape& r = _shapes[i];
        // Edges count as inside, and where shapes overlap the first one added wins.
        if (p.x >= r.a && p.x <= r.a + r.c && p.y >= r.b && p.y <= r.b + r.d) return static_cast<int>(i);
    }
    return -1;
}

int JudgeLogicKeyCircle::hitTest(const LanePoint& p) {
    for (size_t i = 0; i < _shapes.size(); ++i) {
        const Shape& c = _shapes[i];
        const float dx = p.x - c.a;
        const float dy = p.y - c.b;
        // The strict comparison leaves a point exactly on the rim outside.
        if (dx * dx + dy * dy < c.c * c.c) return static_cast<int>(i);
    }
    return -1;
}

void JudgeLogicKeyTriangle::addTriangle(const LanePoint& a, const LanePoint& b, const LanePoint& c) {
    _corners.insert(_corners.end(), {a, b, c});
    ++_triangleCount;
}

int JudgeLogicKeyTriangle::hitTest(const LanePoint& p) {
    for (int i = 0; i < _triangleCount; ++i) {
        // Shifting the corners so the point sits at the origin lets each corner-pair cross product
        // give the point's side of that edge.
        const LanePoint a{_corners[3 * i].x - p.x, _corners[3 * i].y - p.y};
        const LanePoint b{_corners[3 * i + 1].x - p.x, _corners[3 * i + 1].y - p.y};
        const LanePoint c{_corners[3 * i + 2].x - p.x, _corners[3 * i + 2].y - p.y};
        const LanePoint ab{b.x - a.x, b.y - a.y};
        const LanePoint ac{c.x - a.x, c.y - a.y};
        if (cross(ab, ac) == 0) {
            // A collapsed triangle holds only its own spot.
            bool onSpot = a.x == 0 && a.y == 0 && b.x == 0 && b.y == 0 && c.x == 0 && c.y == 0;
            if (onSpot) return i;
            continue;
        }
        // Inside (edges and corners included) when the three signs do not disagree;
        // a point on the line of an edge but beyond the triangle disagrees.
        const float d1 = cross(a, b);
        const float d2 = cross(b, c);
        const float d3 = cross(c, a);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) return i;
    }
    return -1;
}
