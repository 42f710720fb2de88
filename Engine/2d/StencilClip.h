#pragma once
#include "renderer/RenderCommand.h"

namespace cocos2d {

class Renderer;

// The stencil-buffer steps of clipping, for the nodes that clip their
// children to a shape: between beginStencil() and stencilDrawn() the visit
// queues the shape, after it the clipped content, then end(). Clips nest up
// to eight deep (one stencil bit each); content is drawn where every
// enclosing shape drew (or, inverted, where this one did not).
class StencilClip {
public:
    StencilClip();
    StencilClip(const StencilClip&) = delete;
    StencilClip& operator=(const StencilClip&) = delete;

    void beginStencil(Renderer* renderer, float globalZOrder, bool inverted);
    void stencilDrawn(Renderer* renderer, float globalZOrder);
    void end(Renderer* renderer, float globalZOrder);

private:
    void onBeforeStencil();
    void onAfterStencil();
    void onAfterContent();

    bool _inverted = false;
    int _layer = 0;
    GroupCommand _groupCommand;
    CustomCommand _beforeStencilCommand;
    CustomCommand _afterStencilCommand;
    CustomCommand _afterContentCommand;

    // GL state saved before the stencil is drawn.
    struct StencilState {
        bool enabled = false;
        int writeMask = 0;
        int func = 0;
        int ref = 0;
        int valueMask = 0;
        int fail = 0;
        int passDepthFail = 0;
        int passDepthPass = 0;
        bool depthWrite = true;
    } _saved;
};

}  // namespace cocos2d
