/*
 * Maps a quest's status and parent to its status-column text, the change request a click sends,
 * and the progress bar's share.
 */
#include "QuestRequests.h"

#include <algorithm>
#include <cstdint>

#include "ApiReplies.h"

namespace QuestRequests {

namespace {

// Ids travel as unsigned decimal numbers.
std::string idText(int32_t id) { return std::to_string(static_cast<uint32_t>(id)); }

}  // namespace

int statusText(const QuestItem& quest) {
    switch (quest.status) {
        // A not-started quest with a parent shows as paused; without a parent it shows nothing.
        case kNotStarted: return quest.parentId != 0 ? kTextPaused : 0;
        case kRunning: return kTextRunning;
        case kCompleted: return kTextCompleted;
        default: return 0;
    }
}

std::string changeBody(const QuestItem& quest) {
    if (quest.status == kCompleted) return "";
    // Only a running quest with a parent gets the pause form. Everything else that is not
    // completed, an unknown status included, sends the start form.
    if (quest.status == kRunning && quest.parentId != 0)
        return "type=2&tid=" + idText(quest.id) + "&ptid=" + idText(quest.parentId);
    return "type=1&tid=" + idText(quest.id);
}

// A percent of 150 gives 1.0, and 40 gives 0.4.
float progressShare(const QuestItem& quest) { return std::min(100, static_cast<int>(quest.percent)) / 100.0f; }

}  // namespace QuestRequests
