/*
 * Checks the MD5 hashing code against fixed digests and against itself. Each RFC sample goes
 * through four entry points: the MD5 context, string and C-string digests, and stream digests. A
 * file digest is compared with the digest of the same bytes held as a string. Further tests cover
 * how MD5Digest parses hex, converts to and from raw bytes, hashes and orders itself. The
 * generator is a process-wide singleton, so the tests share one instance.
 */
#include "MD5.h"
#include "MD5Generator.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The test suite of RFC 1321, appendix A.5.
const std::pair<std::string, const char*> rfcSuite[] = {
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890"
     "1234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};
// Digest of zero input bytes. The empty-file case below must produce this value, unlike an empty
// string, which gives the zero digest.
const char* emptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

MD5Generator& generator() { return *MD5Generator::getInstance(); }

TEST(MD5Test, RfcSuiteThroughEveryEntry) {
    // Every sample is checked through each path, so a mismatch names both the path and the text.
    for (const auto& [text, hex] : rfcSuite) {
        EXPECT_EQ(MD5(text).hexdigest(), hex) << text;
        EXPECT_EQ(generator().digestString(text).toHex(), hex) << text;
        EXPECT_EQ(generator().digestString(text.c_str()).toHex(), hex) << text;
        std::istringstream in(text);
        EXPECT_EQ(generator().digestStream(in).toHex(), hex) << text;
    }
}

TEST(MD5Test, IncrementalContext) {
    MD5 md5;
    // Before finalize there is no digest, so hexdigest gives an empty string.
    EXPECT_EQ(md5.hexdigest(), "");
    md5.update("message ", 8);
    md5.update("digest", 6);
    md5.finalize();
    md5.finalize();  // a second call changes nothing
    EXPECT_EQ(md5.hexdigest(), "f96b697d7cb7938d525a2f31aaf161d0");
    std::ostringstream out;
    out << md5;
    EXPECT_EQ(out.str(), md5.hexdigest());
}

TEST(MD5Test, EmptyInputsAndFiles) {
    EXPECT_TRUE(generator().digestString("").isZero());
    // A null pointer with a non-zero length still yields the zero digest.
    EXPECT_TRUE(generator().digestString(nullptr, 5).isZero());
    const std::string folder = testenv::freshFolder("md5");
    { std::ofstream(folder + "empty", std::ios::binary); }
    EXPECT_EQ(generator().digestFile(folder + "empty").toHex(), emptyMd5);
    // An unopenable path gives the zero digest, not the empty-input digest above.
    EXPECT_TRUE(generator().digestFile(folder + "missing").isZero());
}

TEST(MD5Test, FilesAroundTheBlockSize) {
    const std::string folder = testenv::freshFolder("md5blocks");
    // Sizes sit one below, at and one above 1024, plus a multiple of it, so that partial and exact
    // final chunks are both read.
    for (size_t size : {1023u, 1024u, 1025u, 4096u}) {
        std::string bytes(size, '\0');
        // Each byte depends on its index, so a dropped or repeated chunk would change the digest.
        for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 + 3);
        const std::string path = folder + std::to_string(size);
        { std::ofstream(path, std::ios::binary) << bytes; }
        EXPECT_EQ(generator().digestFile(path), generator().digestString(bytes)) << size;
        EXPECT_FALSE(generator().digestFile(path).isZero());
    }
}

TEST(MD5DigestTest, HexParsingAndForms) {
    // Only exactly 32 hex digits parse; 31 or 33 leave the digest zero.
    EXPECT_TRUE(MD5Digest(std::string(31, 'a')).isZero());
    EXPECT_TRUE(MD5Digest(std::string(33, 'a')).isZero());
    EXPECT_TRUE(MD5Digest(static_cast<const char*>(nullptr)).isZero());
    const MD5Digest upper("900150983CD24FB0D6963F7D28E17F72");
    // Upper-case input is accepted, and output is always lower case.
    EXPECT_EQ(upper.toHex(), "900150983cd24fb0d6963f7d28e17f72");
    MD5Digest kept = upper;
    // A malformed string leaves the earlier value untouched rather than zeroing it.
    kept.fromHex("abc");
    EXPECT_EQ(kept, upper);
    unsigned char bytes[16];
    EXPECT_FALSE(upper.getBytes(nullptr));
    ASSERT_TRUE(upper.getBytes(bytes));
    // Bytes follow the hex text in order: "90" becomes bytes[0] and "72" becomes bytes[15].
    EXPECT_EQ(bytes[0], 0x90);
    EXPECT_EQ(bytes[15], 0x72);
    MD5Digest copy;
    EXPECT_FALSE(copy.setBytes(nullptr));
    ASSERT_TRUE(copy.setBytes(bytes));
    EXPECT_EQ(copy, upper);
    uint64_t first8;
    std::memcpy(&first8, bytes, 8);
    // hashValue is the first eight digest bytes read as a native-order integer.
    EXPECT_EQ(upper.hashValue(), first8);
}

TEST(MD5DigestTest, OrderIsUnsignedBytewise) {
    const MD5Digest low("7f000000000000000000000000000000");
    const MD5Digest high("80000000000000000000000000000000");
    // 0x7f < 0x80 holds only for an unsigned byte compare; with signed chars 0x80 would be -128
    // and sort first.
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_NE(low, high);
}

}  // namespace
