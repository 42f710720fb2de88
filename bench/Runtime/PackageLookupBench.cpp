// Resource-package look-ups in a package of 10,000 entries: an existence test
// (digest + table search) and a full read of a small entry.
#include "PackingUtil.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int entryCount = 10000;

std::string resourceName(int i) { return "ui/sprites/item-" + std::to_string(i) + ".png"; }

// Builds the package once per process in a temporary folder, joining every
// file under its relative name as the packing tool does.
const std::string& packagePath() {
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const fs::path root = fs::temp_directory_path() / "vireta-bench-package";
        fs::remove_all(root);
        fs::create_directories(root / "res" / "ui" / "sprites");
        const fs::path previous = fs::current_path();
        fs::current_path(root / "res");
        const std::string package = (root / "skin.bin").string();
        PackingUtil& packing = *PackingUtil::getInstance();
        packing.addfile(package);
        for (int i = 0; i < entryCount; ++i) {
            const std::string name = resourceName(i);
            std::ofstream(name, std::ios::binary) << std::string(64 + i % 512, char('a' + i % 26));
            packing.joinfile(package, name, 0);
        }
        PackingUtil::destroyInstance();
        fs::current_path(previous);
        PackingUtil::getInstance()->load(package, true);
        return package;
    }();
    return path;
}

}  // namespace

static void BM_PackageHasFile(benchmark::State& state) {
    packagePath();
    PackingUtil& packing = *PackingUtil::getInstance();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(packing.hasFile(resourceName(i)));
        i = (i + 7919) % entryCount;
    }
}
BENCHMARK(BM_PackageHasFile);

static void BM_PackageGetFileData(benchmark::State& state) {
    packagePath();
    PackingUtil& packing = *PackingUtil::getInstance();
    int i = 0;
    for (auto _ : state) {
        uint64_t size = 0;
        delete[] packing.getFileData(resourceName(i), size);
        i = (i + 7919) % entryCount;
    }
}
BENCHMARK(BM_PackageGetFileData);
