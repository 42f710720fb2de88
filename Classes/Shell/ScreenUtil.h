#pragma once
#include <string>

// Screenshots of the game window.
namespace ScreenUtil {

// Reads the frame on the main thread and writes it as a JPEG into the
// screenshot folder on task queue 2, named after the local time
// ("%.4d%.2d%.2d-%.2d%.2d%.2d.jpg"); a name that exists gets "-2", "-3", ...
// so that no shot is ever overwritten. A failed save is silent.
void captureScreen();

// The first name of that form in the folder that no file has.
std::string freeShotName(const std::string& folder, const std::string& stamp);

}  // namespace ScreenUtil
