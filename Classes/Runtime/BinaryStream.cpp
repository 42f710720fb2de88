/*
 * Converts fixed-width numbers, bools, length-prefixed strings and 16-byte digests to and from raw
 * bytes on borrowed iostreams. Each number is copied into a byte array and reversed only when the
 * requested order differs from little-endian. It is then written or read in one block. Errors show
 * only as the stream's failbit. A short read returns zero or an empty string, so callers check
 * inputFailed() after a run of reads.
 */
#include "BinaryStream.h"

#include <algorithm>
#include <limits>
#include <new>

// _swap is false for code 0 and for the native code 2; any other code, for example 1, reverses
// every multi-byte number.
BinaryStream::BinaryStream(std::istream* in, std::ostream* out, int byteOrder)
    : _in(in), _out(out), _byteOrder(byteOrder), _swap(byteOrder != 0 && byteOrder != nativeOrder) {}

bool BinaryStream::inputFailed() const { return !_in || _in->fail(); }
bool BinaryStream::outputFailed() const { return !_out || _out->fail(); }

void BinaryStream::failInput() {
    if (_in) _in->setstate(std::ios::failbit);
}

void BinaryStream::failOutput() {
    if (_out) _out->setstate(std::ios::failbit);
}

void BinaryStream::swapIfNeeded(unsigned char* bytes, size_t length) const {
    if (_swap) std::reverse(bytes, bytes + length);
}

void BinaryStream::put(const void* data, size_t length) {
    if (_out) _out->write(static_cast<const char*>(data), std::streamsize(length));
}

bool BinaryStream::get(void* data, size_t length) {
    if (!_in) return false;
    _in->read(static_cast<char*>(data), std::streamsize(length));
    // Success needs every requested byte: asking for 4 bytes with 3 left stops at end of file and
    // returns false.
    return size_t(_in->gcount()) == length && !_in->fail();
}

void BinaryStream::writeString(const char* text) {
    if (!text) {
        writeInt32(0);
        return;
    }
    const size_t length = std::char_traits<char>::length(text);
    if (length > size_t(std::numeric_limits<int32_t>::max())) {
        failOutput();
        return;
    }
    writeInt32(int32_t(length));
    put(text, length);
}

void BinaryStream::writeDigest(const MD5Digest& digest) {
    unsigned char bytes[16];
    digest.getBytes(bytes);
    put(bytes, sizeof bytes);
}

void BinaryStream::writeBytes(const void* data, uint64_t length) {
    if (!data || length == 0) return;
    if (length > uint64_t(std::numeric_limits<std::streamsize>::max())) {
        failOutput();
        return;
    }
    put(data, size_t(length));
}

bool BinaryStream::readBool() {
    const uint8_t byte = readUInt8();
    if (byte > 1) failInput();
    return byte != 0;
}

char* BinaryStream::readString(int32_t maxLength) {
    const int32_t count = readInt32();
    // A failed count read returns before any allocation. Every path returns a new array, so the
    // caller always has one to delete[].
    if (inputFailed()) return new char[1]{};
    if (count < 0 || count > maxLength) {
        failInput();
        return new char[1]{};
    }
    if (count == 0) return new char[1]{};
    // The nothrow allocation turns a huge count read from the file into a failed input instead of
    // an exception. The extra zeroed byte terminates the text.
    char* text = new (std::nothrow) char[size_t(count) + 1]{};
    if (!text) {
        failInput();
        return new char[1]{};
    }
    if (!get(text, size_t(count))) {
        delete[] text;
        return new char[1]{};
    }
    return text;
}

void BinaryStream::readDigest(MD5Digest& digest) {
    digest = MD5Digest();
    unsigned char bytes[16] = {};
    // On a short stream readUInt8 yields 0, so the missing digest bytes are zeros.
    for (unsigned char& b : bytes) b = readUInt8();
    digest.setBytes(bytes);
}

uint64_t BinaryStream::readBytes(void* data, uint64_t length) {
    if (!_in || !data || length == 0) return 0;
    _in->read(static_cast<char*>(data), std::streamsize(length));
    // Unlike get, a short read is not an error here; the caller compares the returned count with
    // length.
    return uint64_t(_in->gcount());
}

std::istream* BinaryStream::seekg(std::streampos pos) {
    if (!_in) return nullptr;
    _in->seekg(pos);
    return _in;
}

std::istream* BinaryStream::seekg(std::streamoff off, std::ios::seekdir dir) {
    if (!_in) return nullptr;
    _in->seekg(off, dir);
    return _in;
}

std::streampos BinaryStream::tellg() { return _in ? _in->tellg() : std::streampos(0); }

std::ostream* BinaryStream::seekp(std::streampos pos) {
    if (!_out) return nullptr;
    _out->seekp(pos);
    return _out;
}

std::ostream* BinaryStream::seekp(std::streamoff off, std::ios::seekdir dir) {
    if (!_out) return nullptr;
    _out->seekp(off, dir);
    return _out;
}

std::streampos BinaryStream::tellp() { return _out ? _out->tellp() : std::streampos(0); }
