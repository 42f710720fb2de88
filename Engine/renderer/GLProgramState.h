#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/GLProgram.h"

namespace cocos2d {

class Texture2D;

// A program with the values of its own uniforms, applied before drawing.
// Nodes that share a state batch together.
class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    // The one shared state of a program (kept while the program is cached).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // Forgets the shared states (they are released).
    static void purgeSharedStates();

    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // Bound to its own texture unit (1 and up) while drawing; retained.
    void setUniformTexture(const std::string& name, Texture2D* texture);

    // Uses the program, sets the built-in matrices and every stored value.
    // False when the program cannot be used (no context, compile error).
    bool apply(const Mat4& projection, const Mat4& modelView);

private:
    explicit GLProgramState(GLProgram* program);

    using Value = std::variant<int, float, Vec2, Vec3, Vec4, Mat4, Texture2D*>;
    static constexpr GLint kUnresolved = -2;
    // A value and its location in the program, looked up at the first apply.
    struct Uniform {
        Value value;
        GLint location;
    };
    void store(const std::string& name, Value value);

    GLProgram* _program;
    std::unordered_map<std::string, Uniform> _uniforms;
    // Grows with every stored value.
    uint64_t _version = 0;
};

}  // namespace cocos2d
