// Any bytes as the body of a replay, for a play of the mode the first byte
// names. A body that is taken must read back the same after it is written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "BinaryStream.h"
#include "PlayRecord.h"

namespace {

using Cell = PlayRecord::RecordCellBase;

bool sameCell(const Cell* a, const Cell* b) {
    if (a->time != b->time || a->type != b->type) return false;
    const auto* keyA = dynamic_cast<const PlayRecord::RecordCellKey*>(a);
    const auto* keyB = dynamic_cast<const PlayRecord::RecordCellKey*>(b);
    if (keyA || keyB) return keyA && keyB && keyA->flag == keyB->flag;
    const auto* catchA = dynamic_cast<const PlayRecord::RecordCellCatch*>(a);
    const auto* catchB = dynamic_cast<const PlayRecord::RecordCellCatch*>(b);
    // Positions compare by their bits: a NaN read must come back as that NaN.
    return catchA && catchB && catchA->flag == catchB->flag &&
           std::memcmp(&catchA->position, &catchB->position, sizeof(float)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t playMode = data[0] % 8 - 1;  // -1 to 6: every mode and some that are not
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    BinaryStream reader(&in, nullptr);
    PlayRecord record;
    if (!record.read(reader, playMode)) {
        if (!record.getCells().empty()) __builtin_trap();  // a refused body leaves no cells
        return 0;
    }

    std::ostringstream out;
    BinaryStream writer(nullptr, &out);
    record.write(writer);
    std::istringstream again(out.str());
    BinaryStream rereader(&again, nullptr);
    PlayRecord copy;
    if (!copy.read(rereader, playMode) || copy.getSeed() != record.getSeed() ||
        copy.getCells().size() != record.getCells().size())
        __builtin_trap();
    for (size_t i = 0; i < copy.getCells().size(); ++i)
        if (!sameCell(copy.getCells()[i], record.getCells()[i])) __builtin_trap();
    return 0;
}
