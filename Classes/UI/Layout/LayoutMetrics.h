#pragma once
#include <array>
#include <map>
#include <string>

#include <rapidjson/document.h>

#include "math/Rect.h"
#include "math/Vec2.h"

// Named layout values (font heights, column widths, panel rectangles, cap
// insets) read once from "layout-basic.json" and its overrides: the device
// file, the size file, the user's and the top skin's "layout.json". Later
// files replace single names; negative numbers are screen-relative.
class LayoutMetrics {
public:
    // Which device files apply; the desktop uses none of them.
    struct Device {
        bool tablet = false;
        bool mobile = false;
        bool largeScreen = false;
    };

    static LayoutMetrics* getInstance();
    static void destroyInstance();
    // The device the next load reads files for (the desktop by default).
    static void setDevice(const Device& device);

    float getValue(const char* name) const;
    float getFloat(const char* name) const { return getValue(name); }
    int getInt(const char* name) const { return static_cast<int>(getValue(name)); }
    cocos2d::Rect getRect(const char* name, float factor) const;
    cocos2d::Vec2 getVec2(const char* name, bool scaled, float factor) const;
    void setValue(const char* name, float value);

    float getScale() const { return _scale; }
    // Stores every member of the object as a scalar or vector.
    void mergeDocument(const rapidjson::Document& document);

    // The size-specific file name for a visible size.
    static std::string sizeFileName(const Device& device, float width, float height);

private:
    LayoutMetrics() = default;
    void load();
    // Parses and merges an override file; empty text is skipped silently.
    void mergeOverride(const std::string& path, const char* useMessage, const char* errorTag, bool skipMark);
    void computeDerived();
    float fromNumber(double v) const;

    std::map<std::string, float> _scalars;
    std::map<std::string, std::array<float, 4>> _vectors;
    float _scale = 1.0f;
};
