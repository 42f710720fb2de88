#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <istream>
#include <ostream>
#include <string>

class PlayRecord;

// One play kept to be watched again: the chart it was played on (by its MD5),
// how it was played, a summary of its result and the full input record. The
// ".vr" file is written by the result screen and read by the song-select hub.
struct ReplayHeader {
    uint32_t writerVersion = 0;
    std::string chartHash;  // 32 lowercase hex characters
    std::string chartVersion;
    std::string title;
    std::string artist;
    uint32_t score = 0;
    uint32_t maxCombo = 0;
    uint32_t best = 0;
    uint32_t cool = 0;
    uint32_t good = 0;
    uint32_t miss = 0;
    uint32_t mode = 0;
    uint32_t mods = 0;
    uint32_t judgeLevel = 0;
};

// Why a replay was refused; kReplayOk when it was taken.
enum ReplayReadStatus {
    kReplayOk = 0,
    kReplayTruncated,
    kReplayBadHead,
    kReplayBadHash,
    kReplayBadMode,
    kReplayBadMods,
    kReplayBadJudgeLevel,
    kReplayBadDataMark,
    kReplayBadRecord,
    kReplayUnreadable,
};

namespace ReplayFile {

inline constexpr const char* kHeadMark = "vr format head";
inline constexpr const char* kDataMark = "vr data";
inline constexpr const char* kExtension = ".vr";
// What the player is told about any refused replay.
inline constexpr const char* kRefusedMessage = "Unknown replay file";
inline constexpr int32_t kMaxStringBytes = 1048576;
inline constexpr uint32_t kKnownMods = 0x1FF;
inline constexpr size_t kHashLength = 32;
inline constexpr uint32_t kMaxJudgeLevel = 4;

// "YYYYMMDD-hhmmss.vr" for the given local time.
std::string fileName(const std::tm& localTime);

// The header and the record, in file order.
void write(std::ostream& out, const ReplayHeader& header, const PlayRecord& record);

// Writes beside the target and renames over it, so that a failed write never
// leaves a damaged file nor replaces a good one. False when any step failed
// (nothing is left behind then).
bool save(const std::string& path, const ReplayHeader& header, const PlayRecord& record);

// True for a chart digest as the file holds it: 32 lowercase hex characters.
bool isDigestText(const std::string& text);

// Reads a whole replay, checking every field against the bytes that follow.
// On refusal the record holds no cells; the header holds what was read.
ReplayReadStatus read(std::istream& in, ReplayHeader& header, PlayRecord& record);
ReplayReadStatus load(const std::string& path, ReplayHeader& header, PlayRecord& record);

}  // namespace ReplayFile
