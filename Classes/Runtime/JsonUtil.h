#pragma once
#include <initializer_list>
#include <string>

#include <rapidjson/document.h>

// Reading JSON documents by paths of member names. A missing member or a value
// of the wrong kind never fails: it reads as the shared null or a default.
namespace JsonUtil {

using Path = std::initializer_list<const char*>;

// The one null value that stands for every missing member or element.
const rapidjson::Value& sharedNull();

// Parses; on a parse error logs "Json" "error: %d" and returns false. A null
// text parses as the empty text (an error).
bool parse(rapidjson::Document& document, const char* text);
bool parse(rapidjson::Document& document, const std::string& text);
// Skips a leading UTF-8 byte-order mark (when the text is longer than it) and
// parses; the caller reads the document's parse error.
void parseRaw(rapidjson::Document& document, const char* text);

// Walks the names while the current value is an object; stops at the first
// null or empty name. A broken path gives the last value reached.
const rapidjson::Value& findPath(const rapidjson::Value& value, Path names);

int asInt(const rapidjson::Value& value, int defaultValue);
double asDouble(const rapidjson::Value& value, double defaultValue);
const char* asString(const rapidjson::Value& value, const char* defaultValue);

template<class... Names> const rapidjson::Value& getValue(const rapidjson::Value& value, Names... names) {
    return findPath(value, {names...});
}

template<class... Names> int getInt(const rapidjson::Value& value, Names... names) {
    const rapidjson::Value& v = findPath(value, {names...});
    return v.IsInt() ? v.GetInt() : 0;
}

template<class... Names> std::string getString(const rapidjson::Value& value, Names... names) {
    const rapidjson::Value& v = findPath(value, {names...});
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string();
}

template<class... Names> uint64_t getUint64(const rapidjson::Value& value, Names... names) {
    const rapidjson::Value& v = findPath(value, {names...});
    return v.IsUint64() ? v.GetUint64() : 0;
}

template<class... Names> bool getBool(const rapidjson::Value& value, Names... names) {
    return findPath(value, {names...}).IsTrue();
}

template<class... Names> double getDouble(const rapidjson::Value& value, Names... names) {
    const rapidjson::Value& v = findPath(value, {names...});
    return v.IsDouble() ? v.GetDouble() : 0;
}

// False unless the value at the path is an array; else fills out[0..n) with
// the int items (0 for missing or other items).
template<class... Names> bool getIntArray(const rapidjson::Value& value, int* out, int n, Names... names) {
    const rapidjson::Value& v = findPath(value, {names...});
    if (!v.IsArray()) return false;
    for (int i = 0; i < n; ++i) {
        bool present = static_cast<rapidjson::SizeType>(i) < v.Size() && v[i].IsInt();
        out[i] = present ? v[i].GetInt() : 0;
    }
    return true;
}

// A double truncated toward zero, limited to the int range (NaN gives 0).
int truncateToInt(double value);

}  // namespace JsonUtil
