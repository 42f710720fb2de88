/*
 * Produces MD5Digest values from files, streams and byte ranges by feeding an MD5 context and
 * parsing its hex result. A failed context yields the empty hex string and therefore the zero
 * digest. The single instance lives in an InstanceSlot, reached under a file-local mutex.
 */
#include "MD5Generator.h"

#include "InstanceSlot.h"
#include "MD5.h"

#include <cstring>
#include <fstream>
#include <mutex>

namespace {
std::mutex instanceMutex;
}  // namespace

MD5Generator* MD5Generator::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    return InstanceSlot<MD5Generator>::get();
}

void MD5Generator::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    InstanceSlot<MD5Generator>::release();
}

MD5Digest MD5Generator::digestFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return MD5Digest();
    return digestStream(in);
}

MD5Digest MD5Generator::digestStream(std::istream& in) const {
    MD5 md5;
    char block[1024];
    // The last read usually fails with a partial count, so gcount is still hashed before the loop
    // ends.
    while (in) {
        in.read(block, sizeof block);
        const std::streamsize got = in.gcount();
        if (got > 0) md5.update(block, uint32_t(got));
    }
    md5.finalize();
    return MD5Digest(md5.hexdigest());
}

MD5Digest MD5Generator::digestString(const char* bytes, size_t length) const {
    if (!bytes) return MD5Digest();
    if (length == 0) length = std::strlen(bytes);
    if (length == 0) return MD5Digest();
    return digestContents(std::string_view(bytes, length));
}

MD5Digest MD5Generator::digestContents(std::string_view bytes) const {
    MD5 md5;
    while (!bytes.empty()) {
        // Chunks stay within the uint32_t length that MD5::update takes; a 3 GiB view is fed as
        // three 1 GiB pieces.
        const uint32_t chunk = bytes.size() > 0x40000000u ? 0x40000000u : uint32_t(bytes.size());
        md5.update(bytes.data(), chunk);
        bytes.remove_prefix(chunk);
    }
    md5.finalize();
    return MD5Digest(md5.hexdigest());
}

MD5Digest MD5Generator::digestString(const std::string& text) const { return digestString(text.data(), text.size()); }
