#pragma once

namespace cocos2d::shaders {

// Sources of the built-in programs, in the engine's plain shader dialect.
extern const char* const positionTextureColorVert;       // CC_MVPMatrix
extern const char* const positionTextureColorNoMvpVert;  // CC_PMatrix, world-space vertices
extern const char* const positionTextureColorFrag;
extern const char* const positionTextureAlphaTestFrag;  // discards alpha <= CC_alpha_value
extern const char* const positionColorVert;
extern const char* const positionColorNoMvpVert;
extern const char* const positionColorFrag;

}  // namespace cocos2d::shaders
