#pragma once
#include <cstdint>
#include <string>

// A 16-byte MD5 value. The zero digest (all bytes 0) also stands for "no
// digest": every operation that cannot produce one yields it.
class MD5Digest {
public:
    MD5Digest() = default;
    // Exactly 32 hex characters give the 16 bytes; null or any other length
    // gives the zero digest.
    explicit MD5Digest(const char* hex);
    explicit MD5Digest(const std::string& hex) : MD5Digest(hex.c_str()) {}

    // Parses 32 hex characters into this digest; other lengths change nothing.
    void fromHex(const char* hex);
    void fromHex(const std::string& hex) { fromHex(hex.c_str()); }
    // 32 lowercase hex characters.
    std::string toHex() const;

    bool operator==(const MD5Digest& other) const;
    bool operator!=(const MD5Digest& other) const { return !(*this == other); }
    // Byte-wise lexicographic order of the unsigned bytes.
    bool operator<(const MD5Digest& other) const;

    bool isZero() const;
    // Copy the 16 bytes out or in; false for a null buffer.
    bool getBytes(unsigned char* out) const;
    bool setBytes(const unsigned char* in);
    // The first eight bytes as one native 64-bit value.
    uint64_t hashValue() const;

private:
    unsigned char _bytes[16] = {};
};
