#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace sound {

// Result codes of the sound layer. 0 is success, every failure is negative.
enum Result : int {
    Ok = 0,
    ErrFileNotFound = -1,  // the file does not exist or cannot be opened
    ErrFormat = -2,        // not a format any decoder reads
    ErrUnsupported = -3,   // readable, but a rate or channel layout we do not play
    ErrBadData = -4,       // empty or damaged data
    ErrInvalidParam = -5,  // a caller error (null sound, bad index, ...)
    ErrDevice = -6,        // no output device could be opened
};

// A short English text for a result code.
const char* resultText(int result);

// The container or codec a sound was read from.
enum class Format { Unknown, Wav, Flac, Mp3, Vorbis, Opus, Aac, Other };

const char* formatName(Format format);

// What a decoder reports about a sound: its native rate, its channel count and its
// exact length in sample frames (one frame = one sample of every channel).
struct SoundInfo {
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;
    Format format = Format::Unknown;
};

// Where a sound's bytes come from: a file path, or memory owned by the caller.
// Memory must stay valid while any stream made from it plays; `keepAlive`, when set,
// is held by every stream and channel that reads the bytes. `path` names the file
// (for memory it is only a name whose extension selects the decoder).
struct Source {
    std::string path;
    const unsigned char* data = nullptr;
    size_t size = 0;
    std::shared_ptr<const void> keepAlive;

    bool inMemory() const { return data != nullptr; }
    static Source file(std::string path) { return Source{std::move(path), nullptr, 0, nullptr}; }
    static Source memory(const void* data, size_t size, std::string name = {},
                         std::shared_ptr<const void> keepAlive = nullptr) {
        return Source{std::move(name), static_cast<const unsigned char*>(data), size, std::move(keepAlive)};
    }
};

// Channel counts and rates the mixer plays.
constexpr int kMaxChannels = 2;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

}  // namespace sound
