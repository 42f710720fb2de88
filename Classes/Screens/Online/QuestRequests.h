#pragma once
#include <string>

struct QuestItem;

// What a quest shows and what a click on it asks the server, by its status
// and parent: not started (0 without a parent), paused (0 with a parent),
// running (1), completed (2); any other status counts as not started.
namespace QuestRequests {

enum Status : int { kNotStarted = 0, kRunning = 1, kCompleted = 2 };

// Language texts of the status column.
constexpr int kTextRunning = 117;
constexpr int kTextCompleted = 118;
constexpr int kTextPaused = 119;
// The board's placeholders: an empty list, a list that did not come.
constexpr int kTextNoQuests = 8294;
constexpr int kTextQuestsFailed = 8295;

// The status column's language text; 0 when the quest shows none.
int statusText(const QuestItem& quest);

// The change request a click sends: "type=1&tid=<id>" starts (or resumes),
// "type=2&tid=<id>&ptid=<parent>" pauses a running quest under its parent;
// empty for a completed quest, which sends nothing.
std::string changeBody(const QuestItem& quest);

// The share of the row the progress bar covers, 0 to 1 (a server's percent
// above 100 fills the row, no more).
float progressShare(const QuestItem& quest);

}  // namespace QuestRequests
