/*
 * Holds a 16-byte MD5 value, converts it to and from 32 hex characters, compares it byte-wise and
 * copies the raw bytes in and out; the all-zero value doubles as the empty result.
 */
#include "MD5Digest.h"

#include "HexText.h"

#include <cstring>

namespace {

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Any non-hex character reads as 0, so "zz" gives the byte 0x00.
    return 0;
}

}  // namespace

MD5Digest::MD5Digest(const char* hex) { fromHex(hex); }

void MD5Digest::fromHex(const char* hex) {
    if (!hex || std::strlen(hex) != 32) return;
    for (int i = 0; i < 16; ++i)
        _bytes[i] = static_cast<unsigned char>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
}

std::string MD5Digest::toHex() const { return lowerHex(_bytes, sizeof _bytes); }

bool MD5Digest::operator==(const MD5Digest& other) const {
    return std::memcmp(_bytes, other._bytes, sizeof _bytes) == 0;
}

bool MD5Digest::operator<(const MD5Digest& other) const { return std::memcmp(_bytes, other._bytes, sizeof _bytes) < 0; }

bool MD5Digest::isZero() const {
    for (unsigned char b : _bytes)
        if (b) return false;
    return true;
}

bool MD5Digest::getBytes(unsigned char* out) const {
    if (!out) return false;
    std::memcpy(out, _bytes, sizeof _bytes);
    return true;
}

bool MD5Digest::setBytes(const unsigned char* in) {
    if (!in) return false;
    std::memcpy(_bytes, in, sizeof _bytes);
    return true;
}

uint64_t MD5Digest::hashValue() const {
    uint64_t v;
    // memcpy avoids an unaligned read; the value depends on the machine's byte order.
    std::memcpy(&v, _bytes, sizeof v);
    return v;
}
