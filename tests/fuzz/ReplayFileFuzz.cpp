// Any bytes as a whole ".vr" replay file. A refused file leaves no cells; a
// taken file, written again, must read back with the same fields and cells.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "PlayRecord.h"
#include "ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    ReplayHeader header;
    PlayRecord record;
    if (ReplayFile::read(in, header, record) != kReplayOk) {
        if (!record.getCells().empty()) __builtin_trap();
        return 0;
    }
    if (record.getCells().empty()) __builtin_trap();

    std::ostringstream out;
    ReplayFile::write(out, header, record);
    std::istringstream again(out.str());
    ReplayHeader header2;
    PlayRecord copy;
    if (ReplayFile::read(again, header2, copy) != kReplayOk || copy.getCells().size() != record.getCells().size() ||
        copy.getSeed() != record.getSeed() || header2.chartHash != header.chartHash || header2.mode != header.mode ||
        header2.mods != header.mods || header2.judgeLevel != header.judgeLevel)
        __builtin_trap();
    return 0;
}
