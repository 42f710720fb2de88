/*
 * Tests DropSprite decorations and their pools of spawned sprites. SetUp fills the frame cache
 * with star.png and tri-0 to tri-27 on one texture, and installs a random source that steps a
 * counter by 7919 so every run repeats. A DropSprite spawns nothing until start and holds back its
 * first sprite for a delay; after that it adds one sprite per period, and pool() grows while none
 * has ended. Empty or tiny boxes and an empty image list leave the pool empty, while a
 * DropSpritePiece catches up from its head start within a few frames.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Widgets/DropSprite.h"

using namespace cocos2d;

namespace {

class DropSpriteTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        texture = new Texture2D();
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)),
                                                        "star.png");
        for (int i = 0; i < 28; ++i)
            SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)),
                                                            "tri-" + std::to_string(i) + ".png");
        uint32_t counter = 0;
        // Each call returns the previous value plus 7919, wrapping as uint32_t; TearDown clears
        // the source.
        decorations::setRandomSource([counter]() mutable { return counter += 7919; });
    }
    void TearDown() override {
        decorations::setRandomSource(nullptr);
        // Removing the frames before releasing the texture drops every frame's use of it first.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        HeadlessDirector::TearDown();
    }
    static int visible(const std::vector<Sprite*>& pool) {
        int n = 0;
        for (Sprite* s : pool) n += s->isVisible() ? 1 : 0;
        return n;
    }
    Texture2D* texture = nullptr;
};

TEST_F(DropSpriteTest, NothingBeforeStartThenOnePerPeriod) {
    Scene* scene = Scene::create();
    run(scene);
    DropSprite* drop = DropSprite::create();
    drop->setContentSize(Size(400, 300));
    drop->addImage("star.png");
    drop->setPeriod(100, 2.0f);
    drop->setScaleRange(1, 1);
    scene->addChild(drop);
    frame(1.0);
    EXPECT_TRUE(drop->pool().empty()) << "not started";
    // start(500) holds the first sprite back past the following 0.5 s frame; one more 0.016 s
    // frame spawns it.
    drop->start(500);
    frame(0.5);
    EXPECT_TRUE(drop->pool().empty()) << "the first delay";
    frame(0.016);
    ASSERT_EQ(drop->pool().size(), 1u);
    EXPECT_FLOAT_EQ(drop->pool()[0]->getScale(), 1.0f);
    // A new sprite begins at y 350, 50 above the top of the 300-high box.
    EXPECT_FLOAT_EQ(drop->pool()[0]->getPositionY(), 350.0f);
    for (int i = 0; i < 10; ++i) frame(0.1);
    // Ten more frames of 0.1 s add ten more sprites.
    EXPECT_EQ(drop->pool().size(), 11u) << "none ended yet: the pool grows";
}

TEST_F(DropSpriteTest, EmptyBoxesSpawnNothing) {
    // Zero width, 1-pixel height and half-pixel sizes all spawn nothing; DropSpriteUp is checked
    // with zero height for each width.
    for (Size box : {Size(0, 300), Size(400, 1), Size(0.5f, 0.5f)}) {
        DropSprite* drop = DropSprite::create();
        drop->setContentSize(box);
        drop->addImage("star.png");
        drop->start(0);
        // update is called directly, without a scene, so only the sprite's own clock runs.
        for (int i = 0; i < 5; ++i) drop->update(0.2f);
        EXPECT_TRUE(drop->pool().empty()) << box.width << " x " << box.height;
        DropSpriteUp* up = DropSpriteUp::create();
        up->setContentSize(Size(box.width, 0));
        up->addImage("star.png");
        up->start(0);
        up->update(0.2f);
        EXPECT_TRUE(up->pool().empty());
    }
    DropSpritePiece* piece = DropSpritePiece::create();
    // Without a content size a piece spawns nothing.
    for (int i = 0; i < 10; ++i) piece->update(0.016f);
    EXPECT_TRUE(piece->pool().empty()) << "a piece decoration without a box";
}

TEST_F(DropSpriteTest, WithoutImagesTheClockRunsOn) {
    DropSprite* drop = DropSprite::create();
    drop->setContentSize(Size(400, 300));
    drop->start(0);
    for (int i = 0; i < 5; ++i) drop->update(0.2f);
    EXPECT_TRUE(drop->pool().empty());
}

TEST_F(DropSpriteTest, PiecesCatchUpFromTheirHeadStart) {
    DropSpritePiece* piece = DropSpritePiece::create();
    piece->setContentSize(Size(400, 300));
    for (int i = 0; i < 10; ++i) piece->update(0.016f);
    // Ten updates of 0.016 s, 0.16 s in all, already give 3 to 6 pieces.
    EXPECT_GE(piece->pool().size(), 3u);
    EXPECT_LE(piece->pool().size(), 6u);
}

}  // namespace
