#pragma once
#include "MD5Digest.h"

#include <cstdint>
#include <istream>
#include <ostream>

// Field-by-field reader and writer of the program's binary files over
// borrowed standard streams. Integers and floats have fixed widths and are
// little-endian; bools take one byte; strings carry a signed 32-bit byte
// count. Failures never throw: they show as the fail state of the stream.
class BinaryStream {
public:
    // Byte order codes: 0 asks for the native order, which is code 2 (little-endian).
    static constexpr int nativeOrder = 2;

    BinaryStream(std::istream* in, std::ostream* out, int byteOrder = 0);

    int byteOrder() const { return _byteOrder; }
    static int nativeByteOrder() { return nativeOrder; }
    void setInput(std::istream* in) { _in = in; }
    void setOutput(std::ostream* out) { _out = out; }

    // True when the stream is absent or in a bad or fail state.
    bool inputFailed() const;
    bool outputFailed() const;
    void failInput();
    void failOutput();

    void writeInt8(int8_t v) { put(&v, 1); }
    void writeUInt8(uint8_t v) { put(&v, 1); }
    void writeInt16(int16_t v) { putNumber(v); }
    void writeUInt16(uint16_t v) { putNumber(v); }
    void writeInt32(int32_t v) { putNumber(v); }
    void writeUInt32(uint32_t v) { putNumber(v); }
    void writeInt64(int64_t v) { putNumber(v); }
    void writeUInt64(uint64_t v) { putNumber(v); }
    void writeFloat(float v) { putNumber(v); }
    void writeBool(bool v) { writeUInt8(v ? 1 : 0); }
    // Count and bytes; null writes the count 0. Longer than INT32_MAX bytes:
    // nothing is written and the output fails.
    void writeString(const char* text);
    void writeDigest(const MD5Digest& digest);
    // Nothing for null or zero length.
    void writeBytes(const void* data, uint64_t length);

    int8_t readInt8() { return getNumber<int8_t>(); }
    uint8_t readUInt8() { return getNumber<uint8_t>(); }
    int16_t readInt16() { return getNumber<int16_t>(); }
    uint16_t readUInt16() { return getNumber<uint16_t>(); }
    int32_t readInt32() { return getNumber<int32_t>(); }
    uint32_t readUInt32() { return getNumber<uint32_t>(); }
    int64_t readInt64() { return getNumber<int64_t>(); }
    uint64_t readUInt64() { return getNumber<uint64_t>(); }
    float readFloat() { return getNumber<float>(); }
    // 1 is true, 0 false; any other byte fails the input and reads as true.
    bool readBool();
    // A new zero-terminated array (the caller frees it with delete[]); an
    // empty one on failure, for a count of 0, or a count outside 0..maxLength
    // (which also fails the input).
    char* readString(int32_t maxLength);
    void readDigest(MD5Digest& digest);
    // Count of bytes actually read.
    uint64_t readBytes(void* data, uint64_t length);

    // Positioning of the underlying streams; null (or position 0) when the
    // stream is absent.
    std::istream* seekg(std::streampos pos);
    std::istream* seekg(std::streamoff off, std::ios::seekdir dir);
    std::streampos tellg();
    std::ostream* seekp(std::streampos pos);
    std::ostream* seekp(std::streamoff off, std::ios::seekdir dir);
    std::streampos tellp();

private:
    void put(const void* data, size_t length);
    bool get(void* data, size_t length);
    void swapIfNeeded(unsigned char* bytes, size_t length) const;

    template<typename T> void putNumber(T v) {
        unsigned char bytes[sizeof(T)];
        __builtin_memcpy(bytes, &v, sizeof(T));
        swapIfNeeded(bytes, sizeof(T));
        put(bytes, sizeof(T));
    }
    template<typename T> T getNumber() {
        unsigned char bytes[sizeof(T)];
        if (!get(bytes, sizeof(T))) return T(0);
        swapIfNeeded(bytes, sizeof(T));
        T v;
        __builtin_memcpy(&v, bytes, sizeof(T));
        return v;
    }

    std::istream* _in;
    std::ostream* _out;
    int _byteOrder;
    bool _swap;
};
