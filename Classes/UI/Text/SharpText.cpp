/*
 * Shifts a label's parent transform so that its drawn origin falls on a whole device pixel at the
 * text render scale s. On a visit with dirty flags it recomputes the model-view, checks whether it
 * is a plain translation at scale 1/s, advances or resets a count of clean visits, and snaps. On a
 * visit with no dirty flags it only counts, and it snaps once more when the count reaches
 * _settleCount. A snap always returns flags with the transform marked dirty, so the base visit
 * rebuilds the transform from the shifted parent.
 */
#include "SharpText.h"

#include <cmath>

#include "Util/TextScale.h"

using namespace cocos2d;

namespace {

// Tolerance for every alignment test below.
constexpr float kEps = 1.0f / 131072.0f;  // 2^-17

bool near(float v, float target) { return std::fabs(v - target) < kEps; }

// Only a translation and a scale of 1 / s (possibly turned by a right angle) can be pixel-aligned.
bool isAligned(const Mat4& m, float s) {
    // Any perspective term, z coupling or z translation rules alignment out; m[10] and the x, y
    // translation are not checked.
    for (int i : {2, 3, 6, 7, 8, 9, 11, 14})
        if (std::fabs(m.m[i]) >= kEps) return false;
    if (!near(m.m[15], 1.0f)) return false;
    // Example at s = 2: m[0] = m[5] = 0.5 gives 1 after scaling, so it counts as straight; the
    // turned case accepts a right-angle rotation instead.
    bool straight = near(std::fabs(m.m[0] * s), 1.0f) && near(std::fabs(m.m[5] * s), 1.0f) &&
                    std::fabs(m.m[1] * s) < kEps && std::fabs(m.m[4] * s) < kEps;
    bool turned = std::fabs(m.m[0] * s) < kEps && std::fabs(m.m[5] * s) < kEps && near(std::fabs(m.m[1] * s), 1.0f) &&
                  near(std::fabs(m.m[4] * s), 1.0f);
    return straight || turned;
}

}  // namespace

SharpText* SharpText::create() {
    auto* text = new SharpText();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

ui::Widget* SharpText::createCloneInstance() { return SharpText::create(); }

uint32_t SharpText::snapParentTransform(Mat4& parent, uint32_t parentFlags) {
    float s = UIUtil::getTextRenderScale();
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // The normalized-position update that Node also applies, done here first so the model-view
    // below sees the current position.
    if (flags & FLAGS_CONTENT_SIZE_DIRTY && _usingNormalizedPosition && _parent) {
        const Size& size = _parent->getContentSize();
        setPosition(_normalizedPosition.x * size.width, _normalizedPosition.y * size.height);
    }
    if (flags & FLAGS_DIRTY_MASK) {
        Mat4 m = parent * getNodeToParentTransform();
        bool aligned = isAligned(m, s);
        // The count keeps growing only while this visit and the last were both aligned; otherwise
        // it restarts from 0.
        if (aligned && _aligned)
            ++_cleanVisits;
        else
            _cleanVisits = 0;
        _lastModelView = m;
        _aligned = aligned;
    } else {
        ++_cleanVisits;
        if (_cleanVisits != _settleCount) return flags;
    }
    // Example: s = 2 and m[12] = 10.3 give x = 20.6, rounded to 21. The parent moves by 0.4 / 2 =
    // 0.2, so the origin lands at 10.5, which is pixel 21. Moving the parent's translation moves
    // the node's origin by the same amount.
    float x = _lastModelView.m[12] * s, y = _lastModelView.m[13] * s;
    parent.m[12] += (std::floor(x + 0.5f) - x) / s;
    parent.m[13] += (std::floor(y + 0.5f) - y) / s;
    return flags | FLAGS_TRANSFORM_DIRTY;
}

void SharpText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) {
        ui::Text::visit(renderer, parentTransform, parentFlags);  // its own timeline may show it
        return;
    }
    Mat4 parent = parentTransform;
    uint32_t flags = snapParentTransform(parent, parentFlags);
    ui::Text::visit(renderer, parent, flags);
}
