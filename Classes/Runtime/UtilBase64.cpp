/*
 * Encodes bytes as base64, turning each three bytes into four characters. The caller chooses
 * alphabet entries 62 and 63 and the padding. Lines are broken only between groups, so a group of
 * four is never split across a line.
 */
#include "Util.h"

#include <stdexcept>

namespace Util {

std::string base64Encode(const void* data, size_t length, char pad, size_t lineLength, char char62, char char63,
                         const std::string& lineSeparator) {
    if (lineLength < 4) throw std::invalid_argument("base64enc: lineLen");
    std::string out;
    // Null data or zero length gives the empty text, but the lineLength check above runs first.
    if (!data || length == 0) return out;

    const char alphabet[64] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',    'P',
                               'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e',    'f',
                               'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u',    'v',
                               'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', char62, char63};
    const auto* in = static_cast<const unsigned char*>(data);
    out.reserve((length + 2) / 3 * 4);
    size_t lineUsed = 0;
    for (size_t i = 0; i < length; i += 3) {
        // A separator goes before a group that would overrun the line, never at the very start.
        // Example: lineLength 10 fits two groups, so lines hold 8 characters.
        if (lineUsed + 4 > lineLength) {
            out += lineSeparator;
            lineUsed = 0;
        }
        // A final group of 1 byte yields 2 characters and one of 2 bytes yields 3; a nonzero pad
        // then fills the group up to 4.
        const size_t n = length - i < 3 ? length - i : 3;
        uint32_t group = uint32_t(in[i]) << 16;
        if (n > 1) group |= uint32_t(in[i + 1]) << 8;
        if (n > 2) group |= in[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        if (n > 1) out += alphabet[(group >> 6) & 63];
        if (n > 2) out += alphabet[group & 63];
        if (pad)
            for (size_t k = n; k < 3; ++k) out += pad;
        lineUsed += 4;
    }
    return out;
}

}  // namespace Util
