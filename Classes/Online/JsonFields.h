#pragma once
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

// Reading rules of reply members: a missing or mistyped member reads as 0,
// false or the empty text, so no member is ever required.
namespace JsonFields {

// The member, or null when the object is not an object or lacks it.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key);
// Integers as they are (kept in 32 bits); other numbers cut toward zero.
int32_t readInt(const rapidjson::Value& object, const char* key);
int64_t readInt64(const rapidjson::Value& object, const char* key);
// Only a JSON integer that fits 32 bits counts.
int32_t readKeyPathInt(const rapidjson::Value& object, const char* key);
float readFloat(const rapidjson::Value& object, const char* key);
// True exactly when the member reads as the integer 1.
bool readFlag(const rapidjson::Value& object, const char* key);
std::string readText(const rapidjson::Value& object, const char* key);
inline uint8_t readUint8(const rapidjson::Value& object, const char* key) {
    return static_cast<uint8_t>(readInt(object, key));
}
int32_t valueAsInt(const rapidjson::Value& value);
// A relative link made absolute on the web site's base URL; a leading "/" is dropped.
std::string absoluteLink(const std::string& link);

}  // namespace JsonFields
