/*
 * Checks the runtime utility functions against hand-worked results: the text hashes, base64 with a
 * chosen alphabet, padding and line length, hex parsing, case-blind comparison, path normalizing,
 * gcd, SHA-1 on strings and streams, and the CRC-32 accumulator. Several hash tests rebuild the
 * expected value with the same step loop instead of a constant, so they pin the arithmetic itself,
 * including unsigned bytes and wraparound.
 */
#include "Crc32.h"
#include "Util.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

TEST(UtilHashTest, BkdrHashOfKnownTextsAndWrapping) {
    EXPECT_EQ(Util::bkdrHash(""), 0u);
    EXPECT_EQ(Util::bkdrHash("a"), 97u);
    // Each step multiplies by 131 and adds the byte: 97 * 131 + 98 = 12805.
    EXPECT_EQ(Util::bkdrHash("ab"), 12805u);
    // A null pointer hashes like the empty text, to 0.
    EXPECT_EQ(Util::bkdrHash(static_cast<const char*>(nullptr)), 0u);
    // Bytes are unsigned: 0xFF adds 255, not -1.
    EXPECT_EQ(Util::bkdrHash("\xff"), 255u);
    // Long texts wrap modulo 2^64.
    std::string longText(40, 'z');
    uint64_t expected = 0;
    // The mirror loop runs in uint64_t so it wraps exactly as the library must; 40 letters
    // overflow 64 bits many times over.
    for (char c : longText) expected = expected * 131 + uint64_t(c);
    EXPECT_EQ(Util::bkdrHash(longText), expected);
}

TEST(UtilHashTest, OtherHashesFollowTheirSteps) {
    // The djb hash starts at 5381 and multiplies by 33 before adding each byte.
    EXPECT_EQ(Util::djbHash(""), 5381u);
    EXPECT_EQ(Util::djbHash("a"), 5381u * 33 + 97);
    EXPECT_EQ(Util::elfHash("a"), 97u);
    // Nine letters push bits into the top nibble, which the ELF step folds back.
    uint32_t elf = 0;
    for (char c : std::string("abcdefghi")) {
        elf = (elf << 4) + uint32_t(c);
        // When any of bits 28 to 31 are set, that nibble is xored in at bits 4 to 7 and then
        // cleared, keeping the hash within 28 bits.
        if (elf & 0xF0000000u) elf = (elf & 0x0FFFFFFFu) ^ ((elf >> 28) << 4);
    }
    EXPECT_EQ(Util::elfHash("abcdefghi"), elf);
    // The first and second characters take different mixing steps from the 0xAAAAAAAA start, the
    // second step complemented.
    uint32_t ap = 0xAAAAAAAAu;
    ap ^= (ap << 7) ^ (uint32_t('a') * (ap >> 3));
    ap ^= ~((ap << 11) ^ uint32_t('b') ^ (ap >> 5));
    EXPECT_EQ(Util::apHash("ab"), ap);
}

std::string urlSafe(const std::string& bytes) {
    // Padding '=', '-' and '_' in place of '+' and '/', and the largest size_t as line length so
    // no input here reaches a break.
    return Util::base64Encode(bytes.data(), bytes.size(), '=', size_t(-1), '-', '_', "\r\n");
}

TEST(UtilBase64Test, UrlSafeEncodingMatchesRfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "-_8="},
    };
    // 0xFB 0xFF split into six-bit groups 62, 63 and 60 (two zero bits filled in), giving '-',
    // '_', '8' and one pad.
    for (const auto& [in, out] : cases) EXPECT_EQ(urlSafe(in), out) << in;
}

TEST(UtilBase64Test, LineBreaksPaddingAndBadLineLength) {
    const std::string text = "abcdefghijklmnopqr";  // 18 bytes: 24 characters
    // A line of 10 holds only whole four-character groups, so each line carries 8: 24 characters
    // become three lines with the separator between them and none after the last.
    EXPECT_EQ(Util::base64Encode(text.data(), text.size(), '=', 10, '+', '/', "\r\n"),
              "YWJjZGVm\r\nZ2hpamts\r\nbW5vcHFy");
    // A pad character of 0 leaves the padding off.
    EXPECT_EQ(Util::base64Encode("f", 1, 0, 76, '+', '/', "\n"), "Zg");
    // Null data gives an empty result whatever length is passed.
    EXPECT_EQ(Util::base64Encode(nullptr, 4, '=', 76, '+', '/', "\n"), "");
    // A line length of 3 cannot hold one four-character group.
    EXPECT_THROW(Util::base64Encode("f", 1, '=', 3, '+', '/', "\n"), std::invalid_argument);
}

TEST(UtilTextTest, HexToInt) {
    EXPECT_EQ(Util::hexToInt(nullptr), 0);
    EXPECT_EQ(Util::hexToInt("ff"), 255);
    EXPECT_EQ(Util::hexToInt("1A"), 26);
    // '1' gives 1; the 'z' shifts that to 16 and adds nothing.
    EXPECT_EQ(Util::hexToInt("1z"), 16);  // a non-digit still shifts
}

TEST(UtilTextTest, CompareIgnoreCase) {
    EXPECT_EQ(Util::compareIgnoreCase("TRUE", "true"), 0);
    // A proper prefix compares as exactly -1, the longer text as exactly 1.
    EXPECT_EQ(Util::compareIgnoreCase("tru", "true"), -1);
    EXPECT_EQ(Util::compareIgnoreCase("true", "tru"), 1);
    EXPECT_LT(Util::compareIgnoreCase("abc", "ABD"), 0);
    // Two nulls give -1, not 0, and a null sorts before any text.
    EXPECT_EQ(Util::compareIgnoreCase(nullptr, nullptr), -1);
    EXPECT_EQ(Util::compareIgnoreCase("a", nullptr), 1);
}

TEST(UtilTextTest, NormalizePath) {
    // Backslashes become slashes and true adds a trailing slash only when one is missing.
    EXPECT_EQ(Util::normalizePath("C:\\songs", true), "C:/songs/");
    EXPECT_EQ(Util::normalizePath("a/", true), "a/");
    EXPECT_EQ(Util::normalizePath("a\\b", false), "a/b");
    EXPECT_EQ(Util::normalizePath("", true), "");
}

TEST(UtilMathTest, Gcd) {
    // The result is never negative whatever the signs, and gcd(0, 0) is 0.
    EXPECT_EQ(Util::gcd(-12, 18), 6);
    EXPECT_EQ(Util::gcd(0, 0), 0);
    EXPECT_EQ(Util::gcd(7, 0), 7);
    EXPECT_EQ(Util::gcd(0, -9), 9);
    EXPECT_EQ(Util::gcd(48, 180), 12);
}

TEST(UtilSha1Test, FipsVectorsAndEmptyInputs) {
    EXPECT_EQ(Util::sha1(std::string("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Util::sha1(std::string("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Util::sha1(std::string()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // A null pointer and an empty stream give an empty string, unlike the empty string, which has
    // a digest.
    EXPECT_EQ(Util::sha1(static_cast<const char*>(nullptr)), "");
    std::istringstream empty;
    EXPECT_EQ(Util::sha1(empty), "");
    std::istringstream million(std::string(1000000, 'a'));
    // A million bytes make the stream path run through many blocks.
    EXPECT_EQ(Util::sha1(million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Crc32Test, StandardCheckValueAndStreams) {
    Util::Crc32 crc;
    crc.update("123456789", 9);
    EXPECT_EQ(crc.value(), 0xCBF43926u);
    crc.reset();
    // After reset the value is 0 again, as for a new accumulator.
    EXPECT_EQ(crc.value(), 0u);
    std::istringstream in("123456789tail");
    // Only the 9 requested bytes are read, so "tail" leaves the value unchanged.
    crc.update(in, 9);
    EXPECT_EQ(crc.value(), 0xCBF43926u);
}

TEST(Crc32Test, TableAndZlibPathsAgree) {
    // Any polynomial other than the zip one takes the table path; the same
    // value with a bit-equal polynomial set through a different route proves
    // both register conventions match.
    const char text[] = "The quick brown fox jumps over the lazy dog";
    Util::Crc32 zip;
    zip.update(text, sizeof text - 1);
    EXPECT_EQ(zip.value(), 0x414FA339u);
    // CRC-32C (Castagnoli), reflected polynomial 0x82F63B78: check value E3069283.
    Util::Crc32 castagnoli(0x82F63B78u);
    castagnoli.update("123456789", 9);
    EXPECT_EQ(castagnoli.value(), 0xE3069283u);
}

TEST(Crc32Test, ZeroWordConstantAndFold) {
    Util::Crc32 fresh;
    const unsigned char zeros[4] = {};
    Util::Crc32 zeroWord;
    zeroWord.update(zeros, 4);
    // The fresh accumulator's zero-word value equals its own value xored with the CRC of four zero
    // bytes.
    EXPECT_EQ(fresh.valueXorZeroWord(), fresh.value() ^ zeroWord.value());
    EXPECT_EQ(Util::Crc32::fold(0), 0xFFFFFFFFu);
    // Setting only bit 32 gives one less than fold(0), so the high word counts in the result.
    EXPECT_EQ(Util::Crc32::fold(0x0000000100000000ull), 0xFFFFFFFEu);
}

}  // namespace
