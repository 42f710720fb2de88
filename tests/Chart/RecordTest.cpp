/*
 * Checks how ChartRecord and SongRecord encode as protobuf messages. The tests cover which values
 * reach the wire, how NaN and zero floats behave, how MergeFrom combines two records, and that a
 * string field holding non-UTF-8 bytes stops parsing. Each test builds messages, serializes or
 * parses them and compares the result.
 */
#include "db.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(ChartRecord, WireFormat) {
    vtproto::ChartRecord empty;
    EXPECT_TRUE(empty.SerializeAsString().empty());

    vtproto::ChartRecord header;
    header.set_subcount(3);
    EXPECT_EQ(header.SerializeAsString(), std::string("\xC0\x01\x03", 3));

    vtproto::ChartRecord offset;
    offset.set_offset(-23);
    std::string bytes = offset.SerializeAsString();
    // A negative offset takes 11 bytes: one tag byte plus a ten-byte varint, because protobuf
    // sign-extends a negative int32 or int64 before encoding it.
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x60);
}

TEST(ChartRecord, FloatDefaultsAndNaN) {
    vtproto::ChartRecord record;
    record.set_bpm(NAN);
    vtproto::ChartRecord back;
    ASSERT_TRUE(back.ParseFromString(record.SerializeAsString()));
    EXPECT_TRUE(std::isnan(back.bpm()));

    // NaN is not the default zero, so it is written and reads back as NaN; 0.0f is the default, is
    // left out, and leaves an empty string.
    record.set_bpm(0.0f);
    EXPECT_TRUE(record.SerializeAsString().empty());
}

TEST(ChartRecord, MergeKeepsFieldsTheOtherLeavesAtDefault) {
    vtproto::ChartRecord target;
    target.set_cid(42);
    target.set_version("Hard");
    vtproto::ChartRecord other;
    other.set_version("Easy");
    // MergeFrom copies only the fields that other holds at a non-default value, so version is
    // replaced and cid keeps 42.
    target.MergeFrom(other);
    EXPECT_EQ(target.cid(), 42u);
    EXPECT_EQ(target.version(), "Easy");
}

TEST(SongRecord, InvalidUtf8DoesNotParse) {
    vtproto::SongRecord record;
    record.set_path("/songs/a/");
    std::string bytes = record.SerializeAsString();
    // Field 6 (title), length 2, Shift_JIS bytes that are not UTF-8.
    bytes += std::string("\x32\x02\x83\x41", 4);
    vtproto::SongRecord back;
    // proto3 string fields must hold valid UTF-8, so this one bad field rejects the whole message.
    EXPECT_FALSE(back.ParseFromString(bytes));
}
