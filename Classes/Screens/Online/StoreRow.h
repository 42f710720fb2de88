#pragma once
#include <cstdint>
#include <string>

// What one chart row of the store pane shows about its chart: whether it can
// be downloaded, how far a download has come and how it ended. Changed by
// clicks and by the catalogue's progress reports.
enum class StoreRowState : uint8_t {
    // The server offers no file for the chart.
    kUnavailable,
    kNotHeld,
    // Asked for; the catalogue has not started its files yet.
    kWaiting,
    kDownloading,
    // Every file arrived; the library is taking the chart in.
    kImporting,
    kHeld,
    kFailed,
};

struct StoreRow {
    StoreRowState state = StoreRowState::kNotHeld;
    int percent = 0;
    std::string message;

    // A click on the row asks for a download; false when the row takes none
    // (not downloadable, held, or a download already under way).
    bool startDownload();
    // Applies a progress report of the catalogue: 0..99 a percentage of the
    // files, 100 all files in, 200 imported, negative a failure.
    void applyProgress(int value);
    bool isBusy() const;
    // The short state line of the row ("" for a row that is simply offered).
    std::string stateText() const;
};

// The message for a failed download's report value.
std::string storeFailureText(int value);
// "<size> / Hot:<play count>", or the text for an unknown size.
std::string storeSizeText(int32_t size, int32_t playCount);
