#include "IncomingText.h"

#include <unistd.h>

#include <climits>

namespace platform {

namespace {

constexpr const char* kShutdownText = "Vireta_Shutdown";
constexpr const char* kScheme = "vireta://";
constexpr const char* kFileScheme = "file://";

// rfind from position 0 can only match at the start, so this is a prefix test that never scans
// further.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Valid UTF-8 without control characters (below 0x20, and DEL).
bool isCleanUtf8(const std::string& text) {
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        size_t extra = 0;
        // Lead bytes 0xc0, 0xc1 and 0xf5 and above are refused, as is a stray continuation byte
        // here.
        if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c >= 0xe0 && c <= 0xef)
            extra = 2;
        else if (c >= 0xf0 && c <= 0xf4)
            extra = 3;
        else
            return false;
        // The whole sequence must fit: a two-byte lead as the last byte fails.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" and the like; empty when an escape is broken.
std::string percentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' needs two characters after it: "ab%2" is refused.
        if (i + 2 >= text.size()) return "";
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return "";
        // Two hex digits make one byte: "%20" gives a space.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

std::string checkIncomingText(const std::string& text, const std::string& folder) {
    if (text.empty() || text.size() > kMaxIncomingText || !isCleanUtf8(text)) return "";
    // These forms are passed through unchanged; their later handling decides what they mean.
    if (text == kShutdownText || startsWith(text, kScheme)) return text;
    std::string path = text;
    if (startsWith(path, kFileScheme)) {
        // Only local files: "file:///path" or "file://localhost/path".
        std::string rest = path.substr(7);
        // Erasing nine characters keeps the slash: "localhost/x" becomes "/x".
        if (startsWith(rest, "localhost/")) rest.erase(0, 9);
        if (!startsWith(rest, "/")) return "";
        path = percentDecode(rest);
        // The decoded text is checked again, since an escape such as "%0a" decodes to a control
        // character.
        if (path.empty() || !isCleanUtf8(path)) return "";
    }
    // A leading '-' is refused so that the text can never be read as an option.
    if (path[0] == '-') return "";
    if (path[0] != '/') {
        if (folder.empty() || path.find(":/") != std::string::npos) return "";
        path = folder + path;
    }
    // Prefixing the folder can push a path over the limit, so the length is checked once more.
    return path.size() > kMaxIncomingText ? "" : path;
}

LaunchArguments readLaunchArguments(int argc, const char* const* argv, const std::string& folder) {
    LaunchArguments result;
    for (int i = 1; i < argc; ++i) {
        // A null argv entry becomes empty, which checkIncomingText refuses, so it lands in
        // `refused`.
        std::string argument = argv[i] ? argv[i] : "";
        std::string text = checkIncomingText(argument, folder);
        if (text.empty())
            result.refused.push_back(argument);
        else
            result.texts.push_back(text);
    }
    return result;
}

std::string workingFolder() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "";
    std::string folder = buffer;
    // The trailing slash lets checkIncomingText join a relative path by plain concatenation.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace platform
