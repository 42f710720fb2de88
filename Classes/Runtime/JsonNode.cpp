/*
 * Wraps rapidjson values in handles that either own a document or borrow a value inside another
 * handle's document. Lookups through operator[] and at return borrowed handles on the same
 * document. When the member or element is missing, they return a handle on the shared null with no
 * document. The getters convert numbers and numeric strings leniently and never fail.
 */
#include "JsonNode.h"

#include "JsonUtil.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kParseStack = 1024;

rapidjson::Document* newDocument() {
    // A null allocator lets the document create its own pool, and kParseStack is the starting
    // capacity of its parse stack.
    auto* document = new rapidjson::Document(static_cast<rapidjson::MemoryPoolAllocator<>*>(nullptr), kParseStack);
    document->SetObject();
    return document;
}

// The shared null, which borrowed handles may point at but never write.
rapidjson::Value* nullValue() { return const_cast<rapidjson::Value*>(&JsonUtil::sharedNull()); }

// The low 32 bits of any integer kind, or a double truncated toward zero.
int64_t integerOf(const rapidjson::Value& v) {
    if (v.IsInt64()) return v.GetInt64();
    if (v.IsUint64()) return static_cast<int64_t>(v.GetUint64());
    return JsonUtil::truncateToInt(v.GetDouble());
}

}  // namespace

JsonNode::JsonNode() : _owns(true), _document(newDocument()), _value(_document) {}

// A null value is replaced by the shared null, so every handle can be dereferenced.
JsonNode::JsonNode(rapidjson::Document* document, rapidjson::Value* value)
    : _owns(false), _document(document), _value(value ? value : nullValue()) {}

// Even a copy of an owning handle only borrows, so it must not outlive the original's document.
JsonNode::JsonNode(const JsonNode& other) : _owns(false), _document(other._document), _value(other._value) {}

JsonNode::~JsonNode() {
    if (_owns) delete _document;
}

JsonNode& JsonNode::operator=(const JsonNode& other) {
    // Writes go into the value this handle already points at, never a new one. Nothing is copied
    // into the shared null or into a handle without a document, such as the result for a missing
    // member.
    if (this == &other || _value == nullValue() || !_document) return *this;
    _value->CopyFrom(*other._value, _document->GetAllocator());
    return *this;
}

JsonNode JsonNode::null() { return JsonNode(nullptr, nullValue()); }

bool JsonNode::parse(const char* text) {
    if (!_owns) return false;
    _document->Parse<rapidjson::kParseIterativeFlag>(text ? text : "");
    if (_document->HasParseError()) {
        // On failure the document is reset to an empty object, so the handle still reads as one.
        _document->SetObject();
        return false;
    }
    _value = _document;
    return true;
}

bool JsonNode::parse(const std::string& text) { return parse(text.c_str()); }

rapidjson::Value* JsonNode::findMember(const char* name) const {
    if (!_value->IsObject()) return nullptr;
    auto member = _value->FindMember(name);
    return member == _value->MemberEnd() ? nullptr : &member->value;
}

JsonNode JsonNode::operator[](const char* name) const {
    rapidjson::Value* member = findMember(name);
    return member ? JsonNode(_document, member) : null();
}

bool JsonNode::hasMember(const char* name) const { return findMember(name) != nullptr; }

int JsonNode::size() const { return _value->IsArray() ? static_cast<int>(_value->Size()) : -1; }

JsonNode JsonNode::at(int index) const {
    if (!_value->IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= _value->Size()) return null();
    return JsonNode(_document, &(*_value)[static_cast<rapidjson::SizeType>(index)]);
}

bool JsonNode::isNumericString() const {
    if (!_value->IsString()) return false;
    const char* s = _value->GetString();
    if (*s == '-') ++s;
    int dots = 0;
    for (; *s; ++s) {
        if (*s == '.') {
            if (++dots > 1) return false;
        } else if (*s < '0' || *s > '9') {
            return false;
        }
    }
    return true;
}

int JsonNode::getInt() const {
    if (_value->IsString()) return atoi(_value->GetString());
    // Only the low 32 bits survive: 4294967297 reads as 1, and 3.9 reads as 3.
    if (_value->IsNumber()) return static_cast<int>(static_cast<uint32_t>(integerOf(*_value)));
    return 0;
}

unsigned JsonNode::getUint() const { return static_cast<unsigned>(getInt()); }

double JsonNode::getDouble() const {
    if (_value->IsString()) return atof(_value->GetString());
    if (_value->IsNumber()) return _value->GetDouble();
    return 0;
}

std::string JsonNode::toString() const {
    const rapidjson::Value& v = *_value;
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    char buffer[64] = {};
    // IsInt is tested first, so any value that fits an int is printed with %d even when it also
    // fits the wider kinds. %g keeps six significant digits, so 3.14159265 becomes "3.14159".
    if (v.IsInt())
        snprintf(buffer, sizeof buffer, "%d", v.GetInt());
    else if (v.IsUint())
        snprintf(buffer, sizeof buffer, "%u", v.GetUint());
    else if (v.IsInt64())
        snprintf(buffer, sizeof buffer, "%jd", static_cast<intmax_t>(v.GetInt64()));
    else if (v.IsUint64())
        snprintf(buffer, sizeof buffer, "%ju", static_cast<uintmax_t>(v.GetUint64()));
    else if (v.IsDouble())
        snprintf(buffer, sizeof buffer, "%g", v.GetDouble());
    // Booleans, null, objects and arrays match no branch and give the empty string from the zeroed
    // buffer.
    return buffer;
}
