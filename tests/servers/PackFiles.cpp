// Chart packs of the test service, written once at start into the files folder.
#include "TestServer.h"

#include <openssl/evp.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Lower-case hex MD5, 32 characters for 16 digest bytes; checkScore compares submitted digests
// against it.
std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

// Chart id is sid * 10 + chart, so sid 2 with chart 1 gives id 21; the second chart also gets "
// Hard" added to its version text.
std::string chartText(int sid, int chart) {
    char text[1024];
    snprintf(text, sizeof text,
             "{\"meta\": {\"creator\": \"server\", \"version\": \"Online %d%s\", \"id\": %d, \"mode\": 0,"
             " \"song\": {\"title\": \"Online Song %d\", \"artist\": \"Test Artist\", \"id\": %d},"
             " \"mode_ext\": {\"column\": 4}},"
             " \"time\": [{\"beat\": [0, 0, 1], \"bpm\": 120}],"
             " \"note\": [{\"beat\": [1, 0, 1], \"column\": 0}, {\"beat\": [2, 0, 1], \"column\": 1},"
             " {\"beat\": [3, 0, 1], \"column\": 2}, {\"beat\": [4, 0, 1], \"column\": 3},"
             " {\"beat\": [0, 0, 1], \"sound\": \"audio.ogg\", \"type\": 1}]}\n",
             sid, chart == kSecondChart ? " Hard" : "", sid * 10 + chart, sid, sid);
    // snprintf caps the text at 1023 characters plus its terminator.
    return text;
}

// Deterministic filler rather than real audio: 4096 + 100 * sid bytes, byte i being (31 * i + sid)
// mod 256, so sid 1 gives 4196 bytes.
std::string audioBytes(int sid) {
    std::string bytes(4096 + sid * 100, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + sid) & 0xFF);
    return bytes;
}

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A zip of one entry under the given name.
void writeZip(const std::string& path, const std::string& entry, const std::string& bytes) {
    // APPEND_STATUS_CREATE starts a new archive; if it cannot be opened nothing is written.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return;
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0) == ZIP_OK) {
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

}  // namespace

// Each song gets root/sid/(kUploaderBase + sid)/ holding two chart zips, one zip whose entry name
// climbs out of its folder, and a plain audio file.
void generatePacks(const std::string& root) {
    for (int sid = 1; sid <= kSongCount; ++sid) {
        std::string folder = root + "/" + std::to_string(sid) + "/" + std::to_string(kUploaderBase + sid) + "/";
        fs::create_directories(folder);
        writeZip(folder + "chart.vc", "chart.vc", chartText(sid));
        writeZip(folder + "hard.vc", "hard.vc", chartText(sid, kSecondChart));
        // The archive is named slip.vc, but its single entry's name starts with ../../, pointing
        // two folders above the extraction folder.
        writeZip(folder + "slip.vc", "../../escaped.vc", chartText(sid));
        writeFile(folder + "audio.ogg", audioBytes(sid));
    }
}
