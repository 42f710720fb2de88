/*
 * Checks the replay format that ReplayFile writes and reads. It pins a byte-exact layout for one
 * fixed header and key record, round-trips key and catch records, and maps a table of damaged
 * inputs to their read statuses. It also covers edge values and an older body without a seed. The
 * helpers write to and read from in-memory streams, and the offset constants trace where each
 * fixed field of sampleHeader lands, so tests can patch one field in place. The ReplaySave fixture
 * gives each test a private temporary folder for the save and load calls on disk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BinaryStream.h"
#include "GlobalConfigBase.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "ReplayFile.h"

namespace {

namespace fs = std::filesystem;
using KeyCell = PlayRecord::RecordCellKey;
using CatchCell = PlayRecord::RecordCellCatch;

// 32 characters, the length the reader accepts; the damaged-file table derives hashes of 31 and 33
// characters from it to show that both neighbours are refused.
const char* kHash = "0123456789abcdef0123456789abcdef";

// The text lengths here fix the offset constants below: giving the hash, version, title or artist
// another length shifts kScoreAt and every offset after it.
ReplayHeader sampleHeader(uint32_t mode = kModeKey) {
    ReplayHeader header;
    header.writerVersion = GlobalConfigBase::kHexVersion;
    header.chartHash = kHash;
    header.chartVersion = "Hard";
    header.title = "Sun";
    header.artist = "Moe";
    header.score = 987654;
    header.maxCombo = 321;
    header.best = 300;
    header.cool = 15;
    header.good = 4;
    header.miss = 2;
    header.mode = mode;
    header.mods = kModLuck | kModSlow;
    header.judgeLevel = 4;
    return header;
}

// Cell i gets time i*100-500, type 1 or 2 alternating and flag i mod 7, so cell 2 is time -300,
// type 1, flag 2; the seed is set so the body carries one.
void fillKeys(PlayRecord& record, int count) {
    record.setMode(kModeKey);
    record.setSeed(1765500000);
    for (int i = 0; i < count; ++i) {
        auto* cell = static_cast<KeyCell*>(record.obtainCell());
        cell->time = i * 100 - 500;
        cell->type = i % 2 + 1;
        cell->flag = static_cast<uint8_t>(i % 7);
        record.push(cell);
    }
}

std::string bytesOf(const ReplayHeader& header, const PlayRecord& record) {
    std::ostringstream out;
    ReplayFile::write(out, header, record);
    return out.str();
}

// Reading goes through a string stream, so tests can hand the reader empty, truncated or patched
// bytes without touching disk.
ReplayReadStatus readBytes(const std::string& bytes, ReplayHeader& header, PlayRecord& record) {
    std::istringstream in(bytes);
    return ReplayFile::read(in, header, record);
}

// Copies four raw bytes, so the value is read in the host's byte order and no unaligned load is
// made.
uint32_t u32At(const std::string& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Overwrites four bytes in place; the string's length is unchanged.
void putU32At(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

// Offsets of the fixed fields for sampleHeader: marks and texts with their
// 4-byte counts.
constexpr size_t kVersionAt = 18;
// A 4-byte count of 14 plus the 14 mark characters gives 18, and the 4-byte writer version after
// it puts the hash count at 22.
constexpr size_t kHashAt = kVersionAt + 4;
// Hash 4+32, "Hard" 4+4, "Sun" 4+3 and "Moe" 4+3 add 58 to 22, so the summary starts at 80.
constexpr size_t kScoreAt = kHashAt + 36 + 8 + 7 + 7;
// Six u32 summary fields (score, max combo, best, cool, good, miss) make 24 bytes, so mode is at
// 104, mods at 108 and judge level at 112.
constexpr size_t kModeAt = kScoreAt + 6 * 4;
constexpr size_t kModsAt = kModeAt + 4;
constexpr size_t kJudgeAt = kModsAt + 4;
constexpr size_t kDataMarkAt = kJudgeAt + 4;
// The data mark is a count of 7 plus "vr data", so the body starts at 116 + 11 = 127.
constexpr size_t kBodyAt = kDataMarkAt + 11;

TEST(ReplayFile, LayoutMatchesTheWorkedSizeFieldByField) {
    PlayRecord record;
    fillKeys(record, 25);
    const std::string bytes = bytesOf(sampleHeader(), record);
    // 294 = 127 header bytes + 17 body-head bytes (version 4, cell count 4, mode byte 1, seed 8) +
    // 25 key cells of 6 bytes each.
    ASSERT_EQ(bytes.size(), 294u);
    EXPECT_EQ(kBodyAt, 127u);
    EXPECT_EQ(u32At(bytes, 0), 14u);
    EXPECT_EQ(bytes.substr(4, 14), "vr format head");
    EXPECT_EQ(u32At(bytes, kVersionAt), 0x030407u);
    EXPECT_EQ(u32At(bytes, kHashAt), 32u);
    EXPECT_EQ(bytes.substr(kHashAt + 4, 32), kHash);
    EXPECT_EQ(bytes.substr(kHashAt + 36, 8), std::string("\x04\0\0\0Hard", 8));
    EXPECT_EQ(bytes.substr(kHashAt + 44, 7), std::string("\x03\0\0\0Sun", 7));
    EXPECT_EQ(bytes.substr(kHashAt + 51, 7), std::string("\x03\0\0\0Moe", 7));
    const uint32_t summary[] = {987654, 321, 300, 15, 4, 2, kModeKey, kModLuck | kModSlow, 4};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(u32At(bytes, kScoreAt + 4 * i), summary[i]) << "field " << i;
    EXPECT_EQ(bytes.substr(kDataMarkAt, 11), std::string("\x07\0\0\0vr data", 11));
    EXPECT_EQ(u32At(bytes, kBodyAt), 0x030407u);
    EXPECT_EQ(u32At(bytes, kBodyAt + 4), 25u);
    // In the body, the mode is a single byte, and kModeKey is written there as 0.
    EXPECT_EQ(bytes[kBodyAt + 8], 0);
    int64_t seed;
    std::memcpy(&seed, bytes.data() + kBodyAt + 9, 8);
    EXPECT_EQ(seed, 1765500000);
    // The third cell: time -300, release, lane 2.
    const size_t cell = kBodyAt + 17 + 2 * 6;
    // Each key cell is a signed 32-bit time followed by a type byte and a flag byte.
    EXPECT_EQ(static_cast<int32_t>(u32At(bytes, cell)), -300);
    EXPECT_EQ(bytes[cell + 4], 1);
    EXPECT_EQ(bytes[cell + 5], 2);
}

// The name is the broken-down time with zero-padded month, day, hour, minute and second, a dash
// between date and time, and the .vr extension.
TEST(ReplayFile, FileNameIsTheLocalTimeOfSaving) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(ReplayFile::fileName(t), "20260105-070809.vr");
}

TEST(ReplayFile, KeyAndCatchReplaysReadBackExactly) {
    PlayRecord keys;
    fillKeys(keys, 40);
    ReplayHeader header;
    PlayRecord read;
    // The header fields and every cell must survive a write followed by a read.
    ASSERT_EQ(readBytes(bytesOf(sampleHeader(), keys), header, read), kReplayOk);
    EXPECT_EQ(header.chartHash, kHash);
    EXPECT_EQ(header.title, "Sun");
    EXPECT_EQ(header.mode, uint32_t(kModeKey));
    EXPECT_EQ(header.mods, uint32_t(kModLuck | kModSlow));
    EXPECT_EQ(header.judgeLevel, 4u);
    EXPECT_EQ(header.miss, 2u);
    EXPECT_EQ(read.getSeed(), 1765500000);
    ASSERT_EQ(read.getCells().size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
        auto* a = static_cast<KeyCell*>(keys.getCells()[i]);
        auto* b = static_cast<KeyCell*>(read.getCells()[i]);
        EXPECT_EQ(a->time, b->time);
        EXPECT_EQ(a->type, b->type);
        EXPECT_EQ(a->flag, b->flag);
    }

    // No seed is set here, yet the catch record still round-trips.
    PlayRecord catches;
    catches.setMode(kModeCatch);
    for (int i = 0; i < 3; ++i) {
        auto* cell = static_cast<CatchCell*>(catches.obtainCell());
        cell->time = i * 16;
        cell->position = 0.25f * i;
        cell->flag = i == 1;
        catches.push(cell);
    }
    const std::string bytes = bytesOf(sampleHeader(kModeCatch), catches);
    // The header is unchanged in length because only the mode differs, so 127 + 17 + 30 shows that
    // each catch cell takes 10 bytes.
    EXPECT_EQ(bytes.size(), kBodyAt + 17 + 3 * 10);
    PlayRecord readCatch;
    ASSERT_EQ(readBytes(bytes, header, readCatch), kReplayOk);
    ASSERT_EQ(readCatch.getCells().size(), 3u);
    auto* middle = static_cast<CatchCell*>(readCatch.getCells()[1]);
    EXPECT_EQ(middle->time, 16);
    EXPECT_FLOAT_EQ(middle->position, 0.25f);
    EXPECT_TRUE(middle->flag);
}

TEST(ReplayFile, DamagedOrHostileFilesAreRefusedWithoutCells) {
    PlayRecord source;
    fillKeys(source, 10);
    const std::string good = bytesOf(sampleHeader(), source);
    // Each call copies the good bytes and patches one u32, so every case starts from the same
    // valid 204-byte file (10 key cells).
    auto patched = [&](size_t at, uint32_t v) {
        std::string bytes = good;
        putU32At(bytes, at, v);
        return bytes;
    };
    // Only the case of one mark letter changes, so the head mark is compared case-sensitively.
    std::string upperHead = good;
    upperHead[4] = 'V';
    std::string shortHash = bytesOf(sampleHeader(), source);
    {
        ReplayHeader h = sampleHeader();
        h.chartHash.pop_back();
        shortHash = bytesOf(h, source);
    }
    std::string longHash;
    {
        ReplayHeader h = sampleHeader();
        h.chartHash += "0";
        longHash = bytesOf(h, source);
    }
    std::string badDataMark = good;
    badDataMark[kDataMarkAt + 4] = 'V';
    std::string otherBodyMode = good;
    otherBodyMode[kBodyAt + 8] = kModeCatch;
    struct Case {
        const char* name;
        std::string bytes;
        ReplayReadStatus status;
    };
    // The status shows which check stopped the read: a huge or cased head is BadHead; a length of
    // 0xffffffff on the version text is reported as Truncated, not as an allocation; and every
    // body fault is BadRecord, including a count of 11 against 60 cell bytes and a file cut to 129
    // bytes, inside the body version.
    const Case cases[] = {
        {"empty", "", kReplayBadHead},
        {"head in other case", upperHead, kReplayBadHead},
        {"huge head length", patched(0, 0x7fffffff), kReplayBadHead},
        {"hash of 31", shortHash, kReplayBadHash},
        {"hash of 33", longHash, kReplayBadHash},
        {"negative text length", patched(kHashAt + 36, 0xffffffff), kReplayTruncated},
        {"cut in the summary", good.substr(0, kScoreAt + 10), kReplayTruncated},
        {"mode 6", patched(kModeAt, 6), kReplayBadMode},
        {"unknown mod bit", patched(kModsAt, 0x200), kReplayBadMods},
        {"judge level 5", patched(kJudgeAt, 5), kReplayBadJudgeLevel},
        {"data mark", badDataMark, kReplayBadDataMark},
        {"body of another mode", otherBodyMode, kReplayBadRecord},
        {"no cells", patched(kBodyAt + 4, 0).substr(0, kBodyAt + 17), kReplayBadRecord},
        {"negative count", patched(kBodyAt + 4, 0x80000000), kReplayBadRecord},
        {"more cells than bytes", patched(kBodyAt + 4, 11), kReplayBadRecord},
        {"billions of cells", patched(kBodyAt + 4, 0x7fffffff), kReplayBadRecord},
        {"cut in a cell", good.substr(0, good.size() - 3), kReplayBadRecord},
        {"cut before the body", good.substr(0, kBodyAt + 2), kReplayBadRecord},
    };
    // A fresh header and a pre-filled record for each case, so a partial read from one case cannot
    // hide a failure in the next.
    for (const Case& c : cases) {
        ReplayHeader header;
        PlayRecord record;
        fillKeys(record, 3);  // a refusal must not leave earlier cells behind either
        EXPECT_EQ(readBytes(c.bytes, header, record), c.status) << c.name;
        EXPECT_TRUE(record.getCells().empty()) << c.name;
    }
}

TEST(ReplayFile, EdgeValuesAreTaken) {
    PlayRecord source;
    // Taiko records use the key cell layout, as the cast shows.
    source.setMode(kModeTaiko);
    auto* cell = static_cast<KeyCell*>(source.obtainCell());
    cell->time = 1;
    cell->type = 1;
    source.push(cell);
    ReplayHeader h = sampleHeader(kModeTaiko);
    // Every known mod bit set together and judge level 4 are both accepted, while level 5 and bit
    // 0x200 are refused in the table above.
    h.mods = ReplayFile::kKnownMods;
    h.judgeLevel = 4;
    ReplayHeader header;
    PlayRecord record;
    EXPECT_EQ(readBytes(bytesOf(h, source), header, record), kReplayOk);
    EXPECT_EQ(record.getCells().size(), 1u);
}

TEST(ReplayFile, OldRecordWithoutSeedIsRead) {
    PlayRecord source;
    fillKeys(source, 2);
    std::string bytes = bytesOf(sampleHeader(), source);
    // An older writer: record version 0x0300ff and no seed after the mode byte.
    putU32At(bytes, kBodyAt, 0x0300ff);
    // Dropping the 8 seed bytes makes the cells start at body+9; the second cell still reads as
    // 1*100-500 = -400.
    bytes.erase(kBodyAt + 9, 8);
    ReplayHeader header;
    PlayRecord record;
    ASSERT_EQ(readBytes(bytes, header, record), kReplayOk);
    ASSERT_EQ(record.getCells().size(), 2u);
    EXPECT_EQ(record.getCells()[1]->time, -400);
}

class ReplaySave : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep folders apart across parallel runs and tests, and
        // any leftover from an earlier run is removed first.
        _folder = fs::temp_directory_path() / ("vireta-replay-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
    }
    void TearDown() override {
        // Owner rights are added back before removal, so remove_all can delete a folder that a
        // test left read-only.
        fs::permissions(_folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(_folder);
    }
    fs::path _folder;
};

TEST_F(ReplaySave, WritesTheSameBytesAndReplacesAnOlderFile) {
    PlayRecord record;
    fillKeys(record, 5);
    const std::string path = (_folder / "20260105-070809.vr").string();
    { std::ofstream(path) << "an older file of the same name, longer than the new one ............"; }
    ASSERT_TRUE(ReplayFile::save(path, sampleHeader(), record));
    std::ifstream in(path, std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(onDisk, bytesOf(sampleHeader(), record));
    // Exactly one entry, so no temporary file remains beside the saved replay.
    EXPECT_EQ(std::distance(fs::directory_iterator(_folder), fs::directory_iterator{}), 1);

    ReplayHeader header;
    PlayRecord read;
    EXPECT_EQ(ReplayFile::load(path, header, read), kReplayOk);
    EXPECT_EQ(read.getCells().size(), 5u);
}

TEST_F(ReplaySave, FailureIsReportedAndLeavesNothing) {
    PlayRecord record;
    fillKeys(record, 5);
    // The parent folder does not exist, so the save must fail.
    EXPECT_FALSE(ReplayFile::save((_folder / "missing" / "x.vr").string(), sampleHeader(), record));
    // A read-only folder: no new file, no temporary left behind.
    if (::geteuid() != 0) {
        fs::permissions(_folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        EXPECT_FALSE(ReplayFile::save((_folder / "y.vr").string(), sampleHeader(), record));
        fs::permissions(_folder, fs::perms::owner_all, fs::perm_options::add);
    }
    // The target is a folder: the rename fails and the temporary is removed.
    fs::create_directory(_folder / "z.vr");
    EXPECT_FALSE(ReplayFile::save((_folder / "z.vr").string(), sampleHeader(), record));
    // The temporary file is the target's path plus .tmp, and a failed rename must remove it.
    EXPECT_FALSE(fs::exists(_folder / "z.vr.tmp"));

    ReplayHeader header;
    PlayRecord read;
    // A path that does not exist reads as kReplayUnreadable, a separate status from the format
    // errors.
    EXPECT_EQ(ReplayFile::load((_folder / "none.vr").string(), header, read), kReplayUnreadable);
}

}  // namespace
