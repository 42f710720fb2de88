/*
 * Parses an XML property-list sprite sheet into a SheetDescription. It walks the root dict's
 * "frames" dict key by key and reads each frame's value dict with the key names of the metadata
 * "format", which is 0 when there is no metadata. Small helpers find the element after a <key> and
 * pull the numbers out of brace strings such as "{{1,2},{3,4}}". readFrame maps each format onto
 * the same SheetFrameEntry fields. A frame that lacks a required key, has an empty name or has a
 * negative size is dropped, and the parse as a whole still succeeds.
 */
#include "2d/SpriteSheetPlist.h"

#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

namespace cocos2d {

namespace {

// Numbers in order from a text such as "{{1,2},{3,4}}".
std::vector<float> numbersIn(const char* text) {
    std::vector<float> out;
    const char* p = text;
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // strtof parsed nothing here, as with a lone '-' or '.', so step one character to
            // avoid looping on the same spot.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// The value node that follows <key>name</key> in a <dict>.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // Only the first matching key counts, and next_sibling() returns whatever element follows
        // it, so callers check its name or content. An unknown key gives an empty node, whose text
        // reads as an empty string.
        if (std::strcmp(key.text().get(), name) == 0) return key.next_sibling();
    }
    return {};
}

bool hasKey(pugi::xml_node dict, const char* name) { return static_cast<bool>(valueOf(dict, name)); }

// A missing key reads as 0.
float numberOf(pugi::xml_node dict, const char* name) { return valueOf(dict, name).text().as_float(0.0f); }

// Plist booleans are the empty elements <true/> and <false/>, so the element's name is the value.
// A missing key counts as false.
bool boolOf(pugi::xml_node dict, const char* name) { return std::strcmp(valueOf(dict, name).name(), "true") == 0; }

// Needs exactly four numbers, as in "{{x,y},{w,h}}". With any other count, out is left unchanged
// and false is returned.
bool readRect(pugi::xml_node dict, const char* name, Rect& out) {
    std::vector<float> v = numbersIn(valueOf(dict, name).text().get());
    if (v.size() != 4) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

// Needs exactly two numbers, as in "{w,h}".
bool readPair(pugi::xml_node dict, const char* name, float& a, float& b) {
    std::vector<float> v = numbersIn(valueOf(dict, name).text().get());
    if (v.size() != 2) return false;
    a = v[0];
    b = v[1];
    return true;
}

bool readFrame(pugi::xml_node dict, int format, SheetFrameEntry& f) {
    float ax = 0, ay = 0;
    switch (format) {
        // Format 0 stores each number under its own key. Missing keys become 0, so this format
        // never rejects a frame here. The original size is taken as absolute.
        case 0:
            f.rect = Rect(numberOf(dict, "x"), numberOf(dict, "y"), numberOf(dict, "width"), numberOf(dict, "height"));
            f.offset = Vec2(numberOf(dict, "offsetX"), numberOf(dict, "offsetY"));
            f.originalSize =
                Size(std::abs(numberOf(dict, "originalWidth")), std::abs(numberOf(dict, "originalHeight")));
            return true;
        case 1:
        // Formats 1 and 2 share key names, and only format 2 reads rotation. "frame" and
        // "sourceSize" are required. A missing "offset" leaves the default offset.
        case 2:
            if (!readRect(dict, "frame", f.rect)) return false;
            f.rotated = format == 2 && boolOf(dict, "rotated");
            if (readPair(dict, "offset", ax, ay)) f.offset = Vec2(ax, ay);
            if (!readPair(dict, "sourceSize", ax, ay)) return false;
            f.originalSize = Size(ax, ay);
            return true;
        case 3: {
            float w = 0, h = 0;
            if (!readRect(dict, "textureRect", f.rect)) return false;
            // "spriteSize", when present, replaces the size read from "textureRect".
            if (readPair(dict, "spriteSize", w, h)) f.rect.size = Size(w, h);
            f.rotated = boolOf(dict, "textureRotated");
            if (readPair(dict, "spriteOffset", ax, ay)) f.offset = Vec2(ax, ay);
            if (!readPair(dict, "spriteSourceSize", ax, ay)) return false;
            f.originalSize = Size(ax, ay);
            return true;
        }
        // With an unknown format every frame is rejected, so the parse returns true with no
        // frames.
        default: return false;
    }
}

}  // namespace

bool parseSpriteSheet(const std::string& xml, SheetDescription& out) {
    // Reset first, so that a false return never leaves frames or a file name from an earlier call.
    out = SheetDescription();
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return false;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = valueOf(root, "frames");
    // The file must have a plist/dict root, and the element after its "frames" key must be a
    // <dict>. Anything else is not a sprite sheet.
    if (!root || std::strcmp(frames.name(), "dict") != 0) return false;

    int format = 0;
    pugi::xml_node meta = valueOf(root, "metadata");
    if (meta) {
        format = static_cast<int>(numberOf(meta, "format"));
        // "realTextureFileName" wins when present. If neither key exists, the name is empty.
        const char* key = hasKey(meta, "realTextureFileName") ? "realTextureFileName" : "textureFileName";
        out.textureFileName = valueOf(meta, key).text().get();
    }
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node dict = key.next_sibling();
        // A frame key not followed by a <dict> is skipped, as are an empty name and geometry that
        // readFrame rejects.
        if (std::strcmp(dict.name(), "dict") != 0) continue;
        SheetFrameEntry f;
        f.name = key.text().get();
        if (f.name.empty() || !readFrame(dict, format, f)) continue;
        // A negative width or height cannot be drawn, so that frame is dropped.
        if (f.rect.size.width < 0 || f.rect.size.height < 0) continue;
        out.frames.push_back(std::move(f));
    }
    return true;
}

}  // namespace cocos2d
