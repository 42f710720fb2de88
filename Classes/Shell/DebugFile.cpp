/*
 * Reads the optional debug file at start and applies its lines one by one. Each line loses its
 * comment and is split at the first '='. Both sides are trimmed, and the lower-cased key is
 * matched by hash to a logger switch or an audio buffer value. A value that does not parse is
 * skipped without a message, which leaves the current setting as it was.
 */
#include "DebugFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AudioEngine.h"
#include "Logger.h"
#include "Util.h"
#include "platform/CCFileUtils.h"

namespace DebugFile {

namespace {

constexpr const char* kBlanks = " \t\n\v\f\r";

// Text made only of blanks gives an empty string.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// 1 for "true", 0 for "false" (any case), -1 for anything else.
int readSwitch(const std::string& value) {
    if (Util::compareIgnoreCase(value, "true") == 0) return 1;
    if (Util::compareIgnoreCase(value, "false") == 0) return 0;
    return -1;
}

// The whole value as a decimal number within [low, high].
bool readNumber(const std::string& value, long long low, long long high, long long& out) {
    // errno is cleared first so that an overflow reported by strtoll as ERANGE is not confused
    // with an earlier error. The whole text must be consumed, so both "12x" and an empty value are
    // rejected.
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(value.c_str(), &end, 10);
    if (errno != 0 || end == value.c_str() || *end != '\0' || number < low || number > high) return false;
    out = number;
    return true;
}

void applyLine(std::string line) {
    // Example: "DSP_Buffer_Length = 512 # note" keeps "DSP_Buffer_Length = 512 ", which gives the
    // key "dsp_buffer_length" and the value "512".
    line = line.substr(0, line.find('#'));
    size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) return;
    std::string key = trim(line.substr(0, equals));
    std::string value = trim(line.substr(equals + 1));
    if (key.empty() || value.empty()) return;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const uint64_t hash = Util::bkdrHash(key);
    long long number = 0;
    if (hash == Util::bkdrHash("debug")) {
        int on = readSwitch(value);
        if (on >= 0) Logger::setDebugEnabled(on == 1);
    } else if (hash == Util::bkdrHash("timer")) {
        int on = readSwitch(value);
        if (on >= 0) Logger::setTimerEnabled(on == 1);
    } else if (hash == Util::bkdrHash("dsp_buffer_length")) {
        // The '-' test rejects "-0", which the range check alone would accept.
        if (value[0] != '-' && readNumber(value, 0, UINT_MAX, number))
            AudioEngine::dspBufferLength = static_cast<uint32_t>(number);
    } else if (hash == Util::bkdrHash("dsp_buffer_count")) {
        if (readNumber(value, INT_MIN, INT_MAX, number)) AudioEngine::dspBufferCount = static_cast<int>(number);
    }
}

}  // namespace

std::string path() { return cocos2d::FileUtils::getInstance()->getWritablePath() + "_debug"; }

void apply(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) applyLine(line);
}

void read() {
    std::ifstream file(path());
    if (!file) return;
    std::stringstream text;
    text << file.rdbuf();
    apply(text.str());
}

}  // namespace DebugFile
