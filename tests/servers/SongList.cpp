// The song catalogue of the test service: pages of song rows, their cover
// pictures, and the hostile lists that fault switches ask for.
#include "TestServer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

// A normal page holds at most 10 rows.
constexpr int kPageSize = 10;
constexpr int kCoverSide = 128;

// Escapes only quotes and backslashes; other characters, control bytes included, pass through
// unchanged.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Normal rows have mode sid % 6 and st sid % 2, so odd sids get st 1.
std::string songRow(int sid) {
    if (state().hasFault("songs_hostile")) {
        // Text that is not UTF-8, numbers where texts belong and the other way
        // round, a negative length and a cover that is no picture.
        return "{\"id\": " + std::to_string(sid) +
               ", \"title\": \"Bad \xff\xfe title\", \"artist\": 7, \"cover\": \"cover/not-a-picture.jpg\","
               " \"length\": -30, \"bpm\": \"fast\", \"uptime\": " +
               std::to_string(songUptime(sid)) + ", \"st\": \"yes\"}";
    }
    std::ostringstream out;
    out << "{\"id\": " << sid << ", \"title\": " << quote("Online Song " + std::to_string(sid))
        << ", \"artist\": \"Test Artist\", \"cover\": " << quote("cover/" + std::to_string(sid) + ".png")
        << ", \"audio\": \"\", \"length\": 90, \"bpm\": 120.5, \"uptime\": " << songUptime(sid)
        << ", \"mode\": " << songMode(sid) << ", \"st\": " << (sid % 2) << "}";
    return out.str();
}

// Rows the client must survive: members missing, of the wrong JSON kind, or
// texts that are not UTF-8.
std::string hostileRows() {
    // Checked in this order and the first active fault wins; an empty string means no hostile list
    // applies.
    if (state().hasFault("songs_missing"))
        return "[{}, {\"id\": 3}, {\"title\": \"Only a title\"}, {\"id\": 4, \"title\": \"No cover\", \"cover\": "
               "\"\"}]";
    if (state().hasFault("songs_wrong_types"))
        return "[{\"id\": \"7\", \"title\": 12, \"cover\": {\"url\": 1}, \"uptime\": \"late\", \"st\": \"1\"},"
               " {\"id\": 8.9, \"title\": [\"x\"], \"cover\": 5, \"uptime\": 1.5e12, \"st\": true},"
               " {\"id\": 9, \"title\": null, \"cover\": null, \"uptime\": -5}]";
    if (state().hasFault("songs_bad_utf8"))
        return "[{\"id\": 5, \"title\": \"Bad \xff\xfe name \xc3\", \"cover\": \"cover/5.png\", \"uptime\": 10},"
               " {\"id\": 6, \"title\": \"\xe6\x97\xa5\xe6\x9c\xac\xed\xa0\x80 half\", \"uptime\": 11}]";
    return "";
}

// A PNG chunk: big-endian data length, the four type letters, the data, then a big-endian CRC-32
// over type and data. The empty IEND chunk gets length 0.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    auto put32 = [&png](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((value >> shift) & 0xff);
    };
    put32(static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

int songMode(int sid) { return sid % 6; }

// Falls as sid rises: sid 1 gives 1999900 and sid 2 gives 1999800, so sid order is newest first.
long songUptime(int sid) { return 2000000 - sid * 100; }

// Faults go first: songs_empty, then songs_object, the hostile lists, then songs_huge; only when
// none is active are the real rows filtered and paged.
std::string songListData(const std::string& word, long mode, long start) {
    if (state().hasFault("songs_empty")) return "[]";
    if (state().hasFault("songs_object")) return "{\"id\": 1}";
    std::string hostile = hostileRows();
    if (!hostile.empty()) return hostile;
    long huge = state().fault("songs_huge");
    // songs_huge returns rows 1 to n and ignores paging, mode and word.
    if (huge > 0) {
        std::string rows;
        for (long i = 1; i <= huge; ++i) rows += (i > 1 ? ", " : "") + songRow(static_cast<int>(i));
        return "[" + rows + "]";
    }
    std::string rows;
    int count = 0;
    for (int sid = 1; sid <= kSongCount && count < kPageSize; ++sid) {
        // start acts as a cursor: only songs with uptime strictly below it count, so start 1999900
        // skips sid 1; zero or less starts from the top.
        if (start > 0 && songUptime(sid) >= start) continue;
        // A negative mode disables the filter; word is a case-sensitive substring of the title.
        if (mode >= 0 && songMode(sid) != mode) continue;
        if (!word.empty() && ("Online Song " + std::to_string(sid)).find(word) == std::string::npos) continue;
        rows += (count++ ? ", " : "") + songRow(sid);
    }
    return "[" + rows + "]";
}

std::string coverPng(int sid) {
    // A calm gradient in the song's own hue with a lighter disc in the middle.
    const double hue = std::fmod(sid * 47.0, 360.0) / 60.0;
    // The usual HSV-to-RGB channel formula at full saturation and value; offsets 5, 3 and 1 give
    // red, green and blue.
    auto channel = [hue](double offset) {
        double k = std::fmod(offset + hue, 6.0);
        return 1.0 - std::max(0.0, std::min({k, 4.0 - k, 1.0}));
    };
    const double base[3] = {channel(5), channel(3), channel(1)};
    std::string raw;
    const double centre = kCoverSide / 2.0;
    for (int y = 0; y < kCoverSide; ++y) {
        // Each scanline starts with filter byte 0, so the rows are stored unfiltered.
        raw += '\0';
        for (int x = 0; x < kCoverSide; ++x) {
            // Shade rises from 0.35 at the top-left to nearly 0.8 at the bottom-right, and pixels
            // between 0.12 and 0.3 of the side from the centre gain 0.3 more.
            double shade = 0.35 + 0.45 * (x + y) / (2.0 * kCoverSide);
            double distance = std::hypot(x - centre, y - centre);
            if (distance < kCoverSide * 0.3 && distance > kCoverSide * 0.12) shade += 0.3;
            // A full channel at shade 0.35 gives 40 + 215 * 0.35 = 115.25, stored as 115; min caps
            // bright pixels at 255.
            for (double c : base) raw += static_cast<char>(std::min(255.0, 40 + 215 * c * shade));
        }
    }
    // compressBound sizes the buffer for the worst case; packedSize then holds the real size and
    // the string is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    // IHDR starts with width and then height, each as a big-endian 32-bit value.
    for (uint32_t value : {static_cast<uint32_t>(kCoverSide), static_cast<uint32_t>(kCoverSide)})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xff);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}
