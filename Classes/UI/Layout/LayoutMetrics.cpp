/*
 * Loads named layout numbers from a chain of JSON files into two maps, scalars and
 * up-to-four-float vectors, and serves them by name with zero defaults. getInstance builds the
 * single instance on first use and loads it once. The load reads the main file, the device file
 * chosen by setDevice, a size-specific file, the user file and the top skin's file in that order,
 * each replacing names it repeats, and then computeDerived adds computed values. Negative numbers
 * become screen-relative through _scale.
 */
#include "LayoutMetrics.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "GlobalConfigBase.h"
#include "JsonUtil.h"
#include "Logger.h"
#include "SkinManager.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"

namespace {

std::unique_ptr<LayoutMetrics> g_instance;
LayoutMetrics::Device g_device;

std::string readText(const std::string& path) { return cocos2d::FileUtils::getInstance()->getStringFromFile(path); }

// The folder of the first skin of the chain, or empty for an empty chain.
std::string topSkinPath() {
    const auto& chain = SkinManager::getInstance()->chain();
    if (chain.empty()) return std::string();
    return GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder) + chain.front() + "/";
}

}  // namespace

// setDevice only affects a load that comes after it, that is before the first call or after
// destroyInstance.
LayoutMetrics* LayoutMetrics::getInstance() {
    if (!g_instance) {
        g_instance.reset(new LayoutMetrics());
        g_instance->load();
    }
    return g_instance.get();
}

void LayoutMetrics::destroyInstance() { g_instance.reset(); }

void LayoutMetrics::setDevice(const Device& device) { g_device = device; }

// The larger side comes first, so portrait and landscape share a name: a 720 x 1280 tablet reads
// layout-pad-1280-720.json; tablet wins over mobile.
std::string LayoutMetrics::sizeFileName(const Device& device, float width, float height) {
    int w = static_cast<int>(width), h = static_cast<int>(height);
    int large = std::max(w, h), small = std::min(w, h);
    const char* format = device.tablet   ? "layout-pad-%d-%d.json"
                         : device.mobile ? "layout-phone-%d-%d.json"
                                         : "layout-%d-%d.json";
    char name[40];
    std::snprintf(name, sizeof name, format, large, small);
    return name;
}

float LayoutMetrics::fromNumber(double v) const {
    float f = static_cast<float>(v);
    // Non-negative values are kept; a negative one becomes its magnitude times _scale: on a 1920 x
    // 1080 screen the scale is 1080 / 720 = 1.5, so -40 becomes 60.
    return f >= 0.0f ? f : std::fabs(f) * _scale;
}

void LayoutMetrics::mergeDocument(const rapidjson::Document& document) {
    if (!document.IsObject()) return;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        const rapidjson::Value& value = it->value;
        std::string name(it->name.GetString(), it->name.GetStringLength());
        // Whole numbers beyond the signed 32-bit range are not metrics.
        if (value.IsInt() || value.IsDouble()) {
            _scalars[name] = fromNumber(value.GetDouble());
        } else if (value.IsArray() && value.Size() <= 4) {
            std::array<float, 4> entries{0.0f, 0.0f, 0.0f, 0.0f};
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
                entries[i] = value[i].IsNumber() ? fromNumber(value[i].GetDouble()) : 0.0f;
            _vectors[name] = entries;
        }
    }
}

void LayoutMetrics::mergeOverride(const std::string& path, const char* useMessage, const char* errorTag,
                                  bool skipMark) {
    std::string text = readText(path);
    // A missing or empty override is skipped before anything is logged; skipMark selects
    // JsonUtil::parseRaw instead of the plain Parse.
    if (text.empty()) return;
    Logger::getInstance()->log("Layout", useMessage, path.c_str());
    rapidjson::Document document;
    if (skipMark)
        JsonUtil::parseRaw(document, text.c_str());
    else
        document.Parse(text.c_str());
    if (document.HasParseError()) {
        Logger::getInstance()->log(errorTag, "error: %d", static_cast<int>(document.GetParseError()));
        return;
    }
    mergeDocument(document);
}

void LayoutMetrics::load() {
    _scalars.clear();
    _vectors.clear();
    cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    // The shorter visible side over 720.
    _scale = std::min(visible.width, visible.height) / 720.0f;
    try {
        rapidjson::Document main;
        main.Parse(readText("layout-basic.json").c_str());
        // A broken main file ends the load before any override or derived value, leaving both maps
        // empty.
        if (main.HasParseError()) {
            Logger::getInstance()->log("Layout.main", "error: %d", static_cast<int>(main.GetParseError()));
            return;
        }
        mergeDocument(main);

        const char* deviceFile = g_device.tablet ? "layout-pad.json" : g_device.mobile ? "layout-phone.json" : nullptr;
        if (deviceFile) {
            rapidjson::Document device;
            device.Parse(readText(deviceFile).c_str());
            // Unlike the main file, a device file that fails to parse is logged and the load goes
            // on.
            if (device.HasParseError())
                Logger::getInstance()->log(g_device.tablet ? "Layout.pad" : "Layout.phone", "error: %d",
                                           static_cast<int>(device.GetParseError()));
            else
                mergeDocument(device);
        }
        mergeOverride(sizeFileName(g_device, visible.width, visible.height), "Use custom layout %s", "Layout.custom",
                      false);
        mergeOverride(GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder) + "layout.json", "Use user layout %s",
                      "Layout.user", true);
        std::string skin = topSkinPath();
        if (!skin.empty()) mergeOverride(skin + "layout.json", "Use skin layout %s", "Layout.skin", true);
        computeDerived();
    } catch (const std::exception& e) {
        Logger::getInstance()->log("layout", "%s", e.what());
    }
}

namespace {
// A note scale; 0 instead of an infinite or undefined one when the unscaled width is missing.
float ratio(float value, float base) { return base != 0.0f ? value / base : 0.0f; }
}  // namespace

void LayoutMetrics::computeDerived() {
    // Names missing from every file read as 0 here too; for example, Key_Note_W 60 over
    // Key_Org_Note_W 40 gives Key_NoteScale 1.5.
    _scalars["Config_Item_H"] = 2.0f * getValue("Config_Font_H");
    _scalars["Key_NoteScale"] = ratio(getValue("Key_Note_W"), getValue("Key_Org_Note_W"));
    _scalars["Step_NoteScale"] = ratio(getValue("Step_Note_W"), getValue("Step_Org_Note_W"));
    // The DJ notes are scaled against the key note's unscaled width.
    _scalars["DJ_NoteScale"] = ratio(getValue("DJ_Note_W"), getValue("Key_Org_Note_W"));
    _scalars["Catch_Bar_Y"] = g_device.largeScreen ? 3.0f : 2.0f;
}

float LayoutMetrics::getValue(const char* name) const {
    auto it = _scalars.find(name);
    return it == _scalars.end() ? 0.0f : it->second;
}

cocos2d::Rect LayoutMetrics::getRect(const char* name, float factor) const {
    auto it = _vectors.find(name);
    if (it == _vectors.end()) return cocos2d::Rect::ZERO;
    const auto& v = it->second;
    // All four entries are multiplied by factor; no _scale is applied here.
    return cocos2d::Rect(v[0] * factor, v[1] * factor, v[2] * factor, v[3] * factor);
}

cocos2d::Vec2 LayoutMetrics::getVec2(const char* name, bool scaled, float factor) const {
    auto it = _vectors.find(name);
    if (it == _vectors.end()) return cocos2d::Vec2::ZERO;
    // scaled also multiplies by _scale: [10, 20] with factor 2 and scale 1.5 gives (30, 60).
    float f = scaled ? factor * _scale : factor;
    return cocos2d::Vec2(it->second[0] * f, it->second[1] * f);
}

// The value lives only in this instance; destroyInstance discards it with the rest.
void LayoutMetrics::setValue(const char* name, float value) { _scalars[name] = value; }
