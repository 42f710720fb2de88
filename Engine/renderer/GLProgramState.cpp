/*
 * Stores the uniform values of one GLProgram by name and sends them at draw time through apply().
 * Every store bumps a version; apply() compares the state's pointer and version with the marker
 * the program keeps, so a program that already holds this state's values skips the sends. Textures
 * are retained while stored and bound to units from 1 up on every apply. getOrCreateWithGLProgram
 * keeps one shared state per program in a process-wide map, released at exit or by
 * purgeSharedStates().
 */
#include "renderer/GLProgramState.h"

#include <unordered_map>

#include "renderer/GLProgramCache.h"
#include "renderer/GLState.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {
// The shared states, released when the process ends.
struct SharedStates {
    std::unordered_map<GLProgram*, GLProgramState*> states;
    ~SharedStates() {
        for (auto& entry : states) entry.second->release();
    }
};

std::unordered_map<GLProgram*, GLProgramState*>& sharedStates() {
    // A function-local static is built on first use and destroyed at process end, which releases
    // every shared state still in the map.
    static SharedStates shared;
    return shared.states;
}
}  // namespace

// The state holds a reference to its program for as long as it lives, released in the destructor.
GLProgramState::GLProgramState(GLProgram* program) : _program(program) { _program->retain(); }

GLProgramState::~GLProgramState() {
    for (auto& entry : _uniforms) {
        if (auto* texture = std::get_if<Texture2D*>(&entry.second.value)) (*texture)->release();
    }
    _program->release();
}

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new GLProgramState(program);
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    if (it != states.end()) return it->second;
    auto* state = new GLProgramState(program);
    // A shared state is not autoreleased: the map holds its only reference here, and callers that
    // keep it must retain it.
    states.emplace(program, state);
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramState::purgeSharedStates() {
    auto& states = sharedStates();
    for (auto& entry : states) entry.second->release();
    states.clear();
}

void GLProgramState::store(const std::string& name, Value value) {
    // The version rises on every store, even of an equal value, which is enough to make the next
    // apply send all values again.
    ++_version;
    auto it = _uniforms.find(name);
    if (it == _uniforms.end()) {
        // -2 marks "not yet looked up", as distinct from -1, which GL returns for a name the
        // program lacks.
        _uniforms.emplace(name, Uniform{value, kUnresolved});
        return;
    }
    // The new texture is retained before this point, so storing the same texture again keeps its
    // count unchanged and never frees it in between.
    if (auto* old = std::get_if<Texture2D*>(&it->second.value)) (*old)->release();
    it->second.value = value;
}

void GLProgramState::setUniformInt(const std::string& name, int value) { store(name, value); }
void GLProgramState::setUniformFloat(const std::string& name, float value) { store(name, value); }
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) { store(name, value); }
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) { store(name, value); }
void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) { store(name, value); }
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) { store(name, value); }

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    if (!texture) return;
    // A null texture is ignored and leaves the earlier value stored.
    texture->retain();
    store(name, texture);
}

bool GLProgramState::apply(const Mat4& projection, const Mat4& modelView) {
    if (!_program->use()) return false;
    _program->setUniformsForBuiltins(projection, modelView);
    // Uniform values live in the program: they are sent again only after
    // they changed or another state of the same program was applied.
    bool sendValues = !_program->isStateApplied(this, _version);
    // Unit 0 is left for GL::bindTexture2D, so with two texture uniforms one is bound to unit 1
    // and the other to unit 2.
    GLint unit = 1;
    for (auto& [name, uniform] : _uniforms) {
        if (uniform.location == kUnresolved) uniform.location = _program->getUniformLocation(name);
        GLint loc = uniform.location;
        if (loc < 0) continue;
        // A texture whose location is below 0 was skipped above and takes no unit.
        if (auto* t = std::get_if<Texture2D*>(&uniform.value)) {
            // Texture units are shared with other drawing: bound every time.
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, (*t)->getName());
            glActiveTexture(GL_TEXTURE0);
            // Skipping this is safe: with no store since the last send, the map and its iteration
            // order are unchanged, so each sampler meets the same unit again.
            if (sendValues) glUniform1i(loc, unit);
            ++unit;
            continue;
        }
        if (!sendValues) continue;
        if (auto* i = std::get_if<int>(&uniform.value)) {
            glUniform1i(loc, *i);
        } else if (auto* f = std::get_if<float>(&uniform.value)) {
            glUniform1f(loc, *f);
        } else if (auto* v2 = std::get_if<Vec2>(&uniform.value)) {
            glUniform2f(loc, v2->x, v2->y);
        } else if (auto* v3 = std::get_if<Vec3>(&uniform.value)) {
            glUniform3f(loc, v3->x, v3->y, v3->z);
        } else if (auto* v4 = std::get_if<Vec4>(&uniform.value)) {
            glUniform4f(loc, v4->x, v4->y, v4->z, v4->w);
        } else if (auto* m = std::get_if<Mat4>(&uniform.value)) {
            glUniformMatrix4fv(loc, 1, GL_FALSE, m->m);
        }
    }
    // Recorded even when some uniforms are missing from the program, since those are skipped again
    // next time.
    _program->markStateApplied(this, _version);
    return true;
}

}  // namespace cocos2d
