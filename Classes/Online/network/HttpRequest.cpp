/*
 * Keeps each target path tied to one owned FILE handle, and closes handles when they are replaced
 * or released.
 */
#include "HttpRequest.h"

namespace cocos2d {
namespace network {

HttpRequest::~HttpRequest() { closeTargetFiles(); }

void HttpRequest::addTargetFile(const std::string& path, FILE* file) {
    auto it = _targetFiles.find(path);
    if (it != _targetFiles.end()) {
        if (it->second && it->second != file) fclose(it->second);
        it->second = file;
        return;
    }
    _targetFiles.emplace(path, file);
}

// Entries stay in the map with null handles, so a later call, such as the one in the destructor,
// closes nothing twice.
void HttpRequest::closeTargetFiles() {
    for (auto& [path, file] : _targetFiles) {
        if (file) fclose(file);
        file = nullptr;
    }
}

}  // namespace network
}  // namespace cocos2d
