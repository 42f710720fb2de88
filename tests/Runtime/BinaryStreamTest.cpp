/*
 * Checks BinaryStream, which writes and reads fixed-size integers, floats, bools, length-prefixed
 * strings, digests and raw bytes over an optional input and an optional output std stream. The
 * helper written collects the bytes a callback writes into an output-only stream, so encodings can
 * be compared byte for byte. The other tests share one stringstream for writing and then reading,
 * which checks round trips. Several tests pin the failure rules: a short read, a bad string
 * length, a bool other than 0 or 1, or a missing stream sets inputFailed and yields zero or an
 * empty string instead of throwing.
 */
#include "BinaryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Takes a plain function pointer, so only capture-free lambdas convert to it; the input side is
// null because these cases only write.
std::string written(void (*fill)(BinaryStream&)) {
    std::ostringstream out;
    BinaryStream stream(nullptr, &out);
    fill(stream);
    return out.str();
}

TEST(BinaryStreamTest, EncodingsAreLittleEndian) {
    // A string is a 4-byte little-endian length followed by its bytes with no terminator: "abc"
    // gives 03 00 00 00 then a b c, seven bytes in all. The expectation is built with an explicit
    // length so its embedded zeros are kept.
    EXPECT_EQ(written([](BinaryStream& s) { s.writeString("abc"); }), std::string("\x03\0\0\0abc", 7));
    // A null string is written as length zero, the same four zero bytes an empty string would
    // give.
    EXPECT_EQ(written([](BinaryStream& s) { s.writeString(nullptr); }), std::string(4, '\0'));
    // -2 in two's complement is 0xFFFFFFFE, so the low byte fe comes first.
    EXPECT_EQ(written([](BinaryStream& s) { s.writeInt32(-2); }), "\xfe\xff\xff\xff");
    EXPECT_EQ(written([](BinaryStream& s) { s.writeUInt16(0x1234); }), "\x34\x12");
    EXPECT_EQ(written([](BinaryStream& s) { s.writeUInt64(0x0102030405060708ull); }),
              "\x08\x07\x06\x05\x04\x03\x02\x01");
    // 1.0f has the IEEE-754 bit pattern 0x3F800000, stored low byte first.
    EXPECT_EQ(written([](BinaryStream& s) { s.writeFloat(1.0f); }), std::string("\0\0\x80\x3f", 4));
    EXPECT_EQ(written([](BinaryStream& s) {
                  s.writeBool(true);
                  s.writeBool(false);
              }),
              std::string("\x01\0", 2));
}

// The stream carries no tags, so fields must be read in exactly the order they were written; any
// other order would misalign every later field.
TEST(BinaryStreamTest, RoundTripOfEveryField) {
    std::stringstream io;
    // One stringstream serves as both ends; its get and put positions move independently, so
    // reading starts from the first byte written.
    BinaryStream s(&io, &io);
    const MD5Digest digest("0123456789abcdef0123456789abcdef");
    s.writeInt8(-5);
    s.writeUInt8(250);
    s.writeInt16(-30000);
    s.writeUInt16(60000);
    s.writeInt32(-2000000000);
    s.writeUInt32(4000000000u);
    s.writeInt64(-9000000000000000000ll);
    s.writeUInt64(18000000000000000000ull);
    s.writeFloat(-2.5f);
    s.writeBool(true);
    s.writeString("hello");
    s.writeDigest(digest);
    s.writeBytes("xyz", 3);
    EXPECT_EQ(s.readInt8(), -5);
    EXPECT_EQ(s.readUInt8(), 250);
    EXPECT_EQ(s.readInt16(), -30000);
    EXPECT_EQ(s.readUInt16(), 60000);
    EXPECT_EQ(s.readInt32(), -2000000000);
    EXPECT_EQ(s.readUInt32(), 4000000000u);
    EXPECT_EQ(s.readInt64(), -9000000000000000000ll);
    EXPECT_EQ(s.readUInt64(), 18000000000000000000ull);
    EXPECT_EQ(s.readFloat(), -2.5f);
    EXPECT_TRUE(s.readBool());
    // The argument caps the accepted length; the caller owns the returned buffer, and
    // unique_ptr<char[]> releases it with delete[].
    std::unique_ptr<char[]> text(s.readString(100));
    EXPECT_STREQ(text.get(), "hello");
    MD5Digest back;
    s.readDigest(back);
    EXPECT_EQ(back, digest);
    char raw[3];
    EXPECT_EQ(s.readBytes(raw, 3), 3u);
    EXPECT_EQ(std::string(raw, 3), "xyz");
    // Because every read matched a write exactly, no failure has been flagged.
    EXPECT_FALSE(s.inputFailed());
}

// A length of 11 exceeds the limit of 10 passed to readString, and -1 is negative. Both are
// refused even though twelve bytes follow, giving an empty string and a failed input.
TEST(BinaryStreamTest, BadStringCountsFailTheInput) {
    for (int32_t count : {11, -1}) {
        std::stringstream io;
        BinaryStream s(&io, &io);
        s.writeInt32(count);
        s.writeBytes("0123456789ab", 12);
        std::unique_ptr<char[]> text(s.readString(10));
        EXPECT_STREQ(text.get(), "") << count;
        EXPECT_TRUE(s.inputFailed()) << count;
    }
}

TEST(BinaryStreamTest, ShortReadsReturnZeroAndFail) {
    // The length prefix claims five bytes but only two follow, so the string read comes up short.
    std::istringstream in(std::string("\x05\0\0\0ab", 6));
    BinaryStream s(&in, nullptr);
    std::unique_ptr<char[]> text(s.readString(100));
    EXPECT_STREQ(text.get(), "");
    EXPECT_TRUE(s.inputFailed());

    std::istringstream two(std::string("\x01\x02", 2));
    BinaryStream t(&two, nullptr);
    // Only two of the four bytes are present; the partial value is discarded and zero is returned.
    EXPECT_EQ(t.readInt32(), 0);
    EXPECT_TRUE(t.inputFailed());

    std::istringstream three("abc");
    BinaryStream u(&three, nullptr);
    char buffer[8];
    // readBytes reports how many bytes it actually got: three of the eight requested. The next
    // call, made with a null buffer at end of input, gets zero.
    EXPECT_EQ(u.readBytes(buffer, 8), 3u);
    EXPECT_EQ(u.readBytes(nullptr, 8), 0u);
}

TEST(BinaryStreamTest, BoolOtherThanZeroOrOneFails) {
    std::istringstream in("\x02");
    BinaryStream s(&in, nullptr);
    // A byte of 2 still reads as true but marks the input failed, so a caller can detect a corrupt
    // flag.
    EXPECT_TRUE(s.readBool());
    EXPECT_TRUE(s.inputFailed());
}

TEST(BinaryStreamTest, MissingStreamsAreHarmless) {
    // With neither stream, writes are dropped, reads return zero, seekg returns null and tellp
    // reports zero, and both failure queries report true.
    BinaryStream s(nullptr, nullptr);
    s.writeInt32(1);
    EXPECT_EQ(s.readInt32(), 0);
    EXPECT_TRUE(s.inputFailed());
    EXPECT_TRUE(s.outputFailed());
    EXPECT_EQ(s.seekg(0), nullptr);
    EXPECT_EQ(s.tellp(), std::streampos(0));
    std::unique_ptr<char[]> text(s.readString(10));
    EXPECT_STREQ(text.get(), "");
}

TEST(BinaryStreamTest, SwappedOrderReversesBytes) {
    std::stringstream io;
    // The third argument selects the byte order. Order 1 writes the most significant byte first,
    // so 0x01020304 appears as 01 02 03 04, and reading uses the same order. The host's native
    // order is expected to report as 2.
    BinaryStream s(&io, &io, 1);
    s.writeUInt32(0x01020304u);
    EXPECT_EQ(io.str(), "\x01\x02\x03\x04");
    EXPECT_EQ(s.readUInt32(), 0x01020304u);
    EXPECT_EQ(BinaryStream::nativeByteOrder(), 2);
}

}  // namespace
