/*
 * Keeps the recorded input cells of one play, together with a pool of spare cells, and serializes
 * them as a replay body. Cells are allocated as key cells or catch cells according to the mode, so
 * setMode drops every cell when the kind changes. obtainCell takes from the pool that reserve and
 * recycleAll fill, and push hands a cell to the record, which deletes it in the end. read refuses
 * a bad body: it restores the previous seed and leaves no cells and mode kModeNone.
 */
#include "PlayRecord.h"

#include <ctime>
#include <utility>

#include "BinaryStream.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "PlayInfo.h"

namespace {

// Bytes left in the input from the current position, or -1 when the stream
// cannot tell.
int64_t remainingBytes(BinaryStream& stream) {
    // A stream that cannot report its position yields -1, and read then skips the size check.
    std::streampos here = stream.tellg();
    if (here < 0) return -1;
    std::istream* in = stream.seekg(0, std::ios::end);
    if (!in) return -1;
    std::streampos end = stream.tellg();
    // Seeks back so the caller goes on reading from where it was; a failed seek shows up in
    // inputFailed.
    stream.seekg(here);
    if (end < 0 || stream.inputFailed()) return -1;
    return static_cast<int64_t>(end - here);
}

void deleteCells(std::vector<PlayRecord::RecordCellBase*>& cells) {
    for (auto* cell : cells) delete cell;
    cells.clear();
}

}  // namespace

PlayRecord::PlayRecord(PlayRecord&& other) noexcept
    : _mode(other._mode), _cells(std::move(other._cells)), _free(std::move(other._free)), _seed(other._seed) {
    // The moved-from vectors are cleared explicitly, so the other record's destructor deletes
    // nothing that this one now owns.
    other._cells.clear();
    other._free.clear();
}

PlayRecord::~PlayRecord() {
    deleteCells(_cells);
    deleteCells(_free);
}

bool PlayRecord::isCatch() const { return _mode == kModeCatch; }

void PlayRecord::setMode(int32_t mode) {
    bool wasCatch = isCatch();
    _mode = mode;
    if (wasCatch == isCatch()) return;
    // Cells of the other kind can neither be written nor reused as cells of
    // this mode.
    deleteCells(_cells);
    deleteCells(_free);
}

void PlayRecord::stamp() { _seed = static_cast<int64_t>(std::time(nullptr)); }

PlayRecord::RecordCellBase* PlayRecord::newCell() const {
    if (isCatch()) return new RecordCellCatch();
    return new RecordCellKey();
}

void PlayRecord::reserve(int n) {
    for (int i = 0; i < n; ++i) _free.push_back(newCell());
}

// Pooled cells keep their old time, type and flag values, so callers must set each field they use.
PlayRecord::RecordCellBase* PlayRecord::obtainCell() {
    if (_free.empty()) return newCell();
    RecordCellBase* cell = _free.back();
    _free.pop_back();
    return cell;
}

void PlayRecord::push(RecordCellBase* cell) { _cells.push_back(cell); }

void PlayRecord::recycleAll() {
    // Cells move to the pool without being deleted or reset, so later obtainCell calls reuse them.
    _free.insert(_free.end(), _cells.begin(), _cells.end());
    _cells.clear();
}

void PlayRecord::write(BinaryStream& stream) const {
    // Head layout: version, cell count, one mode byte and the 64-bit seed. Each cell then has its
    // time and a type byte, followed by a float position and a bool flag in catch mode, or one
    // flag byte otherwise.
    stream.writeInt32(static_cast<int32_t>(GlobalConfigBase::kHexVersion));
    stream.writeInt32(static_cast<int32_t>(_cells.size()));
    stream.writeInt8(static_cast<int8_t>(_mode));
    stream.writeInt64(_seed);
    for (const RecordCellBase* cell : _cells) {
        stream.writeInt32(cell->time);
        stream.writeUInt8(static_cast<uint8_t>(cell->type));
        if (isCatch()) {
            auto* c = static_cast<const RecordCellCatch*>(cell);
            stream.writeFloat(c->position);
            stream.writeBool(c->flag);
        } else {
            stream.writeUInt8(static_cast<const RecordCellKey*>(cell)->flag);
        }
    }
}

bool PlayRecord::read(BinaryStream& stream, int32_t playMode) {
    recycleAll();
    int32_t version = stream.readInt32();
    int32_t count = stream.readInt32();
    int32_t mode = stream.readInt8();
    // Saved before the seed is read, so that a refusal can put it back.
    const int64_t previousSeed = _seed;
    auto refuse = [&](const char* why) {
        Logger::getInstance()->error("Play", "Refused play record: %s", why);
        recycleAll();
        setMode(kModeNone);
        _seed = previousSeed;  // a refused body leaves no seed behind
        return false;
    };
    if (stream.inputFailed()) return refuse("truncated head");
    if (version <= 0) return refuse("bad version");
    // The mode must be a real play mode and must also match the play the replay is loaded for, so
    // kModeNone is refused as well.
    if (mode < kModeKey || mode > kModeTaiko || mode != playMode) return refuse("wrong mode");
    if (count < 0) return refuse("negative count");
    setMode(mode);
    // The seed is written even when there are no cells.
    if (version >= kFirstVersionWithSeed) {
        int64_t seed = stream.readInt64();
        if (stream.inputFailed()) return refuse("truncated seed");
        _seed = seed;
    }
    if (count == 0) return true;
    // This is the minimum number of bytes per cell, so the count can be checked before anything is
    // allocated. For example, 100 key cells with 500 bytes left gives 100 > 500/6 = 83, and the
    // body is refused.
    const int cellBytes = isCatch() ? kCatchCellBytes : kKeyCellBytes;
    int64_t remaining = remainingBytes(stream);
    if (remaining >= 0 && static_cast<int64_t>(count) > remaining / cellBytes) return refuse("more cells than data");
    for (int32_t i = 0; i < count; ++i) {
        RecordCellBase* cell = newCell();
        // The cell is pushed before its fields are read, so a refusal inside the loop moves it out
        // of _cells with all the others.
        _cells.push_back(cell);
        cell->time = stream.readInt32();
        cell->type = stream.readUInt8();
        if (isCatch()) {
            auto* c = static_cast<RecordCellCatch*>(cell);
            c->position = stream.readFloat();
            c->flag = stream.readBool();
        } else {
            static_cast<RecordCellKey*>(cell)->flag = stream.readUInt8();
        }
        if (stream.inputFailed()) return refuse("damaged cell");
    }
    return true;
}
