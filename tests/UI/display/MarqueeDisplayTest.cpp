#include <gtest/gtest.h>

#include "2d/LayerColor.h"
#include "Text/RollText.h"
#include "Text/SharpText.h"
#include "UIDisplayFixture.h"
#include "Util/UIUtilText.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {

// A marquee title too long for its 60 x 24 box at (50, 50): its letters are
// drawn only inside the box, also after it has moved.
class MarqueeDisplay : public UIDisplay {
protected:
    void SetUp() override {
        // The scissor is set through the GL view, as in the game.
        view = GLView::createHeadless(Size(W, H));
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(W, H, ResolutionPolicy::SHOW_ALL);
        UIDisplay::SetUp();
    }
    void TearDown() override {
        UIDisplay::TearDown();
        Director::getInstance()->setOpenGLView(nullptr);
    }

    // Lit pixels (text) inside and outside the box, over the rows the text may reach.
    std::pair<int, int> litInsideAndOutside() const {
        int inside = 0, outside = 0;
        for (int y = kBox.getMinY() - 10; y < kBox.getMaxY() + 10; ++y)
            for (int x = 0; x < W; ++x) {
                if (at(x, y).r < 128) continue;
                (kBox.containsPoint(Vec2(x + 0.5f, y + 0.5f)) ? inside : outside)++;
            }
        return {inside, outside};
    }

    static inline const Rect kBox{50, 50, 60, 24};
    GLView* view = nullptr;
};

TEST_F(MarqueeDisplay, LettersShowOnlyInsideTheBoxWhileItMoves) {
    Node* root = Node::create();
    root->addChild(LayerColor::create(kBackground, W, H), -1);
    RollText* roll = UIUtil::createRollText(20);
    roll->setAnchorPoint(Vec2::ZERO);
    roll->setSize(kBox.size);
    roll->setPosition(kBox.origin);
    roll->setScrollMode(RollText::kMarquee);
    roll->setScrollSpeed(0.05f);
    roll->setString("WWWWWWWWWWWWWWWWWWWWWW");
    roll->getInner()->setTextColor(kWhite);
    root->addChild(roll);
    roll->scrollStep(RollText::kStepSeconds);
    ASSERT_TRUE(roll->isClipActive());

    drawFrame(root);
    auto [inside, outside] = litInsideAndOutside();
    EXPECT_GT(inside, 100) << "the letters are drawn in the box";
    EXPECT_EQ(outside, 0) << "and nowhere beside it";
    const std::vector<unsigned char> before = pixels;

    for (int i = 0; i < 20; ++i) roll->scrollStep(RollText::kStepSeconds);
    EXPECT_LT(roll->getInner()->getPositionX(), -10.0f);
    drawFrame(root);
    std::tie(inside, outside) = litInsideAndOutside();
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0) << "moved, still clipped";
    EXPECT_NE(pixels, before) << "the letters moved";
    save(testenv::freshFolder("MarqueeDisplay") + "marquee.png");

    // Clipping ends with the marquee: what is drawn after it is not cut.
    root->addChild(LayerColor::create(kWhite, 10, 10), 1);
    drawFrame(root);
    EXPECT_COLOUR(5, 5, kWhite);
}

}  // namespace
