// Any byte sequence through encoding detection and line conversion.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Readers/TextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Bit 0 of the first byte chooses the UTF-8 preference and bit 1 chooses ';' over newline as
    // the delimiter. The remaining bytes are the text.
    const bool preferUtf8 = data[0] & 1;
    const char delimiter = (data[0] & 2) ? ';' : '\n';
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    TextReader reader(&in);
    // Detection is given a limit of 65536, and lines are then read until readLine returns false.
    if (reader.detectEncoding(preferUtf8, 65536)) {
        std::string line;
        while (reader.readLine(line, delimiter)) {}
    }
    return 0;
}
