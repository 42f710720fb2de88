/*
 * Holds the GLSL sources of the built-in programs as constant strings: two vertex shaders, each
 * made in two variants by a macro that pastes in the name of the placing matrix, and three
 * fragment shaders. The sources have no version line and do not declare CC_PMatrix, CC_MVPMatrix
 * or CC_Texture0, so they rely on GLProgram putting its prelude in front of them. GLProgramCache
 * pairs them into the named built-in programs.
 */
#include "renderer/BuiltinShaders.h"

namespace cocos2d::shaders {

// The vertex shaders differ only in the matrix that places the vertex:
// CC_MVPMatrix for node-space vertices, CC_PMatrix for vertices the renderer
// already moved to world space.
#define CC_TEXTURE_COLOR_VERT(MATRIX)                                                                                  \
    "attribute vec4 a_position;\n"                                                                                     \
    "attribute vec4 a_color;\n"                                                                                        \
    "attribute vec2 a_texCoord;\n"                                                                                     \
    "varying vec4 v_fragmentColor;\n"                                                                                  \
    "varying vec2 v_texCoord;\n"                                                                                       \
    "void main() {\n"                                                                                                  \
    "    gl_Position = " MATRIX " * a_position;\n"                                                                     \
    "    v_fragmentColor = a_color;\n"                                                                                 \
    "    v_texCoord = a_texCoord;\n"                                                                                   \
    "}\n"

// The untextured form of the macro above, with no a_texCoord or v_texCoord, for programs that draw
// flat vertex colors.
#define CC_COLOR_VERT(MATRIX)                                                                                          \
    "attribute vec4 a_position;\n"                                                                                     \
    "attribute vec4 a_color;\n"                                                                                        \
    "varying vec4 v_fragmentColor;\n"                                                                                  \
    "void main() {\n"                                                                                                  \
    "    gl_Position = " MATRIX " * a_position;\n"                                                                     \
    "    v_fragmentColor = a_color;\n"                                                                                 \
    "}\n"

// The argument is a string literal joined to its neighbours, so "CC_MVPMatrix" yields the line
// "gl_Position = CC_MVPMatrix * a_position;".
const char* const positionTextureColorVert = CC_TEXTURE_COLOR_VERT("CC_MVPMatrix");
const char* const positionTextureColorNoMvpVert = CC_TEXTURE_COLOR_VERT("CC_PMatrix");
const char* const positionColorVert = CC_COLOR_VERT("CC_MVPMatrix");
const char* const positionColorNoMvpVert = CC_COLOR_VERT("CC_PMatrix");

// The vertex color tints the texel component by component: a vertex color of (1,1,1,1) shows the
// texture unchanged, and (1,1,1,0.5) halves its alpha.
const char* const positionTextureColorFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// With CC_alpha_value 0.5, a texel of alpha 0.5 is discarded and one of alpha 0.6 is kept and
// tinted like in the plain textured shader.
const char* const positionTextureAlphaTestFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;
void main() {
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value) discard;
    gl_FragColor = v_fragmentColor * texColor;
}
)";

const char* const positionColorFrag = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

}  // namespace cocos2d::shaders
