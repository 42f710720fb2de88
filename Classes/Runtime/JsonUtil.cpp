/*
 * Parses JSON text with the iterative flag and reads values along member-name paths. Anything
 * missing is answered with one static null, so a returned reference never points at a temporary.
 * Doubles are turned into ints with clamping toward the int range.
 */
#include "JsonUtil.h"

#include "Logger.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace JsonUtil {

namespace {

// Iterative parsing keeps deeply nested input (a reply of a million '[') off
// the call stack; the results are those of the default flags.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

}  // namespace

const rapidjson::Value& sharedNull() {
    static const rapidjson::Value kNull;
    return kNull;
}

bool parse(rapidjson::Document& document, const char* text) {
    document.Parse<kParseFlags>(text ? text : "");
    if (!document.HasParseError()) return true;
    Logger::getInstance()->log("Json", "error: %d", static_cast<int>(document.GetParseError()));
    return false;
}

bool parse(rapidjson::Document& document, const std::string& text) {
    // Passing the length makes the parser read text.size() bytes rather than stopping at the first
    // NUL.
    document.Parse<kParseFlags>(text.c_str(), text.size());
    if (!document.HasParseError()) return true;
    Logger::getInstance()->log("Json", "error: %d", static_cast<int>(document.GetParseError()));
    return false;
}

void parseRaw(rapidjson::Document& document, const char* text) {
    if (!text) text = "";
    // Text that is exactly the three-byte mark is parsed unchanged.
    if (strlen(text) > 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    document.Parse<kParseFlags>(text);
}

const rapidjson::Value& findPath(const rapidjson::Value& value, Path names) {
    const rapidjson::Value* current = &value;
    for (const char* name : names) {
        if (!name || !*name || !current->IsObject()) break;
        auto member = current->FindMember(name);
        // A missing member yields the shared null, which ends the walk at the next name since it
        // is not an object. For example, {"a":{"b":1}} with "a","x","y" gives null.
        current = member == current->MemberEnd() ? &sharedNull() : &member->value;
    }
    return *current;
}

int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // Clamping before the cast keeps out-of-range doubles defined: 3e10 gives INT_MAX, and -2.7
    // gives -2.
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

int asInt(const rapidjson::Value& value, int defaultValue) {
    if (value.IsInt()) return value.GetInt();
    // Numbers that are not ints, such as large 64-bit integers, go through GetDouble and are
    // clamped.
    if (value.IsNumber()) return truncateToInt(value.GetDouble());
    return defaultValue;
}

double asDouble(const rapidjson::Value& value, double defaultValue) {
    return value.IsNumber() ? value.GetDouble() : defaultValue;
}

const char* asString(const rapidjson::Value& value, const char* defaultValue) {
    return value.IsString() ? value.GetString() : defaultValue;
}

}  // namespace JsonUtil
