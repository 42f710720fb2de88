/*
 * Maps result codes and Format values to fixed English strings for display. Any value outside the
 * listed ones falls to a generic string rather than null.
 */
#include "SoundTypes.h"

namespace sound {

const char* resultText(int result) {
    switch (result) {
        case Ok: return "No errors.";
        case ErrFileNotFound: return "File not found.";
        case ErrFormat: return "Unsupported file or audio format.";
        case ErrUnsupported: return "Unsupported sample rate or channel count.";
        case ErrBadData: return "Empty or damaged sound data.";
        case ErrInvalidParam: return "An invalid parameter was passed.";
        case ErrDevice: return "No output device could be opened.";
        // Every unlisted code, positive ones included, gets this text.
        default: return "Unknown error.";
    }
}

const char* formatName(Format format) {
    switch (format) {
        case Format::Wav: return "WAV";
        case Format::Flac: return "FLAC";
        case Format::Mp3: return "MP3";
        case Format::Vorbis: return "Ogg Vorbis";
        case Format::Opus: return "Opus";
        case Format::Aac: return "AAC";
        case Format::Other: return "other";
        // Reached by Format::Unknown and by any integer cast to Format outside the enumerators.
        default: return "unknown";
    }
}

}  // namespace sound
