#pragma once
#include "base/ccTypes.h"
#include "math/Vec3.h"

namespace cocos2d {

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

// One vertex as the batch buffer holds it: position, colour, texture coordinate.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// The four corners of a textured quad.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

}  // namespace cocos2d
