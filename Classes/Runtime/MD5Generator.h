#pragma once
#include "MD5Digest.h"

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

template<class T> class InstanceSlot;

// Computes MD5 digests of files, streams and byte strings. Holds no state, so
// it may be used from any thread.
class MD5Generator {
public:
    static MD5Generator* getInstance();
    static void destroyInstance();
    virtual ~MD5Generator() = default;

    // The zero digest when the file cannot be opened.
    MD5Digest digestFile(const std::string& path) const;
    // Reads 1024-byte blocks to the end of the stream.
    MD5Digest digestStream(std::istream& in) const;
    // length 0 means "up to the first NUL"; null or empty input gives the zero digest.
    MD5Digest digestString(const char* bytes, size_t length = 0) const;
    MD5Digest digestString(const std::string& text) const;
    // The digest of a file's bytes held in memory: what digestFile gives for
    // that file, an empty one included.
    MD5Digest digestContents(std::string_view bytes) const;

private:
    friend class InstanceSlot<MD5Generator>;
    MD5Generator() = default;
};
