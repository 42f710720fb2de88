#pragma once
#include "math/Mat4.h"
#include "ui/UIText.h"

// A text label whose drawn position is rounded to whole device pixels, so that
// text rasterised at the text render scale and scaled back stays crisp.
class SharpText : public cocos2d::ui::Text {
public:
    static SharpText* create();
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    // The parent transform moved so that this node's origin lands on a whole pixel; the flags to visit with.
    uint32_t snapParentTransform(cocos2d::Mat4& parent, uint32_t parentFlags);

    // Clean visits after which a steady, pixel-aligned transform is snapped again.
    int _settleCount = 2;

protected:
    cocos2d::ui::Widget* createCloneInstance() override;

private:
    int _cleanVisits = 0;
    bool _aligned = false;
    cocos2d::Mat4 _lastModelView;
};
