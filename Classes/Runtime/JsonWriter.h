#pragma once
#include <cstdint>
#include <initializer_list>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

// Builds pretty-printed JSON text (4-space indent). Every value operation
// takes an optional key first: a null key writes no key (array items and the
// top value). The writer does not check the structure it is given.
class JsonWriter {
public:
    JsonWriter();

    // The text written so far; valid until the next write.
    const char* getString() const { return _buffer.GetString(); }

    void writeInt(const char* key, int value);
    void writeUint(const char* key, unsigned value);
    void writeInt64(const char* key, int64_t value);
    void writeUint64(const char* key, uint64_t value);
    // NaN and infinity are written as null.
    void writeDouble(const char* key, double value);
    void writeString(const char* key, const char* text);
    // With a key: the key and the numbers as one array on one line, [1,2,3].
    // Without: the numbers as separate items of the enclosing array.
    void writeIntArray(const char* key, const int* values, size_t count);
    void writeUintArray(const char* key, const unsigned* values, size_t count);
    void writeIntArray(const char* key, std::initializer_list<int> values) {
        writeIntArray(key, values.begin(), values.size());
    }
    void writeUintArray(const char* key, std::initializer_list<unsigned> values) {
        writeUintArray(key, values.begin(), values.size());
    }

    void startObject(const char* key);
    void endObject();
    void startArray(const char* key);
    void endArray();

private:
    void key(const char* name);
    template<class T> void writeArray(const char* name, const T* values, size_t count);

    rapidjson::StringBuffer _buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> _writer;
};
