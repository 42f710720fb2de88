#pragma once
#include <cstddef>
#include <string>

// Lowercase hex text of a byte buffer, two digits per byte, high nibble first.
inline std::string lowerHex(const unsigned char* bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out(length * 2, '0');
    for (size_t i = 0; i < length; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}
