/*
 * Decodes AAC-family audio with FFmpeg, from a file path or from memory through a custom I/O
 * context over a MemoryCursor. open builds the streams, decodes everything once to count exact
 * frames, trims MP4 padding, and then rewinds. decodeNext feeds packets to the codec and converts
 * each decoded frame to interleaved float in _pending; read copies out of that buffer, and seek
 * rewinds and decodes forward, discarding frames until it reaches the target.
 */
#include "FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace sound {
namespace {

constexpr int kIoBufferSize = 32768;

int memRead(void* user, uint8_t* buf, int size) {
    auto n = static_cast<MemoryCursor*>(user)->read(buf, size);
    // FFmpeg expects AVERROR_EOF rather than 0 at the end of custom input.
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t memSeek(void* user, int64_t offset, int whence) {
    auto* c = static_cast<MemoryCursor*>(user);
    // AVSEEK_SIZE asks only for the total size. Masking with 3 removes flag bits and leaves the
    // SEEK_SET, SEEK_CUR or SEEK_END value.
    if (whence & AVSEEK_SIZE) return c->size;
    return c->seek(offset, whence & 3);
}

}  // namespace

std::unique_ptr<Decoder> FfmpegDecoder::open(const Source& source, int& result) {
    // Damaged input is reported through the result code, not on stderr.
    av_log_set_level(AV_LOG_FATAL);
    std::unique_ptr<FfmpegDecoder> d(new FfmpegDecoder());
    result = d->openStreams(source);
    if (result != Ok) return nullptr;

    // Count the exact length, then go back to the start.
    int64_t frames = 0;
    while (d->decodeNext()) frames += static_cast<int64_t>(d->_pending.size()) / d->_info.channels;
    // MP4 files carry the exact duration (their edit list): the decoder's output
    // includes the encoder's padding after it.
    AVStream* st = d->_format->streams[d->_stream];
    if (std::strstr(d->_format->iformat->name, "mp4") && st->duration > 0) {
        int64_t exact = av_rescale_q(st->duration, st->time_base, AVRational{1, d->_info.rate});
        // The container length can only shorten the decoded count, never lengthen it. read clamps
        // to _info.frames, so the padding is never handed out.
        if (exact > 0 && exact < frames) frames = exact;
    }
    d->_info.frames = frames;
    result = validateInfo(d->_info);
    if (result != Ok) return nullptr;
    if (!d->rewind()) {
        result = ErrBadData;
        return nullptr;
    }
    return d;
}

int FfmpegDecoder::openStreams(const Source& source) {
    _format = avformat_alloc_context();
    if (!_format) return ErrBadData;
    if (source.inMemory()) {
        if (source.size == 0) return ErrBadData;
        _cursor = MemoryCursor{source.data, static_cast<int64_t>(source.size), 0};
        // Holds the owner of the bytes so that the cursor's data stays valid for the decoder's
        // lifetime.
        _keepAlive = source.keepAlive;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        _io = avio_alloc_context(buffer, kIoBufferSize, 0, &_cursor, memRead, nullptr, memSeek);
        if (!_io) {
            // Until avio_alloc_context succeeds nothing else owns the buffer; after that, the
            // destructor frees it through _io.
            av_free(buffer);
            return ErrBadData;
        }
        _format->pb = _io;
    } else {
        struct stat st {};
        if (::stat(source.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ErrFileNotFound;
        if (st.st_size == 0) return ErrBadData;
    }
    const char* url = source.inMemory() ? nullptr : source.path.c_str();
    if (avformat_open_input(&_format, url, nullptr, nullptr) < 0) {
        _format = nullptr;  // freed by avformat_open_input on failure
        return ErrFormat;
    }
    if (avformat_find_stream_info(_format, nullptr) < 0) return ErrFormat;
    const AVCodec* codec = nullptr;
    _stream = av_find_best_stream(_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (_stream < 0 || !codec) return ErrFormat;
    _codec = avcodec_alloc_context3(codec);
    if (!_codec || avcodec_parameters_to_context(_codec, _format->streams[_stream]->codecpar) < 0 ||
        avcodec_open2(_codec, codec, nullptr) < 0)
        return ErrFormat;

    _info.rate = _codec->sample_rate;
    _info.channels = _codec->ch_layout.nb_channels;
    _info.format = codec->id == AV_CODEC_ID_AAC ? Format::Aac : Format::Other;
    // The length is not known yet, so 1 stands in for the frame count to let the rate and channel
    // checks run.
    int valid = validateInfo(SoundInfo{_info.rate, _info.channels, 1, _info.format});
    if (valid != Ok) return valid;

    // Converts the codec's sample format (often planar) to interleaved float at the same rate and
    // layout; only the sample layout changes.
    if (swr_alloc_set_opts2(&_swr, &_codec->ch_layout, AV_SAMPLE_FMT_FLT, _info.rate, &_codec->ch_layout,
                            _codec->sample_fmt, _info.rate, 0, nullptr) < 0 ||
        swr_init(_swr) < 0)
        return ErrFormat;
    _packet = av_packet_alloc();
    _frame = av_frame_alloc();
    return _packet && _frame ? Ok : ErrBadData;
}

FfmpegDecoder::~FfmpegDecoder() {
    av_frame_free(&_frame);
    av_packet_free(&_packet);
    swr_free(&_swr);
    avcodec_free_context(&_codec);
    avformat_close_input(&_format);
    if (_io) {
        // FFmpeg may replace the I/O buffer, so the buffer is freed through _io->buffer and not
        // through the original pointer.
        av_freep(&_io->buffer);
        avio_context_free(&_io);
    }
}

bool FfmpegDecoder::decodeNext() {
    _pending.clear();
    _pendingPos = 0;
    while (true) {
        int r = avcodec_receive_frame(_codec, _frame);
        if (r == 0) {
            int n = _frame->nb_samples;
            _pending.resize(static_cast<size_t>(n) * _info.channels);
            auto* out = reinterpret_cast<uint8_t*>(_pending.data());
            int got = swr_convert(_swr, &out, n, const_cast<const uint8_t**>(_frame->extended_data), n);
            av_frame_unref(_frame);
            if (got < 0) return false;
            // A frame that converts to 0 samples is skipped and the loop receives the next one.
            _pending.resize(static_cast<size_t>(got) * _info.channels);
            if (got > 0) return true;
            continue;
        }
        // After the flush packet has been sent, any result other than a frame means the decoder
        // has nothing left.
        if (r == AVERROR_EOF || _drained) return false;
        if (r != AVERROR(EAGAIN)) return false;
        // The decoder wants more input.
        while (true) {
            int rr = av_read_frame(_format, _packet);
            if (rr < 0) {
                // When input runs out, a null packet puts the codec into draining mode, and the
                // outer loop collects its buffered frames.
                avcodec_send_packet(_codec, nullptr);
                _drained = true;
                break;
            }
            if (_packet->stream_index == _stream) {
                int sent = avcodec_send_packet(_codec, _packet);
                av_packet_unref(_packet);
                // A damaged packet is skipped; the decoder resynchronises.
                if (sent == 0 || sent == AVERROR_INVALIDDATA) break;
                return false;
            }
            // Packets from other streams are discarded.
            av_packet_unref(_packet);
        }
    }
}

int64_t FfmpegDecoder::read(float* out, int64_t frames) {
    int64_t done = 0;
    const int ch = _info.channels;
    // Limiting the request to the remaining counted frames keeps MP4 padding out of the output.
    frames = std::min(frames, _info.frames - _position);
    while (done < frames) {
        if (_pendingPos >= _pending.size() && !decodeNext()) break;
        int64_t avail = static_cast<int64_t>(_pending.size() - _pendingPos) / ch;
        int64_t n = std::min(avail, frames - done);
        std::memcpy(out + done * ch, _pending.data() + _pendingPos, static_cast<size_t>(n * ch) * sizeof(float));
        _pendingPos += static_cast<size_t>(n * ch);
        done += n;
    }
    _position += done;
    return done;
}

bool FfmpegDecoder::rewind() {
    // Tries a timestamp seek to 0 first and falls back to byte offset 0. Flushing the codec
    // afterwards discards frames buffered from the old position.
    if (avformat_seek_file(_format, _stream, INT64_MIN, 0, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(_format, _stream, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
        return false;
    avcodec_flush_buffers(_codec);
    _drained = false;
    _pending.clear();
    _pendingPos = 0;
    _position = 0;
    return true;
}

bool FfmpegDecoder::seek(int64_t frame) {
    if (frame < 0 || frame > _info.frames || !rewind()) return false;
    int64_t skipped = 0;
    const int ch = _info.channels;
    while (skipped < frame) {
        if (!decodeNext()) return false;
        int64_t avail = static_cast<int64_t>(_pending.size()) / ch;
        int64_t n = std::min(avail, frame - skipped);
        // The last block is only partly skipped. Example: with 1024-frame blocks, seeking to frame
        // 1500 skips one whole block, then sets _pendingPos to 476 frames into the second, and
        // read resumes from there.
        _pendingPos = static_cast<size_t>(n * ch);
        skipped += n;
    }
    _position = frame;
    return true;
}

}  // namespace sound
