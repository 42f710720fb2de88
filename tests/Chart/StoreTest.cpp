/*
 * Exercises the record stores behind DBManager and the UnqDB key-value store that getStore hands
 * out. DBManager::put serializes a protobuf record under a string key, and get parses it back.
 * UnqDB keeps raw byte values in an SQLite file with a kv table. The tests cover index checks,
 * removal through all-default records, unparsable values, empty values, iteration, batched
 * transactions, foreign files and use from several threads.
 */
#include "DBManager.h"
#include "TestEnvironment.h"
#include "db.pb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The stores live in the test's writable folder; each test uses keys of its own.
UnqDB* chartStore() { return DBManager::getInstance()->getStore(DBManager::Chart); }

}  // namespace

TEST(DBManager, StoreIndexOutOfRange) {
    // An index past the end and a negative index both give nullptr instead of a store.
    EXPECT_EQ(DBManager::getInstance()->getStore(4), nullptr);
    EXPECT_EQ(DBManager::getInstance()->getStore(-1), nullptr);
}

TEST(DBManager, PutAndGetRecords) {
    DBManager* db = DBManager::getInstance();
    vtproto::ChartRecord record;
    record.set_version("Hard");
    record.set_notes(1234);
    ASSERT_TRUE(db->put(DBManager::Chart, "put-get", record));
    vtproto::ChartRecord back;
    ASSERT_TRUE(db->get(DBManager::Chart, "put-get", back));
    EXPECT_EQ(back.version(), "Hard");
    EXPECT_EQ(back.notes(), 1234u);

    // An all-default record removes the key.
    EXPECT_TRUE(db->put(DBManager::Chart, "put-get", vtproto::ChartRecord()));
    // After that removal get fails, and an empty key is never found.
    EXPECT_FALSE(db->get(DBManager::Chart, "put-get", back));
    EXPECT_FALSE(db->get(DBManager::Chart, "", back));
}

TEST(DBManager, ValuesKeepTheirExactSize) {
    DBManager* db = DBManager::getInstance();
    vtproto::ChartRecord big;
    big.set_version("0123456789");
    vtproto::ChartRecord small;
    small.set_subcount(3);
    db->put(DBManager::Chart, "size-a", big);
    db->put(DBManager::Chart, "size-b", small);
    // A 3-byte record written after a 10-character one comes back at exactly 3 bytes, with nothing
    // left over from the longer value.
    EXPECT_EQ(chartStore()->fetch("size-b").size(), 3u);
}

TEST(DBManager, UnparsableValueCountsAsMissing) {
    // These bytes do not parse as a ChartRecord, so get reports false, just as for a key that was
    // never stored.
    chartStore()->store("bad-record", "\xFF\xFF\xFF", 3);
    vtproto::ChartRecord record;
    EXPECT_FALSE(DBManager::getInstance()->get(DBManager::Chart, "bad-record", record));
}

TEST(UnqDB, EmptyValuesAndMissingKeysLookTheSame) {
    UnqDB* store = chartStore();
    // A zero length stores the whole C string, as "abc" shows. fetch returns an empty string both
    // for an empty value and for an unknown key, so the two cannot be told apart.
    EXPECT_EQ(store->store("empty", "", 0), 0);
    EXPECT_TRUE(store->fetch("empty").empty());
    EXPECT_TRUE(store->fetch("never-stored").empty());
    EXPECT_EQ(store->store("text", "abc", 0), 0);
    EXPECT_EQ(store->fetch("text"), "abc");
    EXPECT_EQ(store->remove("text"), 0);
    EXPECT_TRUE(store->fetch("text").empty());
}

TEST(UnqDB, ForEachOnEmptyStoreNeverCalls) {
    std::string folder = testenv::freshFolder("foreach");
    UnqDB store(folder + "empty.bin");
    ASSERT_TRUE(store.isOpen());
    int calls = 0;
    // The callback gets each value's bytes and length and returns true to go on; with the values
    // "1" and "22" the lengths add up to 3.
    store.forEach([&](const char*, int) { return ++calls, true; });
    EXPECT_EQ(calls, 0);
    store.store("a", "1", 0);
    store.store("b", "22", 0);
    int total = 0;
    store.forEach([&](const char*, int length) { return total += length, true; });
    EXPECT_EQ(total, 3);
}

TEST(UnqDB, BatchIsOneTransaction) {
    std::string path = testenv::freshFolder("batch") + "batch.bin";
    UnqDB store(path);
    // beginBatch holds the following writes in one open transaction until commit.
    store.beginBatch();
    store.store("k1", "v1", 0);
    store.store("k2", "v2", 0);
    // Another connection sees nothing before the commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    auto count = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM kv", -1, &st, nullptr);
        // -1 marks a failed query, so it cannot be mistaken for an empty table.
        int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    EXPECT_EQ(count(), 0);
    store.commit();
    EXPECT_EQ(count(), 2);
    sqlite3_close(other);
}

TEST(UnqDB, FileOfAnotherKindIsNotUsed) {
    std::string path = testenv::freshFolder("foreign") + "chart.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "this is not an sqlite database, but some other program's file";
    }
    // The file does not open as a database: reads give empty results, store still returns 0, and
    // the file's text is left as it was.
    UnqDB store(path);
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.fetch("x").empty());
    EXPECT_EQ(store.store("x", "y", 0), 0);
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.rfind("this is not", 0), 0u);
}

TEST(DBManager, ThreadsShareTheStoresSafely) {
    DBManager* db = DBManager::getInstance();
    std::vector<std::thread> threads;
    // Four threads each write 200 records over ten keys of their own and read each one back. A
    // read that returns any character other than 'x' would show a damaged value.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([db, t] {
            for (int i = 0; i < 200; ++i) {
                vtproto::ChartRecord record;
                // Lengths run from 1 to 300; for t = 0 and i = 199 the length is 1 + 1393 % 300 =
                // 194.
                record.set_version(std::string(static_cast<size_t>(1 + (i * 7 + t) % 300), 'x'));
                record.set_notes(static_cast<uint32_t>(i));
                std::string key = "thread-" + std::to_string(t) + "-" + std::to_string(i % 10);
                db->put(DBManager::Chart, key, record);
                vtproto::ChartRecord back;
                if (db->get(DBManager::Chart, key, back))
                    ASSERT_EQ(back.version().find_first_not_of('x'), std::string::npos);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    vtproto::ChartRecord last;
    // Thread 0's last write to key thread-0-9 is at i = 199, since 199 % 10 = 9, so notes must be
    // 199.
    ASSERT_TRUE(db->get(DBManager::Chart, "thread-0-9", last));
    EXPECT_EQ(last.notes(), 199u);
}
