#pragma once
#include <string>

struct ChatMessage;

// The player's own chat lines and the emoticon grid of the chat pane.
namespace ChatSend {

// Lines of the default channel shown when a chat pane first opens.
constexpr size_t kHistoryLines = 50;

// The text's bytes 0x01 to 0x7E; every other byte is dropped.
std::string filterText(const std::string& text);

// Sends the filtered text on channel 0 (the session client queues it while
// disconnected) and adds the own line to channel 0, which owns it. Returns
// that line for the pane to show, or null when the filtered text is empty.
const ChatMessage* sendLine(const std::string& text);

}  // namespace ChatSend

// Emoticons "emo-<n>.png" laid out in four rows of perRow cells, the first
// row at the top of the panel.
struct EmoticonGrid {
    static constexpr int kRows = 4;

    // As many cells as fit three font heights each across the width (at least one).
    static int perRowFor(float width, float fontSize);

    // The emoticon under the point (panel node space), or -1 for a point
    // outside the panel or over a cell without an emoticon.
    int indexAt(float x, float y, float panelWidth, float panelHeight) const;

    int perRow = 1;
    int count = 0;
};
