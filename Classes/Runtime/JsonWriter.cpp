/*
 * Wraps a rapidjson pretty writer over a string buffer and adds a key before each value when one
 * is given. Named number arrays bypass the pretty layout and are written as raw text on one line.
 */
#include "JsonWriter.h"

#include <cmath>
#include <string>

namespace {

constexpr size_t kInitialBuffer = 256;
constexpr size_t kLevelStack = 512;

}  // namespace

// A null allocator lets the buffer create its own. 256 is the buffer's starting capacity, and 512
// is the writer's starting level stack.
JsonWriter::JsonWriter() : _buffer(nullptr, kInitialBuffer), _writer(_buffer, nullptr, kLevelStack) {
    _writer.SetIndent(' ', 4);
}

void JsonWriter::key(const char* name) {
    if (name) _writer.Key(name);
}

void JsonWriter::writeInt(const char* name, int value) {
    key(name);
    _writer.Int(value);
}

void JsonWriter::writeUint(const char* name, unsigned value) {
    key(name);
    _writer.Uint(value);
}

void JsonWriter::writeInt64(const char* name, int64_t value) {
    key(name);
    _writer.Int64(value);
}

void JsonWriter::writeUint64(const char* name, uint64_t value) {
    key(name);
    _writer.Uint64(value);
}

void JsonWriter::writeDouble(const char* name, double value) {
    key(name);
    // JSON has no form for NaN or infinity; the pretty writer would leave the
    // key without a value and the whole text unreadable.
    if (std::isfinite(value))
        _writer.Double(value);
    else
        _writer.Null();
}

void JsonWriter::writeString(const char* name, const char* text) {
    key(name);
    _writer.String(text);
}

template<class T> void JsonWriter::writeArray(const char* name, const T* values, size_t count) {
    if (!name) {
        // Int64 holds every int and unsigned value exactly, so one call serves both element types.
        for (size_t i = 0; i < count; ++i) _writer.Int64(static_cast<int64_t>(values[i]));
        return;
    }
    std::string line = "[";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) line += ',';
        // std::to_string prints each value in decimal with no spaces, and a count of 0 gives "[]".
        line += std::to_string(values[i]);
    }
    line += ']';
    _writer.Key(name);
    // RawValue inserts the text as one array value, without the pretty writer's line breaks and
    // indent.
    _writer.RawValue(line.c_str(), line.size(), rapidjson::kArrayType);
}

void JsonWriter::writeIntArray(const char* name, const int* values, size_t count) { writeArray(name, values, count); }

void JsonWriter::writeUintArray(const char* name, const unsigned* values, size_t count) {
    writeArray(name, values, count);
}

void JsonWriter::startObject(const char* name) {
    key(name);
    _writer.StartObject();
}

void JsonWriter::endObject() { _writer.EndObject(); }

void JsonWriter::startArray(const char* name) {
    key(name);
    _writer.StartArray();
}

void JsonWriter::endArray() { _writer.EndArray(); }
