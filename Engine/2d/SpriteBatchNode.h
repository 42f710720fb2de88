#pragma once
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {

class Texture2D;

// A parent for sprites of one texture. The renderer already draws
// consecutive sprites of the same texture, program and blend function in one
// call, so this node only holds the texture and the expected child count.
class SpriteBatchNode : public Node {
public:
    static constexpr int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* create(const std::string& fileImage, int capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);

    SpriteBatchNode();
    ~SpriteBatchNode() override;

    bool initWithTexture(Texture2D* texture, int capacity);
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

private:
    Texture2D* _texture = nullptr;
};

}  // namespace cocos2d
