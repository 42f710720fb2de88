/*
 * Tests BindingManager, a singleton holding rows of key bindings that it loads from the shared
 * configuration document and stores back under keyFor<row> members. Each test loads or creates the
 * configuration through ConfigFixture and then works with the rows. Rows have per-row sizes given
 * by rowSize, and out-of-range rows or indexes are ignored. The bindings go into the file only
 * when the configuration itself saves or is released.
 */
#include "BindingManager.h"

#include "ConfigDocument.h"
#include "ConfigTestSupport.h"

#include <rapidjson/document.h>

namespace {

class BindingManagerTest : public ConfigFixture {
protected:
    // The bindings are released first, while the configuration they store into is still alive; the
    // fixture's TearDown then releases the configuration, which writes the file.
    void TearDown() override {
        BindingManager::destroyInstance();
        ConfigFixture::TearDown();
    }
};

TEST_F(BindingManagerTest, RowsLoadOnlyFromArraysLongEnough) {
    std::string row9 = "[1,2,3,4,5,6,7,8,\"x\",10,11,12,13,14,15,16,17,18]";
    // Row 0 is too short and stays zeroed, row 1 has enough entries, and row 2 is not an array at
    // all. Row 9 is long enough but holds a string at index 8.
    load(R"({"keyFor0": [1, 2, 3], "keyFor1": [1, 2, 3, 4, 5, 6], "keyFor2": "abc", "keyFor9": )" + row9 + "}");
    BindingManager* bindings = BindingManager::getInstance();
    EXPECT_FALSE(bindings->isRowComplete(0));
    EXPECT_EQ(bindings->getRow(0)[0], 0);
    EXPECT_TRUE(bindings->isRowComplete(1));
    EXPECT_EQ(bindings->getRow(1)[4], 5);
    EXPECT_FALSE(bindings->isRowComplete(2));
    // The string entry reads as zero while the rest of row 9 still loads, and that zero leaves row
    // 9 incomplete.
    EXPECT_EQ(bindings->getRow(9)[8], 0);
    EXPECT_EQ(bindings->getRow(9)[17], 18);
    EXPECT_FALSE(bindings->isRowComplete(9));
}

TEST_F(BindingManagerTest, SaveWritesRowsAtTheirSizeWithTheNextConfigurationSave) {
    load(R"({"keyFor0": [1, 2, 3, 4, 5]})");
    BindingManager* bindings = BindingManager::getInstance();
    bindings->setKey(12, 15, 300);
    // save only hands the rows to the configuration document; nothing reaches the disk until the
    // configuration saves, as the next check shows.
    bindings->save();
    EXPECT_EQ(readConfig().find("keyFor12"), std::string::npos);  // still the old file
    GlobalConfigBase::getInstance()->save(false);
    rapidjson::Document d;
    d.Parse(readConfig().c_str());
    ASSERT_TRUE(d["keyFor0"].IsArray());
    // Row 0 was loaded with five entries but is written back at its row size of four, which drops
    // the extra entry.
    EXPECT_EQ(d["keyFor0"].Size(), 4u);
    EXPECT_EQ(d["keyFor0"][3].GetInt(), 4);
    // Every row appears in the file with exactly rowSize entries, including rows that were never
    // loaded.
    for (int row = 0; row < BindingManager::kRowCount; ++row) {
        std::string name = "keyFor" + std::to_string(row);
        ASSERT_TRUE(d.HasMember(name.c_str())) << name;
        EXPECT_EQ(static_cast<int>(d[name.c_str()].Size()), BindingManager::rowSize(row));
    }
    EXPECT_EQ(d["keyFor12"][15].GetInt(), 300);
}

TEST_F(BindingManagerTest, ReleaseHandsTheRowsToTheFinalConfigurationWrite) {
    // The configuration is created first so the bindings can attach to it. Releasing the bindings
    // and then the configuration must still carry the new key into the final write.
    GlobalConfigBase::getInstance();
    BindingManager::getInstance()->setKey(13, 0, 42);
    BindingManager::destroyInstance();
    GlobalConfigBase::destroyInstance();
    rapidjson::Document d;
    d.Parse(readConfig().c_str());
    EXPECT_EQ(d["keyFor13"][0].GetInt(), 42);
}

TEST_F(BindingManagerTest, OutOfRangeRowsAndIndexesChangeNothing) {
    GlobalConfigBase::getInstance();
    BindingManager* bindings = BindingManager::getInstance();
    // Row 0 has four slots (the save test writes it at size 4), so index 4 is past its end and -1
    // is negative. Row 15 is past the last row, and the unsigned cast of -1 is a huge row number;
    // none of these may change anything.
    bindings->setKey(0, 4, 9);
    bindings->setKey(0, -1, 9);
    bindings->setKey(15, 0, 9);
    bindings->setKey(static_cast<unsigned>(-1), 0, 9);
    EXPECT_FALSE(bindings->containsKey(0, 9));
    EXPECT_EQ(bindings->getRow(15), nullptr);
    EXPECT_FALSE(bindings->containsKey(15, 0));
    EXPECT_FALSE(bindings->isRowComplete(15));
    // Clearing an out-of-range row is a no-op.
    bindings->clearRow(15);
}

TEST_F(BindingManagerTest, ContainsClearAndComplete) {
    GlobalConfigBase::getInstance();
    BindingManager* bindings = BindingManager::getInstance();
    // A fresh row holds zeros, so it already contains key 0; three nonzero keys then complete row
    // 10.
    EXPECT_TRUE(bindings->containsKey(10, 0));
    for (int i = 0; i < 3; ++i) bindings->setKey(10, i, 100 + i);
    EXPECT_TRUE(bindings->isRowComplete(10));
    EXPECT_FALSE(bindings->containsKey(10, 0));
    EXPECT_TRUE(bindings->containsKey(10, 102));
    bindings->setKey(11, 0, 5);
    // clearRow zeroes only row 10; row 11 keeps its key until clearAll.
    bindings->clearRow(10);
    EXPECT_FALSE(bindings->isRowComplete(10));
    EXPECT_EQ(bindings->getRow(11)[0], 5);
    bindings->clearAll();
    EXPECT_EQ(bindings->getRow(11)[0], 0);
}

}  // namespace
