/*
 * Opens a sound through libsndfile, either from a file path or from caller memory. Memory is read
 * through libsndfile's virtual I/O callbacks over a MemoryCursor. The decoder then fills its
 * SoundInfo and maps the container type to Format. The cursor and keepAlive live inside the
 * decoder, so the bytes stay reachable while libsndfile reads them. read returns interleaved float
 * frames and latches end of stream after the first short or failed read; seek clears that latch.
 */
#include "SndfileDecoder.h"

#include <sys/stat.h>

namespace sound {
namespace {

sf_count_t memLength(void* user) { return static_cast<MemoryCursor*>(user)->size; }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    return static_cast<MemoryCursor*>(user)->seek(offset, whence);
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
    return static_cast<MemoryCursor*>(user)->read(out, count);
}

// Writing is refused by reporting 0 bytes written; the file is only ever opened for reading.
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memTell(void* user) { return static_cast<MemoryCursor*>(user)->pos; }

Format formatOf(int sfFormat) {
    switch (sfFormat & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64: return Format::Wav;
        case SF_FORMAT_FLAC: return Format::Flac;
        case SF_FORMAT_MPEG: return Format::Mp3;
        // Ogg carries both codecs, so the subtype is what tells Opus from Vorbis.
        case SF_FORMAT_OGG: return (sfFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS ? Format::Opus : Format::Vorbis;
        default: return Format::Other;
    }
}

}  // namespace

std::unique_ptr<Decoder> SndfileDecoder::open(const Source& source, int& result) {
    // The decoder is built on the heap first, so the cursor already has its final address when
    // libsndfile is handed a pointer to it.
    std::unique_ptr<SndfileDecoder> d(new SndfileDecoder());
    SF_INFO sfInfo{};
    if (source.inMemory()) {
        // Empty memory yields ErrBadData here, rather than whatever a failed open would give
        // (ErrFormat).
        if (source.size == 0) {
            result = ErrBadData;
            return nullptr;
        }
        d->_cursor = MemoryCursor{source.data, static_cast<int64_t>(source.size), 0};
        d->_keepAlive = source.keepAlive;
        // One static callback table serves every decoder; only the user pointer to each decoder's
        // cursor differs.
        static SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
        d->_file = sf_open_virtual(&io, SFM_READ, &sfInfo, &d->_cursor);
    } else {
        struct stat st {};
        // A missing path and a non-regular file such as a directory both give ErrFileNotFound. A
        // zero-length file gives ErrBadData, matching the empty-memory case.
        if (::stat(source.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            result = ErrFileNotFound;
            return nullptr;
        }
        if (st.st_size == 0) {
            result = ErrBadData;
            return nullptr;
        }
        d->_file = sf_open(source.path.c_str(), SFM_READ, &sfInfo);
    }
    if (!d->_file) {
        result = ErrFormat;
        return nullptr;
    }
    d->_info = SoundInfo{sfInfo.samplerate, sfInfo.channels, sfInfo.frames, formatOf(sfInfo.format)};
    // If validateInfo returns anything but Ok, null is returned, and destroying d then closes the
    // already opened file.
    result = validateInfo(d->_info);
    if (result != Ok) return nullptr;
    return d;
}

SndfileDecoder::~SndfileDecoder() {
    if (_file) sf_close(_file);
}

int64_t SndfileDecoder::read(float* out, int64_t frames) {
    if (_eof || frames <= 0) return 0;
    sf_count_t n = sf_readf_float(_file, out, frames);
    if (n <= 0) {
        // A damaged stream can report errors forever: stop at the first one.
        _eof = true;
        return 0;
    }
    return n;
}

bool SndfileDecoder::seek(int64_t frame) {
    _eof = false;
    // Clearing _eof first lets reads resume after a seek, even after an error latched. The seek
    // counts as successful only if libsndfile lands on exactly the frame asked for.
    return sf_seek(_file, frame, SEEK_SET) == frame;
}

}  // namespace sound
