/*
 * Drives cocos2d ui widgets with synthetic touches from WidgetTouchHarness and checks what their
 * listeners log, how they highlight, scroll, clip, clone and size themselves. Each TEST_F starts
 * from the harness's fresh running scene. press adds a new finger, and move and release act on the
 * latest one. frame is called between steps so that timed scrolling can run. Logs hold "<name>
 * <event>" strings pushed by logTo callbacks, while ListViewTest builds a ten-row list and logs
 * its events as ints. Watcher and CountingRow are Layout subclasses that record intercepted
 * touches and visits.
 */
#include <gtest/gtest.h>

#include "WidgetTouchHarness.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

using WidgetTest = WidgetTouchHarness;

// A square widget of the given size with its bottom-left corner at (x, y).
Widget* square(Node* parent, float x, float y, float size = 100) {
    Widget* widget = Widget::create();
    // With the anchor at zero the position is the bottom-left corner, so square(scene, 100, 100)
    // covers 100..200 on both axes; the hit points in the tests rely on this.
    widget->setAnchorPoint(Vec2::ZERO);
    widget->setContentSize(Size(size, size));
    widget->setPosition(x, y);
    parent->addChild(widget);
    return widget;
}

TEST_F(WidgetTest, TouchEventsFollowThePressAndWhereItIsReleased) {
    Widget* button = square(scene, 100, 100);
    button->addTouchEventListener(logTo("button"));
    press(150, 150);
    // Nothing is logged because the listener alone does not make the widget take touches;
    // setTouchEnabled does.
    EXPECT_TRUE(log.empty()) << "touch is off by default";
    button->setTouchEnabled(true);
    press(150, 150);
    move(160, 170);
    release(160, 170);
    press(150, 150);
    // (400, 400) lies outside the 100..200 square, yet the widget still hears "moved" because the
    // press began on it.
    move(400, 400);
    EXPECT_FALSE(button->isHighlighted()) << "the press left the widget";
    // Releasing outside the widget ends in "canceled", not "ended", but the began, move and end
    // positions are still recorded.
    release(400, 400);
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(150, 150));
    EXPECT_EQ(button->getTouchMovePosition(), Vec2(400, 400));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(400, 400));
    // (50, 50) is outside the square, so this press adds no entry and the log still ends with
    // "canceled".
    press(50, 50);  // a miss
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button moved", "button ended", "button began",
                                             "button moved", "button canceled"}));
}

TEST_F(WidgetTest, TheTopWidgetSwallowsUnlessToldNotTo) {
    Widget* below = square(scene, 100, 100);
    // The squares overlap over 150..200, so (175, 175) hits both; "above" is added later and is
    // tested first.
    Widget* above = square(scene, 150, 150);
    for (auto [widget, name] : {std::pair{below, "below"}, std::pair{above, "above"}}) {
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(logTo(name));
    }
    press(175, 175);
    release(175, 175);
    // While swallowing, the top widget takes the touch and "below" hears nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "above ended"}));
    log.clear();
    above->setSwallowTouches(false);
    press(175, 175);
    // Without swallowing, the touch goes on to the widget underneath after the top one.
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "below began"}));
    log.clear();
    above->setVisible(false);
    press(175, 175);
    EXPECT_EQ(log, (std::vector<std::string>{"below began"})) << "hidden widgets take no touches";
}

TEST_F(WidgetTest, WidgetsInsideAScrollViewHearBeforeItAndTheViewWatchesTheirTouches) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    // A 1000-tall container in a 200-tall view gives a top offset of 200 - 1000 = -800.
    view->setInnerContainerSize(Size(200, 1000));
    scene->addChild(view);
    // In view coordinates the row spans 900 - 800 = 100..200, so the press at (50, 150) lands on
    // it.
    Widget* row = square(view, 0, 900);
    row->setTouchEnabled(true);
    row->addTouchEventListener(logTo("row"));
    view->addTouchEventListener(logTo("view"));
    // Children added to a ScrollView end up in its inner container, which is what moves when the
    // view scrolls.
    EXPECT_EQ(row->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), -800) << "the view starts at the top";
    press(50, 150);
    // A 2-unit move keeps the row highlighted.
    move(50, 152);
    EXPECT_TRUE(row->isHighlighted()) << "a small move is still a press";
    // A 30-unit drag from the press point makes the view take the touch away from the row.
    move(50, 180);
    EXPECT_FALSE(row->isHighlighted()) << "a drag belongs to the view";
    release(50, 180);
    // The content followed the finger by 180 - 150 = 30 units: -800 + 30 = -770.
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), -770);
    // The row's touch ends as canceled once the view takes over, and the view's own listener adds
    // nothing to the log.
    EXPECT_EQ(log, (std::vector<std::string>{"row began", "row moved", "row moved", "row canceled"}));
    move(50, 0);
    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), 0);
    // The scroll lasts 1 second, and the two frames add up to 1.1 seconds, so it has reached the
    // top by the check.
    view->scrollToTop(1.0f, false);
    frame(0.5);
    frame(0.6);
    EXPECT_EQ(view->getInnerContainer()->getPositionY(), -800);
}

TEST_F(WidgetTest, AReleaseWhileDraggingFlingsTheContentUntilItSlowsDown) {
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    // A 5000-tall container gives a top offset of 200 - 5000 = -4800, leaving a long way to fling.
    view->setInnerContainerSize(Size(200, 5000));
    scene->addChild(view);
    Layout* inner = view->getInnerContainer();
    // Each step of 40 units is followed by a frame, so the moves are spread over time and the view
    // can measure a speed.
    press(50, 50);
    frame();
    move(50, 90);
    frame();
    move(50, 130);
    frame();
    release(50, 130);
    float released = inner->getPositionY();
    // Two moves of 40 units lift the content 80 units from the top offset.
    EXPECT_EQ(released, -4800 + 80);
    frame();
    EXPECT_GT(inner->getPositionY(), released + 10) << "the content goes on";
    // Three hundred frames give the fling time to slow to a stop; one more frame must leave it
    // unchanged.
    for (int i = 0; i < 300; ++i) frame();
    float settled = inner->getPositionY();
    frame();
    EXPECT_EQ(inner->getPositionY(), settled) << "and stops";
    // Settling below zero means the fling stopped before the content's bottom end reached the
    // view.
    EXPECT_LT(settled, 0);

    // Held still before the release: no fling.
    press(50, 50);
    move(50, 80);
    frame();
    // Ten frames with no movement come between the last move and the release.
    for (int i = 0; i < 10; ++i) frame();
    release(50, 80);
    float still = inner->getPositionY();
    frame();
    EXPECT_NEAR(inner->getPositionY(), still, 1.0f);
}

TEST_F(WidgetTest, TouchesOutsideAClippingParentMissItsChildren) {
    Layout* clip = Layout::create();
    clip->setContentSize(Size(100, 100));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    // The 300-unit child reaches far past its 100 x 100 clipping parent.
    Widget* wide = square(clip, 0, 0, 300);
    wide->setTouchEnabled(true);
    wide->addTouchEventListener(logTo("wide"));
    // (250, 50) is inside the child but outside the clip, so only the second press is logged.
    press(250, 50);
    press(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"wide began"}));
}

// A parent that records the touches of its descendants.
struct Watcher : Layout {
    static Watcher* create() { return createAndInit<Watcher>(); }
    // Records each event with the sender, then calls the Layout version so the base handling still
    // runs.
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override {
        seen.push_back({event, sender});
        Layout::interceptTouchEvent(event, sender, touch);
    }
    // One entry per intercepted event, in arrival order, with the widget the touch was on.
    std::vector<std::pair<TouchEventType, Widget*>> seen;
};

TEST_F(WidgetTest, AncestorsInterceptTheTouchesOfTheirDescendants) {
    Watcher* outer = Watcher::create();
    Watcher* inner = Watcher::create();
    scene->addChild(outer);
    outer->addChild(inner);
    Widget* child = square(inner, 0, 0);
    child->setTouchEnabled(true);
    // The Watchers have no size set, but (10, 10) is on the child's 0..100 square, so the child
    // takes the touch.
    press(10, 10);
    release(10, 10);
    using Seen = std::vector<std::pair<Widget::TouchEventType, Widget*>>;
    // Press and release with no move give only BEGAN and ENDED, and the child is the sender at
    // both levels.
    Seen expected{{Widget::TouchEventType::BEGAN, child}, {Widget::TouchEventType::ENDED, child}};
    EXPECT_EQ(inner->seen, expected);
    EXPECT_EQ(outer->seen, expected);
    // With propagation off at the inner watcher, the outer one sees nothing of the next press.
    inner->setPropagateTouchEvents(false);
    outer->seen.clear();
    press(10, 10);
    EXPECT_TRUE(outer->seen.empty());
}

TEST_F(WidgetTest, CloneCopiesPropertiesSpecialPropertiesAndWidgetChildren) {
    Layout* model = Layout::create();
    model->setContentSize(Size(80, 40));
    model->setActionTag(7);
    model->setTag(3);
    model->setTouchEnabled(true);
    model->setSwallowTouches(false);
    model->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    model->setBackGroundColor(Color3B(10, 20, 30));
    model->setBackGroundColorOpacity(100);
    model->setFlippedX(true);
    Text* label = Text::create("hello", "", 12);
    label->setName("label");
    model->addChild(label);
    model->addChild(Node::create());  // plain nodes are not copied

    auto* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContentSize(), Size(80, 40));
    EXPECT_EQ(copy->getActionTag(), 7);
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->isSwallowTouches());
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_EQ(copy->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(copy->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(copy->getBackGroundColorOpacity(), 100);
    // Only the Text child is copied, so the clone has exactly one child.
    ASSERT_EQ(copy->getChildrenCount(), 1);
    auto* copiedLabel = dynamic_cast<Text*>(copy->getChildByName("label"));
    ASSERT_NE(copiedLabel, nullptr);
    // The clone's label is a new object that carries the same string and font size.
    EXPECT_NE(copiedLabel, label);
    EXPECT_EQ(copiedLabel->getString(), "hello");
    EXPECT_EQ(copiedLabel->getFontSize(), 12);
}

TEST_F(WidgetTest, ContentAdaptsToTheRendererUntilTheOwnerSetsTheSize) {
    Text* text = Text::create("some text", "", 20);
    Size natural = text->getContentSize();
    EXPECT_GT(natural.width, 0);
    text->setContentSize(Size(500, 500));
    // The 500 x 500 size is still stored, because switching adapting off makes it take effect.
    EXPECT_EQ(text->getContentSize(), natural) << "an adapting widget keeps its text's size";
    text->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(text->getContentSize(), Size(500, 500));
    // Switching adapting back on returns to the renderer's own size.
    text->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(text->getContentSize(), natural);
}

TEST_F(WidgetTest, ImagesTakeTheirPictureSizeUntilNineSliceScalingIsOn) {
    // The harness puts a white 40 x 20 frame named "icon" in the sprite-frame cache.
    addFrame("icon", 40, 20);
    ImageView* image = ImageView::create("icon", Widget::TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    image->setContentSize(Size(100, 100));
    // Without nine-slice scaling the picture's size wins over the size that was set.
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    image->setScale9Enabled(true);
    image->setCapInsets(Rect(5, 5, 30, 10));
    // Turning on nine-slice scaling applies the 100 x 100 that was set earlier.
    EXPECT_EQ(image->getContentSize(), Size(100, 100));
    // The clone must keep the texture name, the nine-slice state, the insets and the stretched
    // size.
    auto* copy = dynamic_cast<ImageView*>(image->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTextureName(), "icon");
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getCapInsets(), Rect(5, 5, 30, 10));
    EXPECT_EQ(copy->getContentSize(), Size(100, 100));
}

TEST_F(WidgetTest, ButtonsShowThePressedLookWhileHeldOnThem) {
    addFrame("up", 60, 30);
    addFrame("down", 60, 30);
    Button* button = Button::create("up", "down", "", Widget::TextureResType::PLIST);
    button->setPosition(100, 100);  // centred: covers (70..130, 85..115)
    scene->addChild(button);
    button->addTouchEventListener(logTo("button"));
    // The virtual renderer is the normal ("up") image; when it is hidden, the pressed image is
    // what shows.
    auto shown = [button] {
        Node* normal = button->getVirtualRenderer();
        return normal->isVisible() ? "up" : "down";
    };
    EXPECT_STREQ(shown(), "up");
    press(100, 100);
    EXPECT_STREQ(shown(), "down");
    // Dragging off the button shows the normal image again, and coming back shows the pressed one.
    move(300, 100);
    EXPECT_STREQ(shown(), "up");
    move(110, 100);
    EXPECT_STREQ(shown(), "down");
    release(110, 100);
    EXPECT_STREQ(shown(), "up");
    EXPECT_EQ(log.back(), "button ended");
    // Once disabled, the button logs nothing for a press on it, so the last entry is still the
    // earlier "ended".
    button->setEnabled(false);
    press(100, 100);
    EXPECT_EQ(log.back(), "button ended") << "a disabled button takes no touches";
}

TEST_F(WidgetTest, TextStringLimitCutsWholeCharactersAndAddsDots) {
    Text* text = Text::create();
    struct Case {
        std::string text;
        int limit;
        std::string shown;
    } cases[] = {
        {"abcdefghij", 0, "abcdefghij"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghij", 4, "abcd..."},
        {"ab\xC3\xA9"
         "cd",
         3, "ab..."},  // the two bytes of U+00E9 stay together
        {"\xE6\x97\xA5\xE6\x9C\xAC", 4, "\xE6\x97\xA5..."},
    };
    // Limit 0 keeps the whole string, and a limit equal to the length adds no dots. The expected
    // strings fit a limit counted in bytes that backs off to a character boundary: in "ab"
    // followed by a two-byte character, limit 3 would split that character, so only "ab" stays
    // before the dots.
    for (const Case& c : cases) {
        text->setString(c.text, c.limit);
        EXPECT_EQ(text->getString(), c.shown) << c.text << " limit " << c.limit;
    }
}

TEST_F(WidgetTest, TextAreaWrapsAndGrows) {
    Text* text = Text::create("word word word word word word word word", "", 20);
    float oneLine = text->getContentSize().height;
    // Height 0 lets the box grow to fit the text while the lines wrap at 100 units.
    text->setTextAreaSize(Size(100, 0));
    EXPECT_EQ(text->getContentSize().width, 100);
    EXPECT_GT(text->getContentSize().height, oneLine * 2);
}

TEST_F(WidgetTest, SliderFollowsTheTouchAndReportsChanges) {
    Slider* slider = Slider::create();
    slider->setScale9Enabled(true);
    // Nine-slice scaling lets the slider take the 200 x 20 size, so the bar spans x 100..300.
    slider->setContentSize(Size(200, 20));
    slider->setAnchorPoint(Vec2::ZERO);
    slider->setPosition(100, 100);
    scene->addChild(slider);
    std::vector<float> reported;
    slider->addEventListener([&](Ref*, Slider::EventType) { reported.push_back(slider->getPercent()); });
    press(150, 110);
    move(400, 110);
    release(400, 110);
    // The press at x 150 is (150 - 100) / 200 = 25%. The drag to 400 goes past the bar's right end
    // and is held at 100.
    EXPECT_EQ(reported, (std::vector<float>{25, 100}));
    slider->setPercent(-5);
    // Values below 0 are clamped to 0, while a fraction such as 40.5 is kept as given.
    EXPECT_EQ(slider->getPercent(), 0);
    slider->setPercent(40.5f);
    EXPECT_EQ(slider->getPercent(), 40.5f);
    // Only touches report; setting the percent from code adds no entry.
    EXPECT_EQ(reported.size(), 2u) << "setPercent reports nothing";
}

class ListViewTest : public WidgetTouchHarness {
protected:
    void SetUp() override {
        WidgetTouchHarness::SetUp();
        list = ListView::create();
        list->setContentSize(Size(200, 300));
        scene->addChild(list);
        Layout* model = Layout::create();
        model->setContentSize(Size(200, 50));
        model->setTouchEnabled(true);
        // pushBackDefaultItem adds a copy of this 200 x 50 touch-enabled model.
        list->setItemModel(model);
        for (int i = 0; i < 10; ++i) list->pushBackDefaultItem();
        // Events are stored as the ListView::EventType value cast to int.
        list->addEventListener([this](Ref*, ListView::EventType type) { events.push_back(static_cast<int>(type)); });
        // Lays out the items now so the tests can read positions without a frame.
        list->refreshView();
    }
    ListView* list = nullptr;
    std::vector<int> events;
};

TEST_F(ListViewTest, ItemsRunDownFromTheTop) {
    // Ten rows of 50 make a 500-tall container inside the 300-tall list.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 500));
    // Item 0 sits at the top: 500 - 50 = 450.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 450));
    EXPECT_EQ(list->getItem(9)->getPosition(), Vec2(0, 0));
    // An index past the last item gives nullptr.
    EXPECT_EQ(list->getItem(10), nullptr);
    list->setItemsMargin(10);
    list->refreshView();
    // A margin of 10 between the ten rows adds 9 x 10 = 90, giving 590; item 0 sits at 540 and
    // item 1 at 540 - 60 = 480.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 590));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 480));
}

TEST_F(ListViewTest, AReleaseWithin19UnitsOnBothAxesIsAClick) {
    struct Case {
        Vec2 release;
        bool click;
    } cases[] = {
        {{119, 280}, true},        // 19 right
        {{119.9f, 299.9f}, true},  // 19.9 and 19.9: whole units count
        {{120, 280}, false},       // 20 right
        {{81, 261}, true},         // 19 left and down
        {{100, 300}, false},       // 20 up
    };
    for (const Case& c : cases) {
        events.clear();
        // At the top the container sits at 300 - 500 = -200, so row 0 (450..500) shows at 250..300
        // and (100, 280) is on it.
        list->jumpToTop();
        press(100, 280);  // row 0
        EXPECT_EQ(list->getCurSelectedIndex(), 0);
        move(c.release.x, c.release.y);
        release(c.release.x, c.release.y);
        // Every case logs 0 and 1, and only a click adds 2.
        std::vector<int> expected{0, 1};
        if (c.click) expected.push_back(2);
        EXPECT_EQ(events, expected) << c.release.x << ", " << c.release.y;
    }
    press(100, 130);
    // (100, 130) is 330 in the container, which falls in row 3's span of 300..350.
    EXPECT_EQ(list->getCurSelectedIndex(), 3);
}

TEST_F(ListViewTest, RemovingItemsClearsTheSelection) {
    press(100, 280);
    // Removing an item resets the selection to -1 even though the list still has 9 items.
    list->removeItem(0);
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
    EXPECT_EQ(list->getItems().size(), 9u);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildrenCount(), 0);
}

// A row that counts the visits it gets.
struct CountingRow : Layout {
    static CountingRow* create() { return createAndInit<CountingRow>(); }
    // Counts each visit, then calls the Layout version so the row still draws.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        ++visits;
        Layout::visit(renderer, parentTransform, parentFlags);
    }
    int visits = 0;
};

TEST_F(WidgetTest, ScrollingListsVisitOnlyTheRowsInView) {
    for (auto direction : {ScrollView::Direction::VERTICAL, ScrollView::Direction::HORIZONTAL}) {
        ListView* list = ListView::create();
        list->setDirection(direction);
        list->setContentSize(Size(100, 100));
        scene->addChild(list);
        std::vector<CountingRow*> rows;
        for (int i = 0; i < 100; ++i) {
            rows.push_back(CountingRow::create());
            // Rows of 30 in a 100-unit view: rows 0..3 cover 0..120, so the fourth row shows only
            // in part.
            rows.back()->setContentSize(Size(30, 30));
            list->pushBackCustomItem(rows.back());
        }
        // One frame visits each row in view once.
        frame();
        // 100 units show rows 0 to 3 (the fourth in part).
        for (int i = 0; i < 100; ++i) EXPECT_EQ(rows[i]->visits, i < 4 ? 1 : 0) << "row " << i;
        if (direction == ScrollView::Direction::VERTICAL) {
            list->jumpToBottom();
        } else {
            list->jumpToRight();
        }
        frame();
        // At the far end the view shows 2900..3000. Row 99 (2970..3000) gets its first visit
        // there, while row 95 (2850..2880) stays out of view and has never been visited.
        EXPECT_EQ(rows[99]->visits, 1);
        EXPECT_EQ(rows[95]->visits, 0);
        // The list is removed so that it is not drawn while the other direction is tested.
        list->removeFromParent();
    }
}

TEST_F(WidgetTest, InertNodesEnterAndLeaveTheTreeAndIgnoreActions) {
    Node* node = Node::create();
    node->makeInert();
    scene->addChild(node);
    // The inert node refuses actions: runAction gives nullptr.
    EXPECT_EQ(node->runAction(DelayTime::create(1)), nullptr);
    node->scheduleOnce([](float) {}, 1, "never");
    // Scheduling on it has no effect either.
    EXPECT_FALSE(node->isScheduled("never"));
    node->removeFromParent();
}

}  // namespace
