/*
 * Builds RIFF/WAVE bytes from the fields: a 16-bit PCM "fmt " chunk, any chunks listed before
 * "data", the "data" chunk and any chunks listed after it. The data size can be overridden to a
 * wrong value. bytes() is the single assembly path; write() saves its result to disk, and
 * constant() only fills the fields.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Builds small 16-bit PCM WAV files in memory for tests, with optional extra chunks
// and deliberately wrong header fields.
struct WavBuilder {
    int rate = 8000;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
    // Each pair is (chunk id, body); the id is appended as is, so it should be four characters.
    std::vector<std::pair<std::string, std::string>> chunksBeforeData;
    std::vector<std::pair<std::string, std::string>> chunksAfterData;
    int64_t dataSizeOverride = -1;  // a lying "data" size when >= 0

    // Little-endian, as RIFF stores every integer field.
    static void put32(std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    static void put16(std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    }
    // Writes the id, the size and the body, then one pad byte when the body length is odd. The pad
    // byte is not counted in the size. A non-negative `size` is written in place of the real
    // length while the full body is still emitted.
    static void chunk(std::string& s, const std::string& id, const std::string& body, int64_t size = -1) {
        s += id;
        put32(s, static_cast<uint32_t>(size >= 0 ? size : static_cast<int64_t>(body.size())));
        s += body;
        if (body.size() % 2) s.push_back('\0');
    }

    std::string bytes() const {
        std::string fmt;
        // Format tag 1 marks uncompressed PCM.
        put16(fmt, 1);
        put16(fmt, static_cast<uint16_t>(channels));
        put32(fmt, static_cast<uint32_t>(rate));
        // Byte rate and block align for 16-bit samples: 8000 Hz mono gives 16000 bytes per second
        // and 2 bytes per frame.
        put32(fmt, static_cast<uint32_t>(rate * channels * 2));
        put16(fmt, static_cast<uint16_t>(channels * 2));
        put16(fmt, 16);
        std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
        std::string body = "WAVE";
        chunk(body, "fmt ", fmt);
        for (auto& [id, b] : chunksBeforeData) chunk(body, id, b);
        chunk(body, "data", data, dataSizeOverride);
        for (auto& [id, b] : chunksAfterData) chunk(body, id, b);
        std::string out = "RIFF";
        // The RIFF size counts everything after this field: "WAVE" plus all chunks with their
        // padding.
        put32(out, static_cast<uint32_t>(body.size()));
        return out + body;
    }

    void write(const std::string& path) const {
        std::ofstream f(path, std::ios::binary);
        std::string b = bytes();
        f.write(b.data(), static_cast<std::streamsize>(b.size()));
    }

    // `frames` frames of a constant value on every channel.
    static WavBuilder constant(int rate, int channels, int frames, int16_t value) {
        WavBuilder w;
        w.rate = rate;
        w.channels = channels;
        // Fills frames * channels samples, so every channel of every frame gets `value`.
        w.samples.assign(static_cast<size_t>(frames * channels), value);
        return w;
    }
};
