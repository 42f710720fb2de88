#pragma once
#include <string>

// Sprite frames for UI scripts: sheets named by a packaged script, and single
// images found by name.
namespace uissheets {

// Loads "<name>.plist" with its texture from the top skin folder when it has
// one, else from the program's resources.
void loadSheet(const std::string& name);

// Which name holds the frame of an image a script names: the
// frame cache under the name, then under the prefixed name, then an image
// file of the name, then the folder's file (added under the prefixed name).
enum class Found { Plain, Prefixed, None };
Found resolveImage(const std::string& name, const std::string& prefixed, const std::string& folder);

}  // namespace uissheets
