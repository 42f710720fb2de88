/*
 * Drives one store row's state from clicks and catalogue progress reports, and turns that state
 * into the row's texts. startDownload moves an idle or failed row to waiting. applyProgress moves
 * it through downloading and importing to held, or to failed. stateText reads the result.
 * storeSizeText formats a chart's size together with its play count.
 */
#include "StoreRow.h"

#include "I18nManager.h"
#include "OnlineChartLoader.h"

#include <cstdio>

namespace {

constexpr int kTextUnknownSize = 124;
constexpr int kTextServerRefused = 2026;
// The chart server's own refusal of a download.
constexpr int kServerRefused = -602;
constexpr int32_t kKilobyte = 1024;
constexpr int32_t kMegabyte = 1024 * 1024;

}  // namespace

bool StoreRow::startDownload() {
    // Only rows that are not held or have failed can start; a failed row is retried and its
    // message cleared.
    if (state == StoreRowState::kUnavailable || state == StoreRowState::kHeld || isBusy()) return false;
    state = StoreRowState::kWaiting;
    percent = 0;
    message.clear();
    return true;
}

void StoreRow::applyProgress(int value) {
    // The import marker (200 in the header's terms) is tested before the range checks, because it
    // also satisfies value >= 100.
    if (value == kProgressImported) {
        state = StoreRowState::kHeld;
        percent = 100;
        message.clear();
    } else if (value < 0) {
        // A failure keeps the last percent; only the state and the message change.
        state = StoreRowState::kFailed;
        message = storeFailureText(value);
    } else if (value >= 100) {
        state = StoreRowState::kImporting;
        percent = 100;
    } else {
        state = StoreRowState::kDownloading;
        percent = value;
    }
}

bool StoreRow::isBusy() const {
    return state == StoreRowState::kWaiting || state == StoreRowState::kDownloading ||
           state == StoreRowState::kImporting;
}

std::string StoreRow::stateText() const {
    switch (state) {
        case StoreRowState::kUnavailable: return "Not offered for download";
        case StoreRowState::kNotHeld: return "";
        case StoreRowState::kWaiting: return "Waiting...";
        case StoreRowState::kDownloading: return "Downloading " + std::to_string(percent) + "%";
        case StoreRowState::kImporting: return "Importing...";
        case StoreRowState::kHeld: return "In your library";
        case StoreRowState::kFailed: return message;
    }
    // This is reached only for a value outside the enum's listed states.
    return "";
}

std::string storeFailureText(int value) {
    // The catalogue's own refusal and the server's refusal each get their own text. Any other
    // negative value gives the generic failure text.
    if (value == kProgressRefused) return "Can't download this chart";
    if (value == kServerRefused) return I18nManager::lookup(kTextServerRefused);
    return "Download failed";
}

std::string storeSizeText(int32_t size, int32_t playCount) {
    // A size of zero or below is shown as unknown.
    if (size < 1) return I18nManager::lookup(kTextUnknownSize);
    char text[64];
    // The bounds are strict: exactly 1024 bytes prints "1024b", 1536 prints "1.5Kb", 1048576
    // prints "1024.0Kb" and 1048577 prints "1.0Mb".
    if (size > kMegabyte) {
        std::snprintf(text, sizeof text, "%.1fMb / Hot:%d", size / static_cast<double>(kMegabyte), playCount);
    } else if (size > kKilobyte) {
        std::snprintf(text, sizeof text, "%.1fKb / Hot:%d", size / static_cast<double>(kKilobyte), playCount);
    } else {
        std::snprintf(text, sizeof text, "%db / Hot:%d", size, playCount);
    }
    return text;
}
