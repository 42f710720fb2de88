#include <gtest/gtest.h>

#include "HeadlessDirector.h"

using namespace cocos2d;

namespace {

class ClippingNodeTest : public HeadlessDirector {};

// A stencil that counts how often it enters and leaves the running tree.
struct CountingStencil : Node {
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    int enters = 0;
    int exits = 0;
};

TEST_F(ClippingNodeTest, StencilLeavesTheRunningTreeOnceWhenTheClipperGoes) {
    Scene* scene = Scene::create();
    run(scene);
    auto* stencil = new CountingStencil();
    ClippingNode* clip = ClippingNode::create(stencil);
    scene->addChild(clip);
    EXPECT_EQ(stencil->enters, 1);
    clip->removeFromParent();
    frame();  // the clipping node is freed with the frame's autorelease pool
    EXPECT_EQ(stencil->exits, 1);
    EXPECT_EQ(stencil->getReferenceCount(), 1u);
    stencil->release();
}

}  // namespace
