/*
 * A lazily created singleton that keeps sprite frames by name. Adding a sheet reads the
 * property-list file as text, parses it into a SheetDescription and loads the texture through the
 * texture cache. Each entry then becomes a frame stored under the prefix plus its own name. The
 * map holds one reference per frame. removeSpriteFramesFromFile() re-reads the sheet to find the
 * names it added. destroyInstance() deletes the cache, and the destructor clears every frame.
 */
#include "2d/SpriteFrameCache.h"

#include "2d/SpriteSheetPlist.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

SpriteFrameCache* instance = nullptr;

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // For example, "sheets/hero.plist" gives "sheets/"; a path without a slash gives an empty
    // folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash is not an extension, so "a.b/c" is returned unchanged while
    // "a/b.c" gives "a/b".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::loadSheet(const std::string& plist, SheetDescription& sheet) const {
    std::string xml = FileUtils::getInstance()->getStringFromFile(plist);
    // An empty file is treated the same as an unreadable one.
    if (xml.empty()) {
        log("SpriteFrameCache: cannot read sheet \"%s\"", plist.c_str());
        return false;
    }
    if (!parseSpriteSheet(xml, sheet)) {
        log("SpriteFrameCache: \"%s\" is not a sprite sheet", plist.c_str());
        return false;
    }
    return true;
}

Texture2D* SpriteFrameCache::loadTexture(const std::string& plist, const std::string& textureFileName) const {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFileName);
    if (!texture) log("SpriteFrameCache: no texture \"%s\" for sheet \"%s\"", textureFileName.c_str(), plist.c_str());
    return texture;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    SheetDescription sheet;
    if (!loadSheet(plist, sheet)) return;
    std::string texturePath =
        sheet.textureFileName.empty() ? withoutExtension(plist) + ".png" : folderOf(plist) + sheet.textureFileName;
    if (Texture2D* texture = loadTexture(plist, texturePath)) addFrames(sheet, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    SheetDescription sheet;
    if (!loadSheet(plist, sheet)) return;
    if (Texture2D* texture = loadTexture(plist, textureFileName)) addFrames(sheet, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    SheetDescription sheet;
    // A null texture adds nothing without reading the sheet or logging.
    if (texture && loadSheet(plist, sheet)) addFrames(sheet, texture);
}

void SpriteFrameCache::addFrames(const SheetDescription& sheet, Texture2D* texture) {
    for (const SheetFrameEntry& entry : sheet.frames) {
        std::string name = _frameNamePrefix + entry.name;
        // Without the replace flag, a name already cached keeps its frame.
        if (!_replaceFrames && _frames.count(name)) continue;
        addSpriteFrame(
            SpriteFrame::createWithTexture(texture, entry.rect, entry.rotated, entry.offset, entry.originalSize), name);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (frame) refMapInsert(_frames, frameName, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() { refMapClear(_frames); }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    // A missing name is ignored. Otherwise the cache's reference is released before the entry is
    // erased.
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    SheetDescription sheet;
    if (!loadSheet(plist, sheet)) return;
    // The names are rebuilt with the current prefix, so frames added under a different prefix are
    // not found.
    for (const SheetFrameEntry& entry : sheet.frames) removeSpriteFrameByName(_frameNamePrefix + entry.name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() { refMapRemoveUnused(_frames); }

}  // namespace cocos2d
