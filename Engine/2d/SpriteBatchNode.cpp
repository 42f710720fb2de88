#include "2d/SpriteBatchNode.h"

#include "base/CCDirector.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

// Holds one retained texture and reserves room for the expected number of children. A file that
// cannot be loaded gives the placeholder texture instead of a null node.
SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, int capacity) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileImage);
    return createWithTexture(texture ? texture : TextureCache::getPlaceholderTexture(), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* node = new SpriteBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode() { CC_SAFE_RELEASE(_texture); }

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!Node::init()) return false;
    setTexture(texture);
    // A capacity of zero or less reserves nothing.
    if (capacity > 0) _children.reserve(static_cast<ssize_t>(capacity));
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // A null texture releases the old one and leaves the node without a texture.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

}  // namespace cocos2d
