#pragma once
#include <string>
#include <unordered_map>

#include "renderer/GLProgram.h"
#include "renderer/RefMap.h"

namespace cocos2d {

// Shader programs by name. The built-in programs are registered at first use
// of the cache; programs stay until purged.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Retains the program under the key, replacing (and releasing) an earlier one.
    void addGLProgram(GLProgram* program, const std::string& key);
    GLProgram* getGLProgram(const std::string& key);

    ~GLProgramCache();

private:
    GLProgramCache();
    void loadDefaultGLPrograms();

    RefMap<GLProgram> _programs;
};

}  // namespace cocos2d
