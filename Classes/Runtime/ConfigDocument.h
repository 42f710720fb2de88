#pragma once
#include <string>

#include <rapidjson/document.h>

// The process-wide JSON document that mirrors "config.json". The configuration
// object and the key-binding rows read and write their members here; members
// that neither knows stay and are written back unchanged. Accessed under
// configMutex; never freed before the process ends.
class ConfigDocument {
public:
    static ConfigDocument* getInstance();

    // Reads and parses the file (a leading UTF-8 byte-order mark is skipped).
    // A missing or malformed file, or a root that is not an object, gives an
    // empty object.
    void load(const std::string& path);
    // Writes the document pretty-printed to a temporary file in the same
    // folder, then renames it over `path`, so a failed write never leaves a
    // truncated file. False when anything failed (the old file then stays).
    bool writeToFile(const std::string& path);

    // Each getter gives the default unless the member has exactly its kind:
    // an int that fits 32 bits, true or false, a number written with a
    // fraction or exponent, a string.
    int getInt(const char* name, int defaultValue);
    bool getBool(const char* name, bool defaultValue);
    double getDouble(const char* name, double defaultValue);
    std::string getString(const char* name);
    // True when the member is an array of at least n items: out[i] takes item
    // i when it is an int, else the default. Otherwise out is left unchanged.
    bool getIntArray(const char* name, int* out, int n, int defaultValue);
    // The member's value; a null member becomes an empty object first. A
    // missing member gives an empty object that belongs to no member (and is
    // emptied again by the next such call).
    rapidjson::Value& getObject(const char* name);

    // Each setter replaces the value of the first member of that name, of
    // whatever kind, and drops later members of the same name; a missing
    // member is appended at the end.
    void setInt(const char* name, int value);
    void setBool(const char* name, bool value);
    void setDouble(const char* name, double value);
    void setString(const char* name, const std::string& text);
    void setIntArray(const char* name, const int* values, int n);

    const rapidjson::Document& document() const { return _document; }

private:
    ConfigDocument();
    const rapidjson::Value* find(const char* name) const;
    void set(const char* name, rapidjson::Value& value);

    rapidjson::Document _document;
    rapidjson::Value _detached;
};
