/*
 * Gives every benchmark a private temporary root. A global object built before main makes a unique
 * folder under /tmp and points the home, cache, data and temp variables into it; its destructor
 * deletes the tree at exit. The helpers write files under that root and generate own-format JSON
 * charts of a chosen size.
 */
#include "BenchFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct TemporaryRoot {
    std::string path;

    TemporaryRoot() {
        char pattern[] = "/tmp/vireta-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        // mkdtemp replaces the X's in place; if it fails, the fixed name is used instead.
        path = made ? made : "/tmp/vireta-bench";
        // Each variable points to its own subfolder named after it, e.g. TMPDIR becomes
        // root/TMPDIR; the subfolders are not created here.
        for (const char* name : {"VIRETA_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR"})
            setenv(name, (path + "/" + name).c_str(), 1);
    }
    ~TemporaryRoot() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during static destruction.
        std::filesystem::remove_all(path, ec);
    }
};

TemporaryRoot temporaryRoot;

}  // namespace

const std::string& benchfolders::root() { return temporaryRoot.path; }

void benchfolders::writeFile(const std::string& path, const std::string& text) {
    // Parent folders are created first because the root's subfolders do not exist until something
    // is written into them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string benchfolders::generatedChart(int notes, int sections) {
    std::string text =
        R"({"meta": {"mode": 0, "mode_ext": {"column": 7}, "version": "Bench", "song": {"title": "Bench", "artist": "Generated"}}, "time": [)";
    // Example: 20000 notes in 500 sections give 20000/500/2+1 = 21 beats per section, so section i
    // starts at beat 21i with BPM 120 + i mod 60.
    int beatsPerSection = notes / sections / 2 + 1;
    for (int i = 0; i < sections; ++i) {
        text += (i ? ", " : "") + std::string(R"({"beat": [)") + std::to_string(i * beatsPerSection) +
                R"(, 0, 1], "bpm": )" + std::to_string(120 + i % 60) + "}";
    }
    text += R"(], "note": [)";
    for (int i = 0; i < notes; ++i) {
        // Note i gets beat [i/2, i%2, 2] and column i%7, so two notes share each whole beat and
        // columns cycle 0 to 6.
        text += (i ? ", " : "") + std::string(R"({"beat": [)") + std::to_string(i / 2) + ", " + std::to_string(i % 2) +
                R"(, 2], "column": )" + std::to_string(i % 7);
        // Every 50th note, starting with note 0, gets an endbeat one beat later: 400 of 20000
        // notes.
        if (i % 50 == 0) text += R"(, "endbeat": [)" + std::to_string(i / 2 + 1) + R"(, 0, 1])";
        text += "}";
    }
    return text + "]}";
}
