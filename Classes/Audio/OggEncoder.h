#pragma once
#include <string>

// How one conversion to Ogg Vorbis ended.
enum class EncodeResult : int {
    Done = 0,
    SourceUnreadable = -1,       // the source does not open or decode as audio
    DestinationUnwritable = -2,  // the destination cannot be created
    EncoderSetupFailed = -3,     // libvorbis refuses the rate and channel count
    WriteFailed = -4,            // the destination could not be written to the end
};

// A short English text for a result.
const char* encodeResultText(EncodeResult result);

// Decodes the source through the sound layer and writes it as one Ogg Vorbis file
// (managed bitrate 128–192 kbit/s, nominal 160, channels and rate of the source,
// comment "ENCODER=Vireta"). Runs on a worker: posts kNotifyAudioConversion to the
// main thread with the job id as code and the percent done (0…100) as the integer
// value of the data pointer after each chunk, then once more with 0 when the
// file is complete. Every failure releases what it holds and removes the
// partly written destination.
EncodeResult encodeToOgg(const std::string& source, const std::string& destination, int jobId);

// True when the whole file was written.
bool encodeAudioToOgg(const std::string& source, const std::string& destination, int jobId);
