// The key-binding overlays driven by key codes (and, for catch, mouse
// buttons) on a headless director, with the binding rows in a fresh
// configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AudioEngine.h"
#include "BindingManager.h"
#include "CatchBindMask.h"
#include "DJBindMask.h"
#include "GlobalConfigBase.h"
#include "HeadlessDirector.h"
#include "KeyBindOverlay.h"
#include "ManualDevice.h"
#include "PadBindMask.h"
#include "PlayInfo.h"
#include "SampleManager.h"
#include "StepBindMask.h"
#include "TaikoBindMask.h"
#include "TestEnvironment.h"

using namespace cocos2d;

namespace {

// Its value is 6, as the "down 6" seen by the screen behind in the keyboard-listener test shows.
constexpr int kEscape = KeyBindMask::kEscapeCode;

// Runs every overlay on a headless director with a scene already running. Each test gets its own
// VIRETA_HOME, named after the test, so the bindings start from a fresh configuration.
class KeyBindMaskTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        // An unset variable is saved as an empty string.
        _oldHome = std::getenv("VIRETA_HOME") ? std::getenv("VIRETA_HOME") : "";
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        setenv("VIRETA_HOME", testenv::freshFolder("keybind-" + name).c_str(), 1);
        // Audio goes to a manual device, so no sound hardware is needed.
        AudioEngine::setOutputDevice(std::make_unique<sound::ManualDevice>());
        scene = Scene::create();
        run(scene);
    }

    void TearDown() override {
        HeadlessDirector::TearDown();
        // The singletons are destroyed so that the next test creates them again under its own
        // folder; the old home is restored only after that.
        BindingManager::destroyInstance();
        SampleManager::destroyInstance();
        AudioEngine::destroyInstance();
        GlobalConfigBase::destroyInstance();
        setenv("VIRETA_HOME", _oldHome.c_str(), 1);
    }

    // Opens the overlay of the mode as the play stage does and counts its closings.
    KeyBindMask* open(int mode, int row, int keyCount) {
        KeyBindMask* mask = createKeyBindOverlay(mode, row, keyCount);
        // Each closing adds its code, and the tests expect exactly one closing with code 0 once a
        // row is complete.
        mask->_onClose = [this](int code) { closings.push_back(code); };
        scene->addChild(mask);
        return mask;
    }

    // Presses each code in turn; false when one of them was not consumed.
    static bool pressAll(KeyBindMask* mask, const std::vector<int>& codes) {
        bool consumed = true;
        // consumed is on the right of &&, so every code is still pressed after one was not
        // consumed.
        for (int code : codes) consumed = mask->onKey(code, false) && consumed;
        return consumed;
    }

    static std::vector<int> row(int index) {
        BindingManager* bindings = BindingManager::getInstance();
        const int* codes = bindings->getRow(index);
        // A row holds rowSize(index) codes, and places that are not bound read as 0.
        return std::vector<int>(codes, codes + BindingManager::rowSize(index));
    }

    Scene* scene = nullptr;
    std::vector<int> closings;

private:
    std::string _oldHome;
};

TEST_F(KeyBindMaskTest, KeyRowTakesKeysLeftToRightThenSavesAndClosesOnce) {
    KeyBindMask* mask = open(kModeKey, 3, 7);
    ASSERT_EQ(mask->keySprites().size(), 7u);
    EXPECT_TRUE(mask->isHighlighted(0));
    EXPECT_TRUE(pressAll(mask, {124, 125, 126}));
    EXPECT_EQ(mask->index(), 3);
    EXPECT_FALSE(mask->isHighlighted(2));
    EXPECT_TRUE(mask->isHighlighted(3));
    EXPECT_TRUE(closings.empty());
    // The overlay removes itself from the scene when it completes, so this reference keeps it
    // alive for the checks after completion; release balances it.
    mask->retain();
    EXPECT_TRUE(pressAll(mask, {127, 128, 129, 130}));
    EXPECT_EQ(row(3), (std::vector<int>{124, 125, 126, 127, 128, 129, 130}));
    EXPECT_EQ(closings, std::vector<int>{0});
    EXPECT_EQ(mask->getParent(), nullptr) << "the overlay removes itself";
    EXPECT_FALSE(mask->onKey(131, false)) << "a key after completion passes on";
    EXPECT_EQ(closings.size(), 1u);
    EXPECT_EQ(row(3)[0], 124);
    mask->release();
}

TEST_F(KeyBindMaskTest, RepeatsCodesAlreadyInTheRowAndCodeZeroAreIgnored) {
    KeyBindMask* mask = open(kModeKey, 0, 4);
    struct Case {
        const char* what;
        int code;
        bool repeat;
        bool consumed;
    };
    // Place 0 now holds 124 and the cursor is on place 1 for each case below.
    ASSERT_TRUE(mask->onKey(124, false));
    // An auto-repeat is not consumed, while a code already in the row and code 0 are consumed
    // without storing anything or moving the cursor.
    for (const Case& c : {Case{"auto-repeat", 140, true, false}, Case{"code already in the row", 124, false, true},
                          Case{"no key code", 0, false, true}}) {
        EXPECT_EQ(mask->onKey(c.code, c.repeat), c.consumed) << c.what;
        EXPECT_EQ(mask->index(), 1) << c.what;
        EXPECT_TRUE(mask->isHighlighted(1)) << c.what;
    }
    EXPECT_EQ(row(0), (std::vector<int>{124, 0, 0, 0}));
}

TEST_F(KeyBindMaskTest, EscapePassesBeforeTheFirstKeyAndRestartsAfterIt) {
    KeyBindMask* mask = open(kModeKey, 1, 5);
    // Before any key is taken, Escape is left for the screen behind.
    EXPECT_FALSE(mask->onKey(kEscape, false)) << "reaches the screen behind";
    ASSERT_TRUE(pressAll(mask, {124, 125}));
    // After keys are taken, Escape is consumed, moves the cursor back to 0 and empties the row, so
    // 124 and 125 are accepted again.
    EXPECT_TRUE(mask->onKey(kEscape, false));
    EXPECT_EQ(mask->index(), 0);
    EXPECT_TRUE(mask->isHighlighted(0));
    EXPECT_FALSE(mask->isHighlighted(2));
    EXPECT_EQ(row(1), std::vector<int>(5, 0));
    EXPECT_TRUE(pressAll(mask, {124, 125, 126, 127, 128})) << "the keys of the emptied row count again";
    EXPECT_EQ(closings, std::vector<int>{0});
}

TEST_F(KeyBindMaskTest, OpeningEmptiesTheRowUntilItIsComplete) {
    BindingManager* bindings = BindingManager::getInstance();
    // All four taiko places are bound before opening, so the check below shows that opening
    // empties a complete row.
    for (int i = 0; i < 4; ++i) bindings->setKey(13, i, 70 + i);
    ASSERT_TRUE(bindings->isRowComplete(13));
    open(kModeTaiko, 13, 0);
    EXPECT_EQ(row(13), std::vector<int>(4, 0));
    EXPECT_FALSE(bindings->isRowComplete(13));
}

TEST_F(KeyBindMaskTest, KeyboardListenerTakesPressesAndEveryReleaseBeforeTheScreenBehind) {
    std::vector<std::string> behind;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode key, Event*) {
        behind.push_back("down " + std::to_string(static_cast<int>(key)));
    };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode key, Event*) {
        behind.push_back("up " + std::to_string(static_cast<int>(key)));
    };
    // This listener plays the role of the screen behind and records whatever the overlay lets
    // pass.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    KeyBindMask* mask = open(kModeKey, 2, 6);
    auto send = [&](int code, bool pressed, bool repeat = false) {
        EventKeyboard event(static_cast<EventKeyboard::KeyCode>(code), pressed);
        event._isRepeat = repeat;
        director->getEventDispatcher()->dispatchEvent(&event);
    };
    send(kEscape, true);
    send(124, true);
    send(124, true, true);
    send(124, false);
    // Escape before the first key and the auto-repeat reach the listener. The fresh press of 124
    // is taken, and its release is held back as well.
    EXPECT_EQ(behind, (std::vector<std::string>{"down 6", "down 124"})) << "Escape at the start and repeats pass";
    EXPECT_EQ(mask->index(), 1);
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(KeyBindMaskTest, DJRowTakesBothTurntableKeysThenTheKeys) {
    // Six lanes: row 7 has the turntable at place 0 and again at place 6.
    auto* mask = static_cast<DJBindMask*>(open(kModeDJ, 7, 6));
    ASSERT_EQ(mask->keySprites().size(), 6u);
    EXPECT_TRUE(mask->onKey(40, false));
    EXPECT_TRUE(mask->isAskingSecondTurntableKey());
    EXPECT_FALSE(mask->isHighlighted(0));
    // Pressing the same turntable key again is consumed but leaves the overlay still asking for
    // the second one.
    EXPECT_TRUE(mask->onKey(40, false)) << "the first turntable key is already in the row";
    EXPECT_TRUE(mask->isAskingSecondTurntableKey());
    EXPECT_TRUE(mask->onKey(kEscape, false)) << "Escape with the label shown restarts";
    EXPECT_FALSE(mask->isAskingSecondTurntableKey());
    EXPECT_TRUE(mask->isHighlighted(0));
    EXPECT_EQ(row(7), std::vector<int>(7, 0));

    ASSERT_TRUE(pressAll(mask, {40, 41}));
    EXPECT_FALSE(mask->isAskingSecondTurntableKey());
    EXPECT_EQ(mask->index(), 1);
    EXPECT_TRUE(mask->isHighlighted(1));
    ASSERT_TRUE(pressAll(mask, {51, 52, 53, 54, 55}));
    EXPECT_EQ(row(7), (std::vector<int>{40, 51, 52, 53, 54, 55, 41}));
    EXPECT_EQ(closings, std::vector<int>{0});
}

TEST_F(KeyBindMaskTest, StepRowAsksForThirteenArrowsAndLeavesTheOtherPlacesEmpty) {
    KeyBindMask* mask = open(kModeStep, 9, 10);
    // Of the 18 places in the row, only these 13 get a sprite and are asked. The cursor jumps over
    // the rest, so after place 3 it goes to place 5.
    const std::vector<int> asked = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 14, 16};
    for (int place = 0; place < StepBindMask::kPlaces; ++place) {
        const bool used = std::find(asked.begin(), asked.end(), place) != asked.end();
        EXPECT_EQ(mask->keySprites()[place] != nullptr, used) << place;
    }
    std::vector<int> codes;
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(mask->index(), asked[i]);
        codes.push_back(60 + static_cast<int>(i));
        ASSERT_TRUE(mask->onKey(codes.back(), false));
    }
    // The codes 60, 61 and so on land at the asked places, and every other place stays 0.
    std::vector<int> expected(18, 0);
    for (size_t i = 0; i < asked.size(); ++i) expected[asked[i]] = codes[i];
    EXPECT_EQ(row(9), expected);
    EXPECT_EQ(closings, std::vector<int>{0});
}

TEST_F(KeyBindMaskTest, CatchRowTakesTheLeftAndRightMouseButtonsButNotTheMiddleOne) {
    auto* mask = static_cast<CatchBindMask*>(open(kModeCatch, 10, 0));
    // The middle button is not consumed and leaves the cursor at place 0.
    EXPECT_FALSE(mask->onMouseButton(2)) << "the middle button is not taken";
    EXPECT_EQ(mask->index(), 0);
    EXPECT_TRUE(mask->onMouseButton(0));
    EXPECT_TRUE(mask->isHighlighted(1));
    // The place being asked is tinted, and place 0, now filled, goes back to white.
    EXPECT_EQ(mask->keySprites()[1]->getColor(), Color3B(239, 102, 102));
    EXPECT_EQ(mask->keySprites()[0]->getColor(), Color3B::WHITE);
    EXPECT_TRUE(mask->onMouseButton(0)) << "already in the row";
    EXPECT_EQ(mask->index(), 1);
    EXPECT_TRUE(mask->onMouseButton(1));
    EXPECT_TRUE(mask->onKey(59, false));
    // The left and right buttons are stored as their KeyBindMask codes, followed by the key 59,
    // completing the three places.
    EXPECT_EQ(row(10), (std::vector<int>{KeyBindMask::kLeftMouseCode, KeyBindMask::kRightMouseCode, 59}));
    EXPECT_EQ(closings, std::vector<int>{0});
}

TEST_F(KeyBindMaskTest, PadAndTaikoRowsFillInPlaceOrder) {
    struct Case {
        int mode, row, places;
    };
    // Row 12 of the pad has 16 places and row 13 of taiko has 4; keyCount is 0, so the row's own
    // size sets the number of places.
    for (const Case& c : {Case{kModePad, 12, 16}, Case{kModeTaiko, 13, 4}}) {
        // The closings are cleared so that each case must close exactly once on its own.
        closings.clear();
        KeyBindMask* mask = open(c.mode, c.row, 0);
        ASSERT_EQ(static_cast<int>(mask->keySprites().size()), c.places);
        std::vector<int> codes;
        for (int place = 0; place < c.places; ++place) {
            for (int other = 0; other < c.places; ++other)
                EXPECT_EQ(mask->isHighlighted(other), other == place) << c.mode << " place " << place;
            if (c.mode == kModeTaiko) EXPECT_TRUE(mask->keySprites()[place]->isVisible());
            codes.push_back(100 + place);
            ASSERT_TRUE(mask->onKey(codes.back(), false));
        }
        EXPECT_EQ(row(c.row), codes);
        EXPECT_EQ(closings, std::vector<int>{0}) << c.mode;
    }
}

}  // namespace
