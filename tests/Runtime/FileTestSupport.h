#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Test helpers: whole files written (with their folders) and read back.
namespace filetest {

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace filetest
