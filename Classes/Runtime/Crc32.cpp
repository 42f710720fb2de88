/*
 * Computes CRC-32 incrementally. The zip polynomial is handed to zlib, and any other reflected
 * polynomial uses a cached 256-entry table. Both paths keep the same uncomplemented register, so
 * value() and reset() behave alike.
 */
#include "Crc32.h"

#include <zlib.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace Util {
namespace {

using Table = std::array<uint32_t, 256>;

// Tables of polynomials other than the zip one, built on first use.
const uint32_t* tableFor(uint32_t polynomial) {
    static std::mutex mutex;
    static std::map<uint32_t, std::unique_ptr<Table>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts an empty slot for a new polynomial, which the block below fills. The
    // returned pointer stays valid because each table is its own heap block and no entry is
    // erased.
    auto& slot = tables[polynomial];
    if (!slot) {
        slot = std::make_unique<Table>();
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
            (*slot)[i] = c;
        }
    }
    return slot->data();
}

}  // namespace

Crc32::Crc32(uint32_t reflectedPolynomial)
    : _table(reflectedPolynomial == zipPolynomial ? nullptr : tableFor(reflectedPolynomial)) {
    const unsigned char zeros[4] = {0, 0, 0, 0};
    // The CRC of four zero bytes is measured once with this polynomial, then the register is reset
    // for the caller's data.
    update(zeros, sizeof zeros);
    _zeroWordCrc = value();
    reset();
}

void Crc32::update(const void* data, size_t length) {
    if (!data) return;
    const auto* p = static_cast<const unsigned char*>(data);
    if (!_table) {
        // zlib keeps the complemented register.
        uLong crc = ~_reg;
        while (length > 0) {
            // zlib takes a uInt length, so large buffers go in pieces of at most 2^30 bytes.
            const uInt chunk = length > 0x40000000u ? 0x40000000u : uInt(length);
            crc = crc32(crc, p, chunk);
            p += chunk;
            length -= chunk;
        }
        _reg = ~uint32_t(crc);
        return;
    }
    for (size_t i = 0; i < length; ++i) _reg = (_reg >> 8) ^ _table[(_reg ^ p[i]) & 0xFF];
}

void Crc32::update(std::istream& in, uint64_t length) {
    char block[4096];
    while (length > 0 && in) {
        const size_t want = length < sizeof block ? size_t(length) : sizeof block;
        in.read(block, std::streamsize(want));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        update(block, size_t(got));
        length -= uint64_t(got);
    }
}

}  // namespace Util
