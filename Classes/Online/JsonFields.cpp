/*
 * Lenient readers for JSON reply members: member finds a key only in an object and returns null
 * otherwise. Each reader turns a missing or mistyped member into 0, false or empty text, using
 * valueAsInt's rules for number-to-int conversion.
 */
#include "JsonFields.h"

#include "ServerConfig.h"

#include <cmath>
#include <limits>

namespace JsonFields {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Doubles are cut toward zero and clamped to the 32-bit range, so -2.7 gives -2 and 3e10 gives
// 2147483647; NaN, infinities and non-numbers give 0.
int32_t valueAsInt(const rapidjson::Value& value) {
    if (value.IsInt()) return value.GetInt();
    if (value.IsInt64()) return static_cast<int32_t>(value.GetInt64());
    if (value.IsUint64()) return static_cast<int32_t>(value.GetUint64());
    if (value.IsNumber()) {
        double number = std::trunc(value.GetDouble());
        if (!std::isfinite(number)) return 0;
        if (number > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        if (number < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(number);
    }
    return 0;
}

int32_t readInt(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value ? valueAsInt(*value) : 0;
}

// A double beyond about ±9.2e18 reads as 0 rather than being clamped, so 1e19 gives 0.
int64_t readInt64(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    if (!value) return 0;
    if (value->IsInt64()) return value->GetInt64();
    if (value->IsUint64()) return static_cast<int64_t>(value->GetUint64());
    if (value->IsNumber()) {
        double number = std::trunc(value->GetDouble());
        return std::isfinite(number) && std::fabs(number) < 9.2e18 ? static_cast<int64_t>(number) : 0;
    }
    return 0;
}

// Only a value stored as a 32-bit integer counts; 2.0 and 3e9 both read as 0.
int32_t readKeyPathInt(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value && value->IsInt() ? value->GetInt() : 0;
}

float readFloat(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : 0.f;
}

// 1.9 cuts to 1 and reads true; a JSON true is not a number and reads false.
bool readFlag(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value && value->IsNumber() && valueAsInt(*value) == 1;
}

std::string readText(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

// Empty text is returned as is; "/img/a.png" becomes the web base followed by "img/a.png".
std::string absoluteLink(const std::string& link) {
    if (link.empty()) return link;
    std::string base = ServerConfig::getInstance()->getServerUrl(kRoleWeb);
    return base + (link[0] == '/' ? link.substr(1) : link);
}

}  // namespace JsonFields
