#include "TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

struct ProcessFolders {
    std::string root;

    ProcessFolders() {
        std::string pattern = (fs::temp_directory_path() / "vireta-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make the test folder");
        root = pattern;
        fs::create_directories(root + "/home");
        fs::create_directories(root + "/cache");
        fs::create_directories(root + "/tmp");
        setenv("VIRETA_HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    }
    ~ProcessFolders() {
        if (!std::getenv("VIRETA_KEEP_TEST_FOLDERS")) {
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    }
};

ProcessFolders& folders() {
    static ProcessFolders f;
    return f;
}

// Made before main() so that no singleton ever sees the user's folders.
const bool made = (folders(), true);

}  // namespace

// Under the undefined-behaviour sanitizer a report stops the test process, so the
// test fails however it is run; reports from code not ours are suppressed.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:suppressions=" VIRETA_SOURCE_DIR "/tests/support/ubsan.supp";
}

namespace testenv {

const std::string& root() { return folders().root; }

std::string freshFolder(const std::string& name) {
    static std::atomic<int> counter{0};
    fs::path p = fs::path(root()) / "t" / (name + "-" + std::to_string(counter++));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string() + "/";
}

}  // namespace testenv
