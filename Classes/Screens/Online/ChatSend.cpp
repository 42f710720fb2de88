/*
 * Filters and sends the player's own chat lines, and maps the emoticon grid between panel points
 * and emoticon indexes. sendLine filters the text and hands an AddChat frame for channel 0 to the
 * session client. It then builds a local line from the stored user name and id, read under the
 * config mutex, and adds it to the default channel. EmoticonGrid sizes its rows from the font size
 * and turns a touch point into an index counted from the top-left cell.
 */
#include "ChatSend.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "ChatManager.h"
#include "ClientTcp.h"
#include "GlobalConfigBase.h"
#include "Session.pb.h"

namespace ChatSend {

std::string filterText(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    // This keeps control characters but drops NUL, DEL and every byte of 0x80 and above, so each
    // byte of a multi-byte UTF-8 character goes: "hé!" becomes "h!".
    for (unsigned char c : text)
        if (c >= 0x01 && c <= 0x7e) kept.push_back(static_cast<char>(c));
    return kept;
}

const ChatMessage* sendLine(const std::string& text) {
    const std::string line = filterText(text);
    // Text that is empty after filtering, such as text made only of non-ASCII characters, sends
    // nothing and adds no line.
    if (line.empty()) return nullptr;
    auto* chat = new vtproto::AddChat();
    chat->set_channel(0);
    chat->set_msg(line);
    ClientTcp::getInstance()->send(kFrameAddChat, chat);

    // After addMessage the channel owns this line; it is deleted here only when there is no
    // default channel.
    auto* own = new ChatMessage();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        own->senderName = GlobalConfigBase::getInstance()->userName;
        own->senderId = static_cast<int32_t>(GlobalConfigBase::getInstance()->userId);
    }
    own->text = line;
    own->time = static_cast<int64_t>(std::time(nullptr));
    ChatChannel* channel = ChatManager::getInstance()->getDefaultChannel();
    if (!channel) {
        delete own;
        return nullptr;
    }
    channel->addMessage(own);
    return own;
}

}  // namespace ChatSend

int EmoticonGrid::perRowFor(float width, float fontSize) {
    if (fontSize <= 0) return 1;
    // Each cell takes three font heights. A width of 300 at font 20 gives floor(300/20/3) = 5 per
    // row. A width under three font heights still gives 1.
    return std::max(1, static_cast<int>(std::floor(width / fontSize / 3)));
}

int EmoticonGrid::indexAt(float x, float y, float panelWidth, float panelHeight) const {
    if (perRow <= 0 || panelWidth <= 0 || panelHeight <= 0) return -1;
    if (x < 0 || y < 0 || x >= panelWidth || y >= panelHeight) return -1;
    const int column = static_cast<int>(std::floor(x / (panelWidth / perRow)));
    const int row = static_cast<int>(std::floor(y / (panelHeight / kRows)));
    // A point on the far edge can round into a column or row that does not exist.
    if (column >= perRow || row >= kRows) return -1;
    // Node-space rows count from the bottom, but emoticons count from the top. With 5 per row, a
    // point in column 2 of the lowest row (row 0) gives 2 + 3*5 = 17.
    const int index = column + (kRows - 1 - row) * perRow;
    return index < count ? index : -1;
}
