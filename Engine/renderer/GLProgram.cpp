/*
 * Wraps one GL program object whose sources are stored at init and only compiled and linked the
 * first time link(), use() or a location getter runs with a context current. Sources without
 * "#version" get a GLSL 3.30 prelude, and their precision lines are blanked. The attribute
 * bindings gathered before linking are applied just before glLinkProgram. A failed compile or link
 * is latched so it is not retried every frame. The uniform setters reset the applied-state marker
 * that GLProgramState::apply reads, and setUniformsForBuiltins skips sending matrices equal to the
 * ones it sent last.
 */
#include "renderer/GLProgram.h"

#include <vector>

#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"
#include "renderer/GLState.h"

namespace cocos2d {

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

namespace {

const char* const kVertexPrelude = "#version 330 core\n"
                                   "#define attribute in\n"
                                   "#define varying out\n"
                                   "#define lowp\n#define mediump\n#define highp\n"
                                   "uniform mat4 CC_PMatrix;\n"
                                   "uniform mat4 CC_MVPMatrix;\n"
                                   "#line 1\n";

// gl_FragColor becomes a declared output, because 3.30 core has no built-in one; the sampler is
// set to texture unit 0 by updateUniforms.
const char* const kFragmentPrelude = "#version 330 core\n"
                                     "#define varying in\n"
                                     "#define texture2D texture\n"
                                     "#define gl_FragColor cc_FragColor\n"
                                     "#define lowp\n#define mediump\n#define highp\n"
                                     "out vec4 cc_FragColor;\n"
                                     "uniform sampler2D CC_Texture0;\n"
                                     "#line 1\n";

// Leading blanks and line breaks are skipped, so a source starting with "\n#version 330" still
// counts as versioned; an empty or all-blank source does not.
bool hasVersion(const std::string& source) {
    size_t start = source.find_first_not_of(" \t\r\n");
    return start != std::string::npos && source.compare(start, 8, "#version") == 0;
}

// Drops "precision ..." statements, which GLSL 3.30 core does not accept
// outside ES profiles in every driver.
std::string withoutPrecision(const std::string& source) {
    std::string out;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(pos, end - pos);
        size_t first = line.find_first_not_of(" \t");
        // Only "precision" followed by a space matches, after leading spaces or tabs.
        bool drop = first != std::string::npos && line.compare(first, 10, "precision ") == 0;
        out += drop ? std::string() : line;
        out += '\n';
        pos = end + 1;
    }
    return out;
}

// The compiler's or linker's message about a shader or program.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // One extra zeroed byte keeps the text terminated, even when the reported length is 0 and
    // nothing is written.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// A versioned source is passed through untouched, precision lines included.
std::string prepared(const char* prelude, const std::string& source) {
    if (hasVersion(source)) return source;
    return prelude + withoutPrecision(source);
}

}  // namespace

// On success the caller receives an autoreleased program; on failure the object is deleted right
// away and null is returned.
GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray) {
    auto* program = new GLProgram();
    if (program->initWithByteArrays(vShaderByteArray, fShaderByteArray)) {
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFile, const std::string& fShaderFile) {
    auto* program = new GLProgram();
    if (program->initWithFilenames(vShaderFile, fShaderFile)) {
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

GLProgram::~GLProgram() {
    // Without a current context, GL calls cannot be made, so the GL object is left as is.
    if (_program && GL::isContextCurrent()) GL::deleteProgram(_program);
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray) {
    // Only the sources are stored here, so this succeeds for any two non-null strings, and shader
    // errors show up later in link().
    if (!vShaderByteArray || !fShaderByteArray) return false;
    _vertexSource = prepared(kVertexPrelude, vShaderByteArray);
    _fragmentSource = prepared(kFragmentPrelude, fShaderByteArray);
    // The standard names get fixed indices, so vertex data set up with VERTEX_ATTRIB_POSITION,
    // _COLOR and _TEX_COORD lines up with every program.
    _attribBindings[ATTRIBUTE_NAME_POSITION] = VERTEX_ATTRIB_POSITION;
    _attribBindings[ATTRIBUTE_NAME_COLOR] = VERTEX_ATTRIB_COLOR;
    _attribBindings[ATTRIBUTE_NAME_TEX_COORD] = VERTEX_ATTRIB_TEX_COORD;
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vShaderFile, const std::string& fShaderFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string vs = files->getStringFromFile(vShaderFile);
    std::string fs = files->getStringFromFile(fShaderFile);
    // An empty file counts as unreadable; when both are empty, the vertex file is the one named in
    // the log.
    if (vs.empty() || fs.empty()) {
        log("GLProgram: cannot read shader \"%s\"", (vs.empty() ? vShaderFile : fShaderFile).c_str());
        return false;
    }
    return initWithByteArrays(vs.c_str(), fs.c_str());
}

void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) {
    _attribBindings[attributeName] = index;
    // Once a program object exists, the binding only takes effect at a later link; link() itself
    // returns early once _linked is set.
    if (_program) glBindAttribLocation(_program, index, attributeName.c_str());
}

GLuint GLProgram::compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("GLProgram: %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLProgram::link() {
    // A failure latches _failed, so later calls return false without compiling again. A missing
    // context does not latch, so the link is retried once a context is current.
    if (_linked) return true;
    if (_failed || !GL::isContextCurrent()) return false;
    GLuint vs = compile(GL_VERTEX_SHADER, _vertexSource);
    // The fragment shader is compiled only when the vertex shader compiled, so only vs can need
    // deleting here.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, _fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        _failed = true;
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Bindings only take effect at link time, which is why they are applied between attaching and
    // glLinkProgram.
    for (const auto& [name, index] : _attribBindings) glBindAttribLocation(_program, index, name.c_str());
    glLinkProgram(_program);
    // Deleting attached shaders only marks them; GL frees them when the program object is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("GLProgram: program does not link: %s", infoLog(_program, true).c_str());
        GL::deleteProgram(_program);
        _program = 0;
        _failed = true;
        return false;
    }
    _linked = true;
    // Locations are read only after a successful link, since they belong to this program object.
    updateUniforms();
    return true;
}

void GLProgram::updateUniforms() {
    if (!_program) return;
    // Cached names from an earlier program object would be stale, so the cache is emptied before
    // the built-in locations are read again.
    _uniformLocations.clear();
    _locPMatrix = glGetUniformLocation(_program, "CC_PMatrix");
    _locMVPMatrix = glGetUniformLocation(_program, "CC_MVPMatrix");
    _locTexture0 = glGetUniformLocation(_program, "CC_Texture0");
    // glUniform1i acts on the current program, so the program is made current through
    // GL::useProgram, which keeps the GL state cache in step.
    GL::useProgram(_program);
    if (_locTexture0 >= 0) glUniform1i(_locTexture0, 0);
}

bool GLProgram::use() {
    if (!link()) return false;
    GL::useProgram(_program);
    return true;
}

GLint GLProgram::getUniformLocation(const std::string& name) {
    if (!link()) return -1;
    auto it = _uniformLocations.find(name);
    if (it != _uniformLocations.end()) return it->second;
    GLint location = glGetUniformLocation(_program, name.c_str());
    // A missing uniform's -1 is cached too, so an unknown name is asked of GL only once.
    _uniformLocations.emplace(name, location);
    return location;
}

GLint GLProgram::getAttribLocation(const std::string& name) {
    if (!link()) return -1;
    return glGetAttribLocation(_program, name.c_str());
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    // A direct write may overwrite a value some GLProgramState sent, so the marker is cleared and
    // the next apply of any state sends all its values again.
    _appliedState = nullptr;
    if (location >= 0 && use()) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    _appliedState = nullptr;
    if (location >= 0 && use()) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    _appliedState = nullptr;
    if (location >= 0 && use()) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    _appliedState = nullptr;
    if (location >= 0 && use()) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    _appliedState = nullptr;
    if (location >= 0 && use()) glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix, unsigned int count) {
    _appliedState = nullptr;
    if (location >= 0 && use()) glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrix);
}

void GLProgram::setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView) {
    if (!use()) return;
    // Equal matrices on the next call send nothing, since the program still holds the values from
    // the last call.
    if (_builtinsSent && _sentProjection == projection && _sentModelView == modelView) return;
    _builtinsSent = true;
    _sentProjection = projection;
    _sentModelView = modelView;
    if (_locPMatrix >= 0) glUniformMatrix4fv(_locPMatrix, 1, GL_FALSE, projection.m);
    if (_locMVPMatrix >= 0) {
        // The product is projection × modelView, so an identity modelView gives CC_MVPMatrix equal
        // to CC_PMatrix.
        Mat4 mvp = projection * modelView;
        glUniformMatrix4fv(_locMVPMatrix, 1, GL_FALSE, mvp.m);
    }
}

}  // namespace cocos2d
