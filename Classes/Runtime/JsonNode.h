#pragma once
#include <string>

#include <rapidjson/document.h>

// A handle on a JSON value: an owning handle holds its own document (an empty
// object at first); a borrowed handle points into another handle's document and
// stays valid only while that document lives and the value is not removed.
class JsonNode {
public:
    // An owning handle on an empty object.
    JsonNode();
    // A borrowed handle on a value of `document`.
    JsonNode(rapidjson::Document* document, rapidjson::Value* value);
    // Borrows the same value as `other`.
    JsonNode(const JsonNode& other);
    ~JsonNode();

    // Copies the other value deeply into this handle's document.
    JsonNode& operator=(const JsonNode& other);

    // False for a borrowed handle or on a parse error; otherwise the parsed
    // root becomes this handle's value.
    bool parse(const char* text);
    bool parse(const std::string& text);

    JsonNode operator[](const char* name) const;
    JsonNode operator[](const std::string& name) const { return (*this)[name.c_str()]; }
    bool hasMember(const char* name) const;
    bool hasMember(const std::string& name) const { return hasMember(name.c_str()); }
    // The member's value, or null when the value is not an object or has none.
    rapidjson::Value* findMember(const char* name) const;

    // Element count of an array, -1 for any other value.
    int size() const;
    JsonNode at(int index) const;

    bool isNull() const { return _value->IsNull(); }
    bool isContainer() const { return _value->IsNull() || _value->IsObject() || _value->IsArray(); }
    bool isString() const { return _value->IsString(); }
    bool isNumber() const { return _value->IsNumber(); }
    bool isInt() const { return _value->IsInt(); }
    bool isInt64() const { return _value->IsInt64(); }
    bool isUint() const { return _value->IsUint(); }
    bool isUint64() const { return _value->IsUint64(); }
    bool isDouble() const { return _value->IsDouble(); }
    // A string of ASCII digits with at most one '.' and an optional leading
    // '-' (the empty string passes).
    bool isNumericString() const;

    int getInt() const;
    unsigned getUint() const;
    double getDouble() const;
    std::string toString() const;

    rapidjson::Value& value() const { return *_value; }
    rapidjson::Document* document() const { return _document; }

private:
    static JsonNode null();

    bool _owns;
    rapidjson::Document* _document;
    rapidjson::Value* _value;
};
