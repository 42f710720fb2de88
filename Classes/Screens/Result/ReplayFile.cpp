/*
 * Turns a replay header and input record into the ".vr" byte layout and reads it back with checks.
 * write emits the head mark, the header fields and the data mark in a fixed order that read
 * consumes identically, then lets the record write itself. save builds the whole file in memory,
 * writes it to a temporary sibling, flushes it and renames it into place. load opens a file and
 * defers to read, which clears the record first so that a refusal leaves no cells.
 */
#include "ReplayFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "BinaryStream.h"
#include "PlayInfo.h"
#include "PlayRecord.h"

namespace {

bool readText(BinaryStream& stream, std::string& text) {
    // The limit is passed to readString. A null result becomes an empty text, so success is judged
    // only by the stream's failure flag.
    std::unique_ptr<char[]> bytes(stream.readString(ReplayFile::kMaxStringBytes));
    text = bytes ? bytes.get() : "";
    return !stream.inputFailed();
}

bool writeAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may store fewer bytes than asked. The loop advances past what was stored, retries
        // on EINTR and treats a zero or failing write as an error.
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

namespace ReplayFile {

bool isDigestText(const std::string& text) {
    if (text.size() != kHashLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string fileName(const std::tm& t) {
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted. %.2d pads each part to two
    // digits.
    std::snprintf(name, sizeof name, "%.4d%.2d%.2d-%.2d%.2d%.2d.vr", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

void write(std::ostream& out, const ReplayHeader& header, const PlayRecord& record) {
    BinaryStream stream(nullptr, &out);
    stream.writeString(kHeadMark);
    stream.writeUInt32(header.writerVersion);
    stream.writeString(header.chartHash.c_str());
    stream.writeString(header.chartVersion.c_str());
    stream.writeString(header.title.c_str());
    stream.writeString(header.artist.c_str());
    stream.writeUInt32(header.score);
    stream.writeUInt32(header.maxCombo);
    stream.writeUInt32(header.best);
    stream.writeUInt32(header.cool);
    stream.writeUInt32(header.good);
    stream.writeUInt32(header.miss);
    stream.writeUInt32(header.mode);
    stream.writeUInt32(header.mods);
    stream.writeUInt32(header.judgeLevel);
    stream.writeString(kDataMark);
    record.write(stream);
}

bool save(const std::string& path, const ReplayHeader& header, const PlayRecord& record) {
    std::ostringstream bytes;
    write(bytes, header, record);
    // Nothing touches the disk when writing into memory already failed.
    if (!bytes) return false;
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // fsync makes the bytes durable before the rename can expose them under the real name. close
    // is checked too, since it can report a failed write.
    bool written = writeAll(fd, bytes.str()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

ReplayReadStatus read(std::istream& in, ReplayHeader& header, PlayRecord& record) {
    record.recycleAll();
    BinaryStream stream(&in, nullptr);
    std::string mark;
    // The checks follow file order, so the first bad field decides the status.
    if (!readText(stream, mark) || mark != kHeadMark) return kReplayBadHead;
    header.writerVersion = stream.readUInt32();
    if (!readText(stream, header.chartHash)) return kReplayTruncated;
    if (!isDigestText(header.chartHash)) return kReplayBadHash;
    if (!readText(stream, header.chartVersion) || !readText(stream, header.title) || !readText(stream, header.artist))
        return kReplayTruncated;
    // A failed read among these is noticed once, by the inputFailed check after the loop.
    for (uint32_t* field : {&header.score, &header.maxCombo, &header.best, &header.cool, &header.good, &header.miss,
                            &header.mode, &header.mods, &header.judgeLevel})
        *field = stream.readUInt32();
    if (stream.inputFailed()) return kReplayTruncated;
    if (header.mode > kModeTaiko) return kReplayBadMode;
    // Any mod bit outside kKnownMods refuses the file.
    if ((header.mods & ~kKnownMods) != 0) return kReplayBadMods;
    if (header.judgeLevel > kMaxJudgeLevel) return kReplayBadJudgeLevel;
    if (!readText(stream, mark) || mark != kDataMark) return kReplayBadDataMark;
    // The record checks its own version, mode (equal to the header's), count
    // against the bytes that remain and every cell.
    record.setMode(static_cast<int32_t>(header.mode));
    // A record that reads but holds no cells is refused too. It is cleared so that the caller
    // never sees partial input.
    if (!record.read(stream, static_cast<int32_t>(header.mode)) || record.getCells().empty()) {
        record.recycleAll();
        return kReplayBadRecord;
    }
    return kReplayOk;
}

ReplayReadStatus load(const std::string& path, ReplayHeader& header, PlayRecord& record) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        record.recycleAll();
        return kReplayUnreadable;
    }
    return read(in, header, record);
}

}  // namespace ReplayFile
