#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>

namespace Util {

// Running CRC-32 over a reflected (least significant bit first) polynomial.
// With the default polynomial, the one zip uses, value() is the standard
// CRC-32. Lookup tables are built once per polynomial and kept for the life
// of the process.
class Crc32 {
public:
    static constexpr uint32_t zipPolynomial = 0xEDB88320u;

    explicit Crc32(uint32_t reflectedPolynomial = zipPolynomial);

    void update(const void* data, size_t length);
    // Reads up to `length` bytes of the stream in blocks of 4096.
    void update(std::istream& in, uint64_t length);
    void reset() { _reg = 0xFFFFFFFFu; }

    // The complement of the register.
    uint32_t value() const { return ~_reg; }
    // value() exclusive-ored with the CRC of four zero bytes (fixed at construction).
    uint32_t valueXorZeroWord() const { return value() ^ _zeroWordCrc; }

    // Low 32 bits of ~v ^ (v >> 32).
    static uint32_t fold(uint64_t v) { return uint32_t(~v ^ (v >> 32)); }

private:
    const uint32_t* _table;  // null for the zip polynomial (computed by zlib)
    uint32_t _reg = 0xFFFFFFFFu;
    uint32_t _zeroWordCrc = 0;
};

}  // namespace Util
