/*
 * Holds one rapidjson document whose root is kept an object. Construction starts it empty, and
 * load replaces it with the parsed file or falls back to an empty object. Typed getters look
 * members up by name and return defaults on a kind mismatch. Setters build a value and pass it to
 * set, which overwrites the first match or appends a new member. writeToFile serialises the whole
 * tree with four-space indentation through a temporary file.
 */
#include "ConfigDocument.h"

#include "JsonUtil.h"
#include "WholeFile.h"

#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <unistd.h>

namespace {

constexpr size_t kParseStack = 1024;

}  // namespace

ConfigDocument* ConfigDocument::getInstance() {
    static ConfigDocument* instance = new ConfigDocument();
    return instance;
}

// The null allocator makes the document create and own its pool; 1024 is the initial capacity of
// its parse stack.
ConfigDocument::ConfigDocument() : _document(static_cast<rapidjson::MemoryPoolAllocator<>*>(nullptr), kParseStack) {
    _document.SetObject();
}

void ConfigDocument::load(const std::string& path) {
    JsonUtil::parseRaw(_document, readWholeFile(path).c_str());
    // Resetting here ensures that every FindMember below runs on an object root.
    if (_document.HasParseError() || !_document.IsObject()) _document.SetObject();
}

bool ConfigDocument::writeToFile(const std::string& path) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    _document.Accept(writer);

    std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(buffer.GetString(), 1, buffer.GetSize(), file) == buffer.GetSize();
    // Every step runs even after an earlier failure, so the file is always closed; written stays
    // true only if write, flush, fsync and close all succeed.
    written = fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = fclose(file) == 0 && written;
    // The temporary file is deleted whether the write or the rename failed.
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        remove(temporary.c_str());
        return false;
    }
    return true;
}

const rapidjson::Value* ConfigDocument::find(const char* name) const {
    auto member = _document.FindMember(name);
    return member == _document.MemberEnd() ? nullptr : &member->value;
}

int ConfigDocument::getInt(const char* name, int defaultValue) {
    const rapidjson::Value* v = find(name);
    return v && v->IsInt() ? v->GetInt() : defaultValue;
}

bool ConfigDocument::getBool(const char* name, bool defaultValue) {
    const rapidjson::Value* v = find(name);
    return v && v->IsBool() ? v->GetBool() : defaultValue;
}

double ConfigDocument::getDouble(const char* name, double defaultValue) {
    const rapidjson::Value* v = find(name);
    return v && v->IsDouble() ? v->GetDouble() : defaultValue;
}

std::string ConfigDocument::getString(const char* name) {
    const rapidjson::Value* v = find(name);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

bool ConfigDocument::getIntArray(const char* name, int* out, int n, int defaultValue) {
    const rapidjson::Value* v = find(name);
    // A negative n or a too-short array returns before any write; for example, a 3-item array
    // asked for 4 leaves all four outputs as they were.
    if (!v || !v->IsArray() || n < 0 || v->Size() < static_cast<rapidjson::SizeType>(n)) return false;
    for (int i = 0; i < n; ++i) {
        const rapidjson::Value& item = (*v)[static_cast<rapidjson::SizeType>(i)];
        out[i] = item.IsInt() ? item.GetInt() : defaultValue;
    }
    return true;
}

rapidjson::Value& ConfigDocument::getObject(const char* name) {
    auto member = _document.FindMember(name);
    if (member == _document.MemberEnd()) {
        _detached.SetObject();
        return _detached;
    }
    // Only null is turned into an object; a member of any other kind is returned as it is.
    if (member->value.IsNull()) member->value.SetObject();
    return member->value;
}

void ConfigDocument::set(const char* name, rapidjson::Value& value) {
    auto& allocator = _document.GetAllocator();
    auto first = _document.FindMember(name);
    if (first == _document.MemberEnd()) {
        _document.AddMember(rapidjson::Value(name, allocator), value, allocator);
        return;
    }
    // rapidjson assignment moves the contents and leaves the caller's local null, so value must
    // use the document's allocator.
    first->value = value;
    // Later members of the same name would shadow nothing but still be
    // written; keep only the first.
    for (auto it = first + 1; it != _document.MemberEnd();) {
        if (it->name == first->name)
            it = _document.EraseMember(it);
        else
            ++it;
    }
}

void ConfigDocument::setInt(const char* name, int value) {
    rapidjson::Value v(value);
    set(name, v);
}

void ConfigDocument::setBool(const char* name, bool value) {
    rapidjson::Value v(value);
    set(name, v);
}

void ConfigDocument::setDouble(const char* name, double value) {
    rapidjson::Value v(value);
    set(name, v);
}

void ConfigDocument::setString(const char* name, const std::string& text) {
    // The text is copied into the document's allocator, so the value outlives the argument.
    rapidjson::Value v(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), _document.GetAllocator());
    set(name, v);
}

void ConfigDocument::setIntArray(const char* name, const int* values, int n) {
    rapidjson::Value v(rapidjson::kArrayType);
    for (int i = 0; i < n; ++i) v.PushBack(values[i], _document.GetAllocator());
    set(name, v);
}
