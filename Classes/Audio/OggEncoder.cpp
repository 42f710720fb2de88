/*
 * Converts an audio file to Ogg Vorbis. encodeToOgg opens a decoder, and encodeStream writes the
 * Vorbis headers, then feeds decoded float chunks through a VorbisStream and writes each Ogg page
 * to the destination, posting a percentage to the main thread per chunk. VorbisStream needs setUp,
 * then writeHeaders, then encode calls ending with a zero-frame call. On failure a partly written
 * destination file is removed.
 */
#include "OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "Decoder.h"
#include "Logger.h"
#include "Notification.h"

namespace {

// Managed bitrate bounds in bits per second for vorbis_encode_init.
constexpr long kMaxBitrate = 192000;
constexpr long kNominalBitrate = 160000;
constexpr long kMinBitrate = 128000;
// 16384 bytes of float is 4096 samples, so a stereo source reads 2048 frames per chunk.
constexpr size_t kChunkBytes = 16384;  // decoded floats handed to the encoder at a time

// Closes the file when the handle goes out of scope; the success path releases the handle first so
// it can check fclose's result itself.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libvorbis and libogg state of one encoding; clears whatever was set up, in
// reverse order, when it goes out of scope.
class VorbisStream {
public:
    VorbisStream() {
        vorbis_info_init(&_info);
        vorbis_comment_init(&_comment);
    }
    // Clears in reverse order of setup, each part only if its init succeeded; info and comment are
    // set up in the constructor, so they are always cleared.
    ~VorbisStream() {
        if (_streamReady) ogg_stream_clear(&_stream);
        if (_blockReady) vorbis_block_clear(&_block);
        if (_dspReady) vorbis_dsp_clear(&_dsp);
        vorbis_comment_clear(&_comment);
        vorbis_info_clear(&_info);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // A failing step leaves later ones unset, and the flags let the destructor clear only what was
    // made.
    bool setUp(int channels, int rate) {
        if (vorbis_encode_init(&_info, channels, rate, kMaxBitrate, kNominalBitrate, kMinBitrate) != 0) return false;
        vorbis_comment_add_tag(&_comment, "ENCODER", "Vireta");
        if (vorbis_analysis_init(&_dsp, &_info) != 0) return false;
        _dspReady = true;
        if (vorbis_block_init(&_dsp, &_block) != 0) return false;
        _blockReady = true;
        // The stream serial number is seeded from the clock, so files made at different times get
        // different serials.
        std::minstd_rand random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
        if (ogg_stream_init(&_stream, static_cast<int>(random())) != 0) return false;
        _streamReady = true;
        return true;
    }

    // Puts the three header packets into the stream and flushes them, so the
    // audio starts on a fresh page.
    bool writeHeaders(FILE* file) {
        ogg_packet identification, comment, codebook;
        if (vorbis_analysis_headerout(&_dsp, &_comment, &identification, &comment, &codebook) != 0) return false;
        ogg_stream_packetin(&_stream, &identification);
        ogg_stream_packetin(&_stream, &comment);
        ogg_stream_packetin(&_stream, &codebook);
        ogg_page page;
        while (ogg_stream_flush(&_stream, &page) != 0)
            if (!writePage(file, page)) return false;
        return true;
    }

    // Hands interleaved frames to the encoder (0 frames declares the end) and
    // writes every page that comes out.
    bool encode(const float* interleaved, int frames, int channels, FILE* file) {
        if (frames > 0) {
            // Deinterleaves: stereo [L0 R0 L1 R1] becomes buffer[0] = [L0 L1] and buffer[1] = [R0
            // R1].
            float** buffer = vorbis_analysis_buffer(&_dsp, frames);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i) buffer[c][i] = interleaved[i * channels + c];
        }
        // A count of 0 marks the end of input, which lets the final packets carry the
        // end-of-stream flag.
        vorbis_analysis_wrote(&_dsp, frames);
        return drain(file);
    }

    bool ended() const { return _ended; }

private:
    bool drain(FILE* file) {
        // Each full block is analysed and passed through bitrate management, which may release
        // several packets or none.
        while (vorbis_analysis_blockout(&_dsp, &_block) == 1) {
            vorbis_analysis(&_block, nullptr);
            vorbis_bitrate_addblock(&_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&_dsp, &packet) == 1) {
                ogg_stream_packetin(&_stream, &packet);
                ogg_page page;
                // Paging stops after the end-of-stream page, and encodeStream checks for that page
                // through ended().
                while (!_ended && ogg_stream_pageout(&_stream, &page) != 0) {
                    if (!writePage(file, page)) return false;
                    _ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        return true;
    }

    static bool writePage(FILE* file, const ogg_page& page) {
        // The header and then the body are written; a short write of either counts as failure.
        return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) ==
                   static_cast<size_t>(page.header_len) &&
               std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) ==
                   static_cast<size_t>(page.body_len);
    }

    vorbis_info _info;
    vorbis_comment _comment;
    vorbis_dsp_state _dsp;
    vorbis_block _block;
    ogg_stream_state _stream;
    bool _dspReady = false;
    bool _blockReady = false;
    bool _streamReady = false;
    bool _ended = false;
};

void postProgress(int jobId, int percent) {
    // The percentage travels as the notification's pointer value, not as an address.
    Notification::postNotificationInMain(kNotifyAudioConversion, jobId,
                                         reinterpret_cast<void*>(static_cast<intptr_t>(percent)));
}

// Everything after the source has opened; the caller removes the destination
// when this fails.
EncodeResult encodeStream(sound::Decoder& decoder, const std::string& destination, int jobId) {
    const sound::SoundInfo& info = decoder.info();
    File file(std::fopen(destination.c_str(), "wb"));
    if (!file) return EncodeResult::DestinationUnwritable;

    const int channels = info.channels;
    // Total and done both count decoded bytes, so the percentage is frames done over info.frames.
    const double total = static_cast<double>(info.frames) * channels * sizeof(float);
    Logger::getInstance()->log("Encode", "Begin, total %lfs", static_cast<double>(info.frames) / info.rate);

    VorbisStream vorbis;
    if (!vorbis.setUp(channels, info.rate)) return EncodeResult::EncoderSetupFailed;
    if (!vorbis.writeHeaders(file.get())) return EncodeResult::WriteFailed;

    // A whole number of frames per chunk, so no frame is split across two reads.
    const int chunkFrames = static_cast<int>(kChunkBytes / sizeof(float)) / channels;
    std::vector<float> chunk(static_cast<size_t>(chunkFrames * channels));
    double done = 0;
    for (;;) {
        int frames = static_cast<int>(decoder.read(chunk.data(), chunkFrames));
        // A read of 0 or a negative count ends the input.
        if (frames < 1) break;
        if (!vorbis.encode(chunk.data(), frames, channels, file.get())) return EncodeResult::WriteFailed;
        // For example, 441000 of 1000000 frames done posts 44.
        done += static_cast<double>(frames) * channels * sizeof(float);
        // The decoder's length is exact, but a damaged file may decode a little
        // more or less: the percent stays within 0…100.
        if (total > 0)
            postProgress(jobId, static_cast<int>(std::min(100.0f, std::floor(float(done) / float(total) * 100))));
    }
    // The end call flushes the last pages; a stream that never wrote its end-of-stream page counts
    // as a failed write.
    if (!vorbis.encode(nullptr, 0, channels, file.get()) || !vorbis.ended()) return EncodeResult::WriteFailed;
    // fclose is checked because buffered bytes can still fail to write when flushed; release hands
    // over the FILE so the deleter does not close it a second time.
    if (std::fclose(file.release()) != 0) return EncodeResult::WriteFailed;
    return EncodeResult::Done;
}

}  // namespace

const char* encodeResultText(EncodeResult result) {
    switch (result) {
        case EncodeResult::Done: return "done";
        case EncodeResult::SourceUnreadable: return "the source is not readable audio";
        case EncodeResult::DestinationUnwritable: return "the destination cannot be created";
        case EncodeResult::EncoderSetupFailed: return "the encoder does not take this rate and channel count";
        case EncodeResult::WriteFailed: return "the destination could not be written";
    }
    // Reached only for a value outside the listed enum cases.
    return "unknown";
}

EncodeResult encodeToOgg(const std::string& source, const std::string& destination, int jobId) {
    int openResult = sound::Ok;
    // openResult receives the decoder's reason and is logged when opening fails.
    std::unique_ptr<sound::Decoder> decoder = sound::openDecoder(sound::Source::file(source), openResult);
    if (!decoder) {
        Logger::getInstance()->log("Encode", "Failed to open audio:%d", openResult);
        return EncodeResult::SourceUnreadable;
    }
    EncodeResult result = encodeStream(*decoder, destination, jobId);
    if (result != EncodeResult::Done) {
        // Only a file this call made is removed, never a device or folder given as the destination.
        std::error_code error;
        // The error_code overloads report filesystem failures through `error` instead of throwing,
        // so a failed cleanup does not hide the encode result.
        if (result != EncodeResult::DestinationUnwritable && std::filesystem::is_regular_file(destination, error))
            std::filesystem::remove(destination, error);
        Logger::getInstance()->error("Encode", "Failed to encode \"%s\" to \"%s\": %s", source.c_str(),
                                     destination.c_str(), encodeResultText(result));
        return result;
    }
    // On success the progress is posted as 0 once more after the last chunk.
    postProgress(jobId, 0);
    Logger::getInstance()->log("Encode", "End");
    return EncodeResult::Done;
}

// Reduces the result to success or failure; the reason is already in the log.
bool encodeAudioToOgg(const std::string& source, const std::string& destination, int jobId) {
    return encodeToOgg(source, destination, jobId) == EncodeResult::Done;
}
