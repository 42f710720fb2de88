#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

// Stateless helpers shared by the whole program: string hashes, base64,
// SHA-1, case-insensitive comparison, path normalisation and integer maths.
namespace Util {

// 64-bit string hash h = h * 131 + byte (wrapping, from 0): the key of
// record stores, cache file names and keyword dispatch. Null gives 0.
uint64_t bkdrHash(const char* text);
inline uint64_t bkdrHash(const std::string& text) { return bkdrHash(text.c_str()); }
// h = h * 33 + byte from 5381, 64 bits.
uint64_t djbHash(const char* text);
// The classic ELF hash, 32 bits.
uint32_t elfHash(const char* text);
// Arash Partow's AP hash, 32 bits from 0xAAAAAAAA.
uint32_t apHash(const char* text);

// Base64 of the bytes with the given characters 62 and 63 and pad character
// (0 = no padding). Lines hold the largest multiple of 4 characters not above
// lineLength and are joined by lineSeparator. A lineLength below 4 throws
// std::invalid_argument("base64enc: lineLen").
std::string base64Encode(const void* data, size_t length, char pad, size_t lineLength, char char62, char char63,
                         const std::string& lineSeparator);

// Each character shifts the result left by 4 and adds its hex digit value
// (0 for a non-digit). Null gives 0.
int hexToInt(const char* text);

// SHA-1 as 40 lowercase hex digits. A null text, or an empty or unreadable
// stream, gives the empty text; the empty std::string gives the digest of
// the empty message.
std::string sha1(const std::string& bytes);
std::string sha1(const char* text);
std::string sha1(std::istream& in);

// Byte-wise comparison after C-locale tolower: a null a gives -1, a null b 1;
// equal prefixes order by length (-1, 0, 1).
int compareIgnoreCase(const char* a, const char* b);
inline int compareIgnoreCase(const std::string& a, const std::string& b) {
    return compareIgnoreCase(a.c_str(), b.c_str());
}

// Every '\\' turned into '/'; with addTrailingSlash a '/' is appended unless
// the text already ends in one. The empty text stays empty.
std::string normalizePath(const std::string& path, bool addTrailingSlash);

// Greatest common divisor of |a| and |b| (binary method); gcd(a, 0) = |a|.
int64_t gcd(int64_t a, int64_t b);

}  // namespace Util
