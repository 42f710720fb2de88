#pragma once
#include <set>
#include <string>
#include <unordered_map>

#include "2d/SpriteFrame.h"
#include "2d/SpriteSheetPlist.h"
#include "renderer/RefMap.h"

namespace cocos2d {

class Texture2D;

// Sprite frames by name, filled from property-list sprite sheets.
//
// Two switches change how sheets are added: while the replace flag is set,
// frames of a sheet replace frames of the same name (normally the frame
// already cached is kept); while the name prefix is not empty, each frame of
// a sheet is stored under the prefix followed by its own name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The texture is the sheet's metadata texture name, else the sheet's
    // name with ".png", both beside the sheet. A missing or broken sheet or
    // texture is logged and adds nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Adds (retains) a frame; an existing name is replaced.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames a sheet added (under the current prefix).
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops frames that nobody else holds.
    void removeUnusedSpriteFrames();

    void setReplaceFrames(bool replace) { _replaceFrames = replace; }
    bool isReplaceFrames() const { return _replaceFrames; }
    void setFrameNamePrefix(const std::string& prefix) { _frameNamePrefix = prefix; }
    const std::string& getFrameNamePrefix() const { return _frameNamePrefix; }

    size_t getSpriteFrameCount() const { return _frames.size(); }

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    bool loadSheet(const std::string& plist, SheetDescription& sheet) const;
    Texture2D* loadTexture(const std::string& plist, const std::string& textureFileName) const;
    void addFrames(const SheetDescription& sheet, Texture2D* texture);

    RefMap<SpriteFrame> _frames;
    bool _replaceFrames = false;
    std::string _frameNamePrefix;
};

}  // namespace cocos2d
