/*
 * Tests SortChoice and ModChoice, which both store the user's choices in GlobalConfigBase. The
 * ConfigRestore fixture saves sortMode and userMods under configMutex before each test and writes
 * them back afterwards, so no test leaks its settings into another. It also destroys the chart
 * manager that SortChoice::choose reaches. SortChoice maps stored sort modes to menu entries and
 * back, and ModChoice decides which mod rows are open for the play mode and toggles mods that
 * exclude one another.
 */
#include "ChartManager.h"
#include "GlobalConfigBase.h"
#include "HubTestSupport.h"
#include "ModChoice.h"
#include "PlayInfo.h"
#include "SongSelection.h"
#include "SortChoice.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

class ConfigRestore : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        _sortMode = GlobalConfigBase::getInstance()->sortMode;
        _mods = GlobalConfigBase::getInstance()->userMods;
    }
    void TearDown() override {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->sortMode = _sortMode;
        GlobalConfigBase::getInstance()->userMods = _mods;
        // SortChoice::choose applies the sort mode to the library, so the manager it created is
        // destroyed here.
        ChartManagerImpl::destroyInstance();
    }

    // Reads go through the same lock that the fixture and the code under test use for writes.
    static int storedSortMode() {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        return GlobalConfigBase::getInstance()->sortMode;
    }
    static int storedMods() {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        return GlobalConfigBase::getInstance()->userMods;
    }

private:
    int _sortMode = 0;
    int _mods = 0;
};

using SortChoiceTest = ConfigRestore;
using ModChoiceTest = ConfigRestore;

// Stored modes 1, 2 and 3 map to entries 1, 3 and 2, while 0 and values outside the table, such as
// 77, fall back to entry 0.
TEST_F(SortChoiceTest, StoredModeHighlightsItsEntry) {
    EXPECT_EQ(SortChoice::entryFor(0x80000004u), 0u);
    EXPECT_EQ(SortChoice::entryFor(1), 1u);
    EXPECT_EQ(SortChoice::entryFor(2), 3u);
    EXPECT_EQ(SortChoice::entryFor(3), 2u);
    EXPECT_EQ(SortChoice::entryFor(0), 0u);
    EXPECT_EQ(SortChoice::entryFor(77), 0u);
}

// choose(current, chosen) returns false when the entry stays the same. Entry 3 stores sort mode 2,
// the reverse of entryFor(2) == 3, and the library's sort mode follows; choosing entry 4 from
// entry 3 also returns false.
TEST_F(SortChoiceTest, ChoosingStoresAndAppliesTheModeOnce) {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->sortMode = 1;
    }
    EXPECT_FALSE(SortChoice::choose(1, 1));
    EXPECT_EQ(storedSortMode(), 1);

    EXPECT_TRUE(SortChoice::choose(1, 3));
    EXPECT_EQ(storedSortMode(), 2);
    ChartManager library;
    EXPECT_EQ(library->getSortMode(), 2u);
    EXPECT_FALSE(SortChoice::choose(3, 4));
}

// openRows also clears the mods of closed rows from info->mods, which is why Const and Origin are
// checked after the call while Hide always stays.
TEST_F(ModChoiceTest, ClosedRowsFollowThePlayMode) {
    struct Case {
        int mode;
        bool constOpen;
        bool originOpen;
    } const cases[] = {
        {kModeCatch, false, false},
        {kModePad, false, true},
        {kModeDJ, true, true},
        {kModeKey, true, false},
    };
    SongSelection selection;
    for (const Case& c : cases) {
        selection.info->mode = c.mode;
        selection.info->mods = kModConst | kModOrigin | kModHide;
        const auto open = ModChoice::openRows(selection);
        for (size_t i = 0; i < ModChoice::kRows; ++i) {
            const int32_t bit = ModChoice::kRowOrder[i].bit;
            const bool expected = bit == kModConst ? c.constOpen : bit == kModOrigin ? c.originOpen : true;
            EXPECT_EQ(open[i], expected) << "mode " << c.mode << " bit " << bit;
        }
        EXPECT_EQ((selection.info->mods & kModConst) != 0, c.constOpen) << "mode " << c.mode;
        EXPECT_EQ((selection.info->mods & kModOrigin) != 0, c.originOpen) << "mode " << c.mode;
        EXPECT_TRUE(selection.info->mods & kModHide);
    }
}

// Luck and Flip exclude each other, as do Dash and Slow: switching one on clears its partner and
// reports it in t.cleared. Each applied toggle is written to userMods at once, and toggling a mod
// that is already on switches it off.
TEST_F(ModChoiceTest, ExclusiveGroupsSwitchPartnersOffAndEveryToggleIsStored) {
    SongSelection selection;
    selection.info->mode = kModeKey;
    selection.info->mods = 0;

    ModChoice::Toggle t = ModChoice::toggle(selection, kModLuck);
    EXPECT_TRUE(t.applied && t.selected);
    t = ModChoice::toggle(selection, kModFlip);
    EXPECT_TRUE(t.cleared & kModLuck);
    EXPECT_EQ(selection.info->mods, kModFlip);

    ModChoice::toggle(selection, kModDash);
    t = ModChoice::toggle(selection, kModSlow);
    EXPECT_TRUE(t.cleared & kModDash);
    EXPECT_EQ(selection.info->mods, kModFlip | kModSlow);
    EXPECT_EQ(storedMods(), kModFlip | kModSlow);

    t = ModChoice::toggle(selection, kModFlip);
    EXPECT_TRUE(t.applied);
    EXPECT_FALSE(t.selected);
    EXPECT_EQ(storedMods(), kModSlow);

    // A closed mod cannot be switched on.
    t = ModChoice::toggle(selection, kModOrigin);
    EXPECT_FALSE(t.applied);
    EXPECT_EQ(selection.info->mods, kModSlow);
    EXPECT_EQ(storedMods(), kModSlow);
}

// Each row's bit must equal 1 << bitNumber, and no bit may appear twice. Together the rows must
// cover bits 0 to 8, which gives 0x1ff.
TEST_F(ModChoiceTest, RowsCoverEveryModOnce) {
    int32_t all = 0;
    for (const ModChoice::Row& row : ModChoice::kRowOrder) {
        EXPECT_EQ(row.bit, 1 << row.bitNumber);
        EXPECT_EQ(all & row.bit, 0);
        all |= row.bit;
    }
    EXPECT_EQ(all, 0x1ff);
}

}  // namespace
