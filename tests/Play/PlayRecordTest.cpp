/*
 * Checks that PlayRecord writes and reads back its binary body. The body is a 4-byte version, a
 * 4-byte cell count, a 1-byte mode and, for the newer version, an 8-byte seed, followed by the
 * cells. The helpers fill a record through obtainCell and push, serialize it into a string through
 * BinaryStream, and read a string back with the play mode the caller expects. Later tests cover
 * damaged or truncated bodies, which must leave the record empty with mode kModeNone and its old
 * seed. They also cover reuse of recycled cells and the rule that switching to a mode of another
 * kind drops the recorded cells.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "BinaryStream.h"
#include "PlayInfo.h"
#include "PlayRecord.h"

namespace {

using Cell = PlayRecord::RecordCellBase;
using KeyCell = PlayRecord::RecordCellKey;
using CatchCell = PlayRecord::RecordCellCatch;

void addKey(PlayRecord& record, int32_t time, int32_t type, uint8_t lane) {
    // obtainCell returns a base pointer, so this cast holds only while the record's mode is a key
    // kind, and every caller sets that first; the lane is stored in the flag byte.
    auto* cell = static_cast<KeyCell*>(record.obtainCell());
    cell->time = time;
    cell->type = type;
    cell->flag = lane;
    record.push(cell);
}

void addCatch(PlayRecord& record, int32_t time, int32_t type, float position, bool dash) {
    // Same as addKey but for catch modes; the dash state goes into the flag, which a read refuses
    // unless its byte is 0 or 1.
    auto* cell = static_cast<CatchCell*>(record.obtainCell());
    cell->time = time;
    cell->type = type;
    cell->position = position;
    cell->flag = dash;
    record.push(cell);
}

std::string written(const PlayRecord& record) {
    std::ostringstream out;
    BinaryStream stream(nullptr, &out);
    record.write(stream);
    return out.str();
}

bool readBack(PlayRecord& record, const std::string& body, int32_t playMode) {
    std::istringstream in(body);
    BinaryStream stream(&in, nullptr);
    return record.read(stream, playMode);
}

// A body head as written by a given version.
std::string head(int32_t version, int32_t count, int8_t mode) {
    // Writes only the nine-byte head (4 + 4 + 1), so callers append zero bytes for the seed and
    // cells to shape each damaged body.
    std::ostringstream out;
    BinaryStream stream(nullptr, &out);
    stream.writeInt32(version);
    stream.writeInt32(count);
    stream.writeInt8(mode);
    return out.str();
}

TEST(PlayRecord, KeyRecordRoundTrips) {
    PlayRecord record;
    record.setMode(kModeKey);
    record.setSeed(1765500000);
    addKey(record, -2000, 1, 0);
    addKey(record, 15, 2, 6);
    addKey(record, 2147483647, 1, 255);
    std::string body = written(record);
    // 17 head bytes (4 + 4 + 1 + 8) plus 6 per key cell, 35 in all; the edge values, a negative
    // time, the largest int32 and lane 255, must all survive the round trip unchanged.
    EXPECT_EQ(body.size(), 4u + 4 + 1 + 8 + 3 * 6);

    PlayRecord copy;
    ASSERT_TRUE(readBack(copy, body, kModeKey));
    EXPECT_EQ(copy.getMode(), kModeKey);
    EXPECT_EQ(copy.getSeed(), 1765500000);
    ASSERT_EQ(copy.getCells().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* a = static_cast<KeyCell*>(record.getCells()[i]);
        // dynamic_cast checks that read created real key cells for a key mode, not merely cells
        // whose bytes happen to match.
        auto* b = dynamic_cast<KeyCell*>(copy.getCells()[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->time, b->time);
        EXPECT_EQ(a->type, b->type);
        EXPECT_EQ(a->flag, b->flag);
    }
}

TEST(PlayRecord, CatchRecordWritesTenBytesPerCell) {
    PlayRecord record;
    record.setMode(kModeCatch);
    addCatch(record, 100, 3, 256.5f, true);
    addCatch(record, 116, 0, 12.25f, false);
    std::string body = written(record);
    // 17 head bytes plus ten per catch cell, 37 bytes for these two.
    EXPECT_EQ(body.size(), 17u + 2 * 10);
    PlayRecord copy;
    ASSERT_TRUE(readBack(copy, body, kModeCatch));
    auto* first = dynamic_cast<CatchCell*>(copy.getCells()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position, 256.5f);
    EXPECT_TRUE(first->flag);
    EXPECT_EQ(first->type, 3);
    EXPECT_FALSE(static_cast<CatchCell*>(copy.getCells()[1])->flag);
}

TEST(PlayRecord, OldVersionHasNoSeed) {
    std::ostringstream out;
    BinaryStream stream(nullptr, &out);
    // A version numerically below the one the other tests write: its head has no seed, so the cell
    // follows the mode byte directly and the seed reads back as -1.
    stream.writeInt32(0x300ff);
    stream.writeInt32(1);
    stream.writeInt8(kModeKey);
    // One key cell: a 4-byte time, then the type and lane bytes, the same six bytes as in the
    // newer layout.
    stream.writeInt32(500);
    stream.writeUInt8(1);
    stream.writeUInt8(3);
    PlayRecord record;
    ASSERT_TRUE(readBack(record, out.str(), kModeKey));
    EXPECT_EQ(record.getSeed(), -1);
    ASSERT_EQ(record.getCells().size(), 1u);
    EXPECT_EQ(record.getCells()[0]->time, 500);
    EXPECT_EQ(static_cast<KeyCell*>(record.getCells()[0])->flag, 3);
}

// A replay of a play without input still needs its seed, and the fields the
// replay file keeps after the body must not lose their bytes to it.
TEST(PlayRecord, EmptyRecordReadsBackItsSeed) {
    PlayRecord record;
    record.setMode(kModeTaiko);
    record.setSeed(99);
    std::string body = written(record);
    // With no cells the body is exactly the 17-byte head, so the int32 appended after it must be
    // the next value the stream yields.
    EXPECT_EQ(body.size(), 17u);
    std::ostringstream next;
    BinaryStream(nullptr, &next).writeInt32(0x5eed);

    std::istringstream in(body + next.str());
    BinaryStream stream(&in, nullptr);
    PlayRecord fresh;
    ASSERT_TRUE(fresh.read(stream, kModeTaiko));
    EXPECT_EQ(fresh.getSeed(), 99);
    EXPECT_TRUE(fresh.getCells().empty());
    // Proves read consumed exactly the body and left the following field untouched.
    EXPECT_EQ(stream.readInt32(), 0x5eed);
}

TEST(PlayRecord, DamagedBodiesAreRefused) {
    PlayRecord good;
    good.setMode(kModeKey);
    for (int i = 0; i < 4; ++i) addKey(good, i * 100, 1, static_cast<uint8_t>(i));
    const std::string body = written(good);
    std::string badBool = [&] {
        PlayRecord c;
        c.setMode(kModeCatch);
        addCatch(c, 1, 1, 1, true);
        std::string s = written(c);
        // A catch body ends with its last cell's flag byte, so this corrupts the dash value of the
        // only cell.
        s.back() = 7;  // a bool byte other than 0 or 1
        return s;
    }();
    struct Case {
        const char* name;
        std::string data;
        int32_t playMode;
    };
    // Each body fails differently: a count the data cannot hold or a negative one, a mode that
    // differs from the expected play mode or is unknown, a body cut inside the cells, the seed or
    // the head, an empty string, version 0, and an out-of-range bool. The huge count carries only
    // 68 bytes against 0x7fffffff cells.
    const Case cases[] = {
        {"huge count", head(0x030407, 0x7fffffff, kModeKey) + std::string(8 + 60, '\0'), kModeKey},
        {"negative count", head(0x030407, -5, kModeKey) + std::string(8, '\0'), kModeKey},
        {"wrong mode", body, kModeCatch},
        {"unknown mode", head(0x030407, 1, 9) + std::string(8 + 6, '\0'), 9},
        {"negative mode", head(0x030407, 1, -1) + std::string(8 + 6, '\0'), -1},
        {"truncated cells", body.substr(0, body.size() - 3), kModeKey},
        {"truncated seed", body.substr(0, 12), kModeKey},
        {"truncated head", body.substr(0, 6), kModeKey},
        {"empty", std::string(), kModeKey},
        {"zero version", head(0, 1, kModeKey) + std::string(6, '\0'), kModeKey},
        {"bad catch flag", badBool, kModeCatch},
    };
    for (const Case& c : cases) {
        PlayRecord record;
        record.setMode(kModeKey);
        addKey(record, 1, 1, 1);
        record.setSeed(77);
        // The record starts with one cell, key mode and seed 77, so each failed read is seen to
        // clear the cells and mode yet keep the seed.
        EXPECT_FALSE(readBack(record, c.data, c.playMode)) << c.name;
        EXPECT_TRUE(record.getCells().empty()) << c.name;
        EXPECT_EQ(record.getMode(), kModeNone) << c.name;
        EXPECT_EQ(record.getSeed(), 77) << c.name;
    }
}

// A stream that cannot report positions: the cell loop itself must stop at the end.
class UnseekableBuffer : public std::stringbuf {
public:
    explicit UnseekableBuffer(const std::string& s) : std::stringbuf(s) {}

protected:
    // Every seek reports failure with -1, so the reader cannot learn how many bytes remain ahead
    // of the cells.
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
};

TEST(PlayRecord, HugeCountOnAnUnseekableStreamStopsAtTheEnd) {
    // 9 head bytes, 8 seed bytes and room for three 6-byte cells against a claimed count of
    // 0x7fffffff.
    UnseekableBuffer buffer(head(0x030407, 0x7fffffff, kModeKey) + std::string(8 + 6 * 3, '\0'));
    std::istream in(&buffer);
    BinaryStream stream(&in, nullptr);
    PlayRecord record;
    EXPECT_FALSE(record.read(stream, kModeKey));
    EXPECT_TRUE(record.getCells().empty());
}

TEST(PlayRecord, CellPoolIsLastInFirstOut) {
    PlayRecord record;
    record.setMode(kModeKey);
    record.reserve(2);
    // A negative count leaves the pool at two cells, as the third addKey below shows.
    record.reserve(-3);
    addKey(record, 1, 1, 1);
    addKey(record, 2, 1, 2);
    addKey(record, 3, 1, 3);  // a new cell: the pool of two is used up
    Cell* last = record.getCells().back();
    // All three cells go back to the pool; the last one pushed comes out first on the next
    // obtainCell.
    record.recycleAll();
    EXPECT_TRUE(record.getCells().empty());
    Cell* reused = record.obtainCell();
    EXPECT_EQ(reused, last);
    EXPECT_EQ(reused->time, 3);  // keeps its old values until set
    // Pushing the cell back hands it to the record again instead of leaving it outside both the
    // pool and the list.
    record.push(reused);
}

TEST(PlayRecord, CellsFollowTheModeKind) {
    PlayRecord record;
    EXPECT_EQ(record.getMode(), kModeNone);
    EXPECT_EQ(record.getSeed(), -1);
    record.setMode(kModeKey);
    record.reserve(1);
    // The pool still holds a key cell from the reserve, yet in catch mode obtainCell must hand out
    // a catch cell.
    record.setMode(kModeCatch);
    Cell* cell = record.obtainCell();
    EXPECT_NE(dynamic_cast<CatchCell*>(cell), nullptr);
    // The cell was never pushed, so the test owns it and deletes it.
    delete cell;
    record.stamp();
    // stamp replaces the default seed of -1; the test only bounds the new value from below.
    EXPECT_GT(record.getSeed(), 1700000000);
}

TEST(PlayRecord, ChangingTheKindDropsTheRecordedCells) {
    // Key cells written or reused as catch cells would be read past their end.
    PlayRecord record;
    record.setMode(kModeKey);
    addKey(record, 10, 1, 3);
    record.setMode(kModeStep);  // the same kind: the cells stay
    ASSERT_EQ(record.getCells().size(), 1u);
    // Catch is another kind, so the key cell is dropped rather than kept for later reuse as a
    // catch cell.
    record.setMode(kModeCatch);
    EXPECT_TRUE(record.getCells().empty());
    addCatch(record, 20, 1, 0.5f, true);
    record.recycleAll();
    Cell* reused = record.obtainCell();
    EXPECT_NE(dynamic_cast<CatchCell*>(reused), nullptr);
    record.push(reused);
    record.recycleAll();
    // After the last recycle no cells remain, so the body is just the 17-byte head.
    EXPECT_EQ(written(record).size(), 4u + 4 + 1 + 8);
}

}  // namespace
