/*
 * Loads sprite sheets into the shared frame cache and finds or adds frames for single images.
 * loadSheet prefers the first skin in SkinManager's chain and falls back to the program's
 * resources. resolveImage tries cache lookups before decoding files and reports which of its two
 * names the frame is stored under, so the caller can use that name.
 */
#include "UISSheets.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "GlobalConfigBase.h"
#include "SkinManager.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace uissheets {

namespace {

// Adds a frame covering the whole image file under the frame name; false when the file does not decode.
bool addWholeImage(const std::string& file, const std::string& frameName) {
    auto* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return false;
    const cocos2d::Size& size = texture->getContentSize();
    // The frame spans the texture's whole content size.
    auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, size.width, size.height));
    if (!frame) return false;
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, frameName);
    return true;
}

}  // namespace

void loadSheet(const std::string& name) {
    auto* files = cocos2d::FileUtils::getInstance();
    const auto& chain = SkinManager::getInstance()->chain();
    if (!chain.empty()) {
        // Only the chain's front skin is checked; without a plist there, the resource sheet is
        // loaded by plist name alone.
        std::string skin = GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder) + chain.front() + "/" + name;
        if (files->isFileExist(skin + ".plist")) {
            cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(skin + ".plist", skin + ".png");
            return;
        }
    }
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist");
}

Found resolveImage(const std::string& name, const std::string& prefixed, const std::string& folder) {
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    if (cache->getSpriteFrameByName(name)) return Found::Plain;
    if (cache->getSpriteFrameByName(prefixed)) return Found::Prefixed;
    // The plain name is tried as a file before the folder's file, so an image of that name found
    // first wins over the script folder's image.
    if (addWholeImage(name, name)) return Found::Plain;
    if (!folder.empty() && addWholeImage(folder + name, prefixed)) return Found::Prefixed;
    return Found::None;
}

}  // namespace uissheets
