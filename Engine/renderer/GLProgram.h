#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "base/Ref.h"
#include "math/Mat4.h"

namespace cocos2d {

// A vertex and fragment shader pair. Sources are kept and compiled at the
// first use, so programs can be made before (or without) a GL context.
//
// Sources may be written in the engine's plain dialect: "attribute",
// "varying", "texture2D" and gl_FragColor are mapped onto GLSL 3.30 core, and
// the built-in uniforms CC_PMatrix, CC_MVPMatrix (mat4) and CC_Texture0
// (sampler2D) are declared for them. A source that starts with "#version" is
// taken unchanged.
class GLProgram : public Ref {
public:
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;

    static const char* const ATTRIBUTE_NAME_POSITION;        // "a_position"
    static const char* const ATTRIBUTE_NAME_COLOR;           // "a_color"
    static const char* const ATTRIBUTE_NAME_TEX_COORD;       // "a_texCoord"
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;  // "CC_alpha_value"

    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    // Reads both sources through FileUtils; null (logged) when one is missing.
    static GLProgram* createWithFilenames(const std::string& vShaderFile, const std::string& fShaderFile);

    ~GLProgram() override;

    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    bool initWithFilenames(const std::string& vShaderFile, const std::string& fShaderFile);

    // The standard attributes are bound to their indices by link(); further
    // bindings are remembered and applied then.
    void bindAttribLocation(const std::string& attributeName, GLuint index);
    // Compiles and links; false (logged) on a compile or link error, after
    // which the program draws nothing.
    bool link();
    // Reads the locations of the built-in uniforms (link() does it too).
    void updateUniforms();
    // Makes the program current, linking first when needed. False when it
    // cannot be used.
    bool use();

    GLint getUniformLocation(const std::string& name);
    GLint getAttribLocation(const std::string& name);
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix, unsigned int count);
    // Sets CC_PMatrix to projection and CC_MVPMatrix to projection x modelView
    // (nothing is sent when they are what was sent last).
    void setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView);
    // Which program state's values the program holds (see GLProgramState::apply);
    // the direct setters above forget it.
    bool isStateApplied(const void* state, uint64_t version) const {
        return _appliedState == state && _appliedVersion == version;
    }
    void markStateApplied(const void* state, uint64_t version) {
        _appliedState = state;
        _appliedVersion = version;
    }

    GLuint getProgram() const { return _program; }
    bool isLinked() const { return _linked; }

private:
    GLuint compile(GLenum type, const std::string& source);

    std::string _vertexSource;
    std::string _fragmentSource;
    std::unordered_map<std::string, GLuint> _attribBindings;
    std::unordered_map<std::string, GLint> _uniformLocations;
    GLuint _program = 0;
    bool _linked = false;
    bool _failed = false;
    GLint _locPMatrix = -1;
    GLint _locMVPMatrix = -1;
    GLint _locTexture0 = -1;
    const void* _appliedState = nullptr;
    uint64_t _appliedVersion = 0;
    bool _builtinsSent = false;
    Mat4 _sentProjection;
    Mat4 _sentModelView;
};

}  // namespace cocos2d
