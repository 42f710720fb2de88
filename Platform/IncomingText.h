#pragma once
#include <string>
#include <vector>

// Texts that reach the game from outside it (command-line arguments, the
// single-instance socket, the desktop) are untrusted: only file paths,
// "vireta://" addresses and the shutdown text pass, and nothing in them is
// ever executed.
namespace platform {

constexpr size_t kMaxIncomingText = 4096;

// The text as the game takes it, or empty when it is refused: too long, not
// UTF-8, holding control characters, or not one of the accepted forms.
// "file://" URIs become their (percent-decoded) path; a relative path is
// taken against `workingFolder` (empty: refused).
std::string checkIncomingText(const std::string& text, const std::string& workingFolder);

struct LaunchArguments {
    // Accepted texts, in the order given.
    std::vector<std::string> texts;
    // Arguments that were refused, for the log.
    std::vector<std::string> refused;
};

// Sorts the command line (without the program name) into accepted and
// refused texts; options ("-x", "--xyz") are refused.
LaunchArguments readLaunchArguments(int argc, const char* const* argv, const std::string& workingFolder);

// The process's working folder, with a trailing '/'; empty when unknown.
std::string workingFolder();

}  // namespace platform
