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
    if (isLongNote(note)) return !(note->judgeBits & JudgeState::Finished);
    return !(note->judgeBits & JudgeState::Judged);
}

float cross(const LanePoint& u, const LanePoint& v) { return u.x * v.y - u.y * v.x; }

}  // namespace

void JudgeLogicKey::setKeyCount(int count) {
    laneCount_ = static_cast<int8_t>(count);
    if (count == 3)
        bindingRow_ = 11;
    else if (count >= 4 && count <= 10)
        bindingRow_ = count - 4;
    else if (count == 16)
        bindingRow_ = 14;
}

bool JudgeLogicKey::loadBindings() {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        if (GlobalConfigBase::getInstance()->touchEnable) return false;
    }
    BindingManager* bindings = BindingManager::getInstance();
    if (!bindings->isRowComplete(bindingRow_)) return true;
    boundKeys_ = bindings->getRow(bindingRow_);
    boundKeyCount_ = BindingManager::rowSize(bindingRow_);
    return false;
}

void JudgeLogicKey::laneEvent(int lane, bool pressed) {
    layer_->judgeLaneInput(nullptr, pressed, lane);
    pressLane(lane, pressed);
}

void JudgeLogicKey::onLaneInput(int lane, bool pressed) { laneEvent(lane, pressed); }

bool JudgeLogicKey::pressLane(int lane, bool pressed) {
    if (lane < 0 || lane >= laneCount_) return false;
    for (HitObject* note : layer_->getActiveNotes()) {
        auto* mania = dynamic_cast<HitObjectMania*>(note);
        if (mania && mania->playColumn == lane && isOpen(note)) {
            layer_->judgeLaneInput(note, pressed, lane);
            return true;
        }
    }
    layer_->onEmptyLane(pressed, lane);
    return false;
}

bool JudgeLogicKey::onKey(int keyCode, bool pressed) {
    if (!boundKeys_) return false;
    // A lane count without a row of its own keeps an earlier, shorter row:
    // lanes beyond that row have no key.
    const int lanes = std::min<int>(laneCount_, boundKeyCount_);
    for (int lane = 0; lane < lanes; ++lane) {
        if (boundKeys_[lane] == keyCode) {
            laneEvent(lane, pressed);
            return true;
        }
    }
    return false;
}

bool JudgeLogicKey::onTouch(const LaneTouch& touch, int phase) {
    const int lane = hitTest(touch.location);
    const int previous = hitTest(touch.previousLocation);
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
    for (size_t i = 0; i < shapes_.size(); ++i) {
        const Shape& r = shapes_[i];
        if (p.x >= r.a && p.x <= r.a + r.c && p.y >= r.b && p.y <= r.b + r.d) return static_cast<int>(i);
    }
    return -1;
}

int JudgeLogicKeyCircle::hitTest(const LanePoint& p) {
    for (size_t i = 0; i < shapes_.size(); ++i) {
        const Shape& c = shapes_[i];
        const float dx = p.x - c.a;
        const float dy = p.y - c.b;
        if (dx * dx + dy * dy < c.c * c.c) return static_cast<int>(i);
    }
    return -1;
}

void JudgeLogicKeyTriangle::addTriangle(const LanePoint& a, const LanePoint& b, const LanePoint& c) {
    corners_.insert(corners_.end(), {a, b, c});
    ++triangleCount_;
}

int JudgeLogicKeyTriangle::hitTest(const LanePoint& p) {
    for (int i = 0; i < triangleCount_; ++i) {
        const LanePoint a{corners_[3 * i].x - p.x, corners_[3 * i].y - p.y};
        const LanePoint b{corners_[3 * i + 1].x - p.x, corners_[3 * i + 1].y - p.y};
        const LanePoint c{corners_[3 * i + 2].x - p.x, corners_[3 * i + 2].y - p.y};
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
