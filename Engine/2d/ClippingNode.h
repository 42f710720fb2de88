#pragma once
#include "2d/CCNode.h"
#include "2d/StencilClip.h"

namespace cocos2d {

class GLProgramState;

// Draws its children only where its stencil node draws (or, inverted, only
// where it does not), through the stencil buffer. With an alpha threshold
// below 1, stencil pixels count only where their texture alpha is above the
// threshold. Clipping nodes nest up to eight deep (one stencil bit each).
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ClippingNode();
    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    // The stencil is drawn with this node's transform; it is retained, not a child.
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    // Makes the alpha test program state (when the program exists) and gives it to the stencil.
    void applyAlphaThreshold();

    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    GLProgramState* _alphaTestState = nullptr;
    StencilClip _clip;
};

}  // namespace cocos2d
