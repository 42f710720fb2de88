#pragma once
#include <vector>

#include "Decoder.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace sound {

// ".m4a" and ".aac" through FFmpeg. The length is counted by decoding the whole
// sound once when it is opened, because AAC containers only estimate it; seeks
// decode forward from the start so that they land on the exact frame.
class FfmpegDecoder : public Decoder {
public:
    static std::unique_ptr<Decoder> open(const Source& source, int& result);
    ~FfmpegDecoder() override;

    int64_t read(float* out, int64_t frames) override;
    bool seek(int64_t frame) override;

private:
    FfmpegDecoder() = default;
    int openStreams(const Source& source);
    bool rewind();
    // Decodes the next frame into _pending; false at the end or on an error.
    bool decodeNext();

    AVFormatContext* _format = nullptr;
    AVIOContext* _io = nullptr;
    AVCodecContext* _codec = nullptr;
    AVPacket* _packet = nullptr;
    AVFrame* _frame = nullptr;
    SwrContext* _swr = nullptr;
    int _stream = -1;
    bool _drained = false;
    MemoryCursor _cursor;
    std::shared_ptr<const void> _keepAlive;
    std::vector<float> _pending;  // decoded frames not yet read
    size_t _pendingPos = 0;       // in floats
    int64_t _position = 0;        // frames handed out since the start
};

}  // namespace sound
