/*
 * Keeps one chat connection to the server and moves its traffic between the socket thread and the
 * main thread. The constructor starts the socket layer, registers the static callbacks and
 * schedules a pump every 0.1 s. On the socket thread, TCP_ReceiveData parses frames into the
 * shared locked queue s_received, and the connect and close callbacks post their work to the main
 * thread through runOnMain. On the main thread, update advances the clock, sends heartbeats, fires
 * reconnects and hands received frames to dispatch. While no socket is open, send parks messages
 * in _pending, and onConnected flushes them after the login line; setServer and setLoginInfo must
 * run before connect does anything.
 */
#include "ClientTcp.h"

#include "ChatManager.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "Notification.h"
#include "Session.pb.h"
#include "TcpLayer.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

#include <cstdlib>
#include <cstring>

namespace {

// The single instance; the static socket callbacks reach the client only through this pointer.
ClientTcp* s_instance = nullptr;
// Each instance takes the next number, starting at 1, so main-thread steps posted for an earlier
// instance can recognise that it is gone.
unsigned s_nextGeneration = 1;

// Guards s_received, which the socket thread fills and update drains on the main thread.
std::mutex s_receiveMutex;
std::deque<TcpMessage> s_received;

// Assembles four bytes little-endian; bytes are read unsigned so 0x80 and above do not
// sign-extend, and the top byte is widened before its 24-bit shift. Bytes 01 02 00 00 give 513.
uint32_t readLe32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Types 0 to 999 all parse as a generic response; unknown types get null, so the frame is queued
// with its type and sequence but no body. The caller owns the result.
google::protobuf::MessageLite* messageFor(int32_t type) {
    if (type >= 0 && type < kFrameServerFirst) return new vtproto::SrvResponse();
    switch (type) {
        case kFrameJoinChannel: return new vtproto::SrvJoinChannel();
        case kFrameQuitChannel: return new vtproto::QuitChannel();
        case kFrameChatLine:
        case kFrameChatNotice: return new vtproto::SrvAddChat();
        case kFrameRoomList: return new vtproto::SrvRoomList();
        default: return nullptr;
    }
}

cocos2d::Scheduler* scheduler() { return cocos2d::Director::getInstance()->getScheduler(); }

}  // namespace

ClientTcp* ClientTcp::getInstance() {
    if (!s_instance) s_instance = new ClientTcp();
    return s_instance;
}

void ClientTcp::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// The send buffer starts at 256 bytes and only grows in writeFrame. If the layer fails to start,
// _layer stays null; connect, close and send check it, but the pump is scheduled either way.
ClientTcp::ClientTcp() : _sendBuffer(256, 0), _generation(s_nextGeneration++) {
    _layer.reset(createTcpLayer());
    if (_layer->start() != 0) {
        _layer.reset();
    } else {
        _layer->setCallbacks(TCP_ReceiveData, TCP_SendDone, TCP_AcceptClient, TCP_ConnectServer, TCP_CloseSocket);
    }
    // The key lets the destructor unschedule exactly this pump.
    scheduler()->schedule([this](float elapsed) { update(elapsed); }, this, kPumpInterval, CC_REPEAT_FOREVER, 0.f,
                          false, kPumpKey);
}

// The pump is removed first so update cannot run on a half-destroyed client; _pending holds raw
// owned messages, so they are deleted by hand.
ClientTcp::~ClientTcp() {
    scheduler()->unschedule(kPumpKey, this);
    // Stopping the layer joins its thread, so no callback runs afterwards.
    _layer.reset();
    for (TcpPending& pending : _pending) delete pending.message;
    std::lock_guard<std::mutex> lock(s_receiveMutex);
    s_received.clear();
}

// Accepts "host" or "host:port"; with no colon, or a trailing colon, the port falls back to 10086,
// and "a:9000" gives host "a" and port 9000. Non-digit port text reads as 0 through atoi, and
// empty text leaves the previous values.
void ClientTcp::setServer(const std::string& text) {
    if (text.empty()) return;
    size_t colon = text.find(':');
    _host = text.substr(0, colon);
    _port = kDefaultPort;
    if (colon != std::string::npos && colon + 1 < text.size()) {
        _port = static_cast<uint16_t>(atoi(text.c_str() + colon + 1));
    }
}

// Builds "userId,sessionKey,hexVersion", for example "7,ab,5"; snprintf cuts anything past 59
// characters. configMutex is held while the global config is read.
void ClientTcp::setLoginInfo(int32_t userId, const std::string& sessionKey) {
    char line[60];
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    snprintf(line, sizeof line, "%d,%s,%d", userId, sessionKey.c_str(),
             static_cast<int>(GlobalConfigBase::getInstance()->getHexVersion()));
    _loginLine = line;
}

size_t ClientTcp::pendingCount() {
    std::lock_guard<std::recursive_mutex> lock(_pendingMutex);
    return _pending.size();
}

// Does nothing without a login line and host, without a started layer, or while a socket is open
// or an attempt runs. A zero result only means the attempt began; TCP_ConnectServer completes it
// through onConnected. Clearing the reconnect deadline stops update from calling again on every
// tick.
void ClientTcp::connect() {
    if (_loginLine.empty() || _host.empty() || !_layer || _socket != -1 || _connecting) return;
    int32_t socket = -1;
    _connecting = true;
    int32_t result = _layer->connect(_host, _port, &socket);
    if (result != 0) {
        _connecting = false;
        Notification::getInstance()->postNotification(kNotifyChatSession, kChatAttemptFailed, nullptr);
        scheduleReconnect();
        return;
    }
    _reconnectDeadline = -1;
}

// An explicit close resets the attempt count and both deadlines, so no heartbeat or reconnect
// follows.
void ClientTcp::close() {
    if (_socket == -1 || !_layer) return;
    _layer->close(_socket);
    _socket = -1;
    _attempts = 0;
    _heartbeatDeadline = -1;
    _reconnectDeadline = -1;
}

// Losses 1 to 3 wait 10, 20 and 30 s; losses 4 to 8 wait 60 s; from the ninth on the wait is 300
// s.
double ClientTcp::backoffMs(uint8_t attempt) {
    if (attempt == 0) return 0;
    if (attempt <= 3) return 10000.0 * attempt;
    if (attempt <= 8) return 60000;
    return 300000;
}

// The deadline is measured on the pump clock: at _clock 5000 ms, a third loss in a row sets it to
// 35000.
void ClientTcp::scheduleReconnect() {
    _connecting = false;
    _attempts++;
    _socket = -1;
    _heartbeatDeadline = -1;
    _reconnectDeadline = _clock + backoffMs(_attempts);
}

void ClientTcp::dropConnection() {
    if (_socket != -1 && _layer) _layer->close(_socket);
    Logger::getInstance()->log("TCP", "socket closed");
    scheduleReconnect();
    Notification::getInstance()->postNotification(kNotifyChatSession, kChatDisconnected, nullptr);
}

// Layout is sequence in bytes 0–3, a reply flag in byte 4 (0 for heartbeat and no-reply types),
// the low 16 bits of the type in bytes 5–6 and the body size in bytes 7–10, all little-endian.
// Sequence 2, type 1003 and size 5 give 02 00 00 00 01 EB 03 05 00 00 00.
void ClientTcp::writeHeader(char* out, uint32_t sequence, int32_t type, uint32_t size) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((sequence >> (8 * i)) & 0xFF);
    out[4] = (type == kFrameHeartbeat || type == kFrameNoReply) ? 0 : 1;
    out[5] = static_cast<char>(type & 0xFF);
    out[6] = static_cast<char>((type >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i) out[7 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
}

// Owns the message on every path. The sequence number is used up even when the send fails. Each
// frame that goes out pushes the heartbeat deadline back, so heartbeats flow only on an idle link.
bool ClientTcp::writeFrame(int32_t type, google::protobuf::MessageLite* message) {
    size_t size = message ? message->ByteSizeLong() : 0;
    if (size > kMaxBody) {
        delete message;
        return false;
    }
    size_t length = size + kHeaderSize;
    if (length > _sendBuffer.size()) _sendBuffer.resize(length);
    writeHeader(_sendBuffer.data(), _sequence++, type, static_cast<uint32_t>(size));
    // A null message has size 0, so nothing is serialised; the cached-size call depends on
    // ByteSizeLong having run just above.
    if (size > 0)
        message->SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(_sendBuffer.data() + kHeaderSize));
    if (_layer->send(_socket, _sendBuffer.data(), static_cast<int32_t>(length)) != 0) {
        // The line goes out again after the next connection instead of being lost.
        if (type != kFrameHeartbeat) {
            std::lock_guard<std::recursive_mutex> lock(_pendingMutex);
            // Pushed to the front so it goes out before messages that were queued earlier.
            _pending.push_front({type, message});
        } else {
            delete message;
        }
        // dropConnection sets _socket to -1, so later sends queue instead of writing.
        dropConnection();
        return false;
    }
    delete message;
    _heartbeatDeadline = _clock + kHeartbeatMs;
    return true;
}

bool ClientTcp::send(int32_t type, google::protobuf::MessageLite* message) {
    if (_layer && _socket != -1) return writeFrame(type, message);
    std::lock_guard<std::recursive_mutex> lock(_pendingMutex);
    _pending.push_back({type, message});
    return false;
}

// Runs on the main thread. The login line goes out raw, without a frame header, ahead of any
// frame. Only the messages queued before the flush are tried. A failed write puts its message back
// at the front and clears _socket, which ends the loop, and in that case no connected event is
// posted. The mutex is recursive because writeFrame locks it again on failure.
void ClientTcp::onConnected(int32_t socket) {
    Logger::getInstance()->log("TCP", "conn confirm");
    _connecting = false;
    _socket = socket;
    _attempts = 0;
    _reconnectDeadline = -1;
    if (_layer->send(_socket, _loginLine.data(), static_cast<int32_t>(_loginLine.size())) != 0) {
        dropConnection();
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(_pendingMutex);
    size_t count = _pending.size();
    for (size_t i = 0; i < count && _socket != -1; ++i) {
        TcpPending next = _pending.front();
        _pending.pop_front();
        writeFrame(next.type, next.message);
    }
    if (_socket == -1) return;
    _heartbeatDeadline = _clock + kHeartbeatMs;
    Notification::getInstance()->postNotification(kNotifyChatSession, kChatConnected, nullptr);
}

// elapsed is in seconds and the clock in ms. The heartbeat deadline moves by a fixed step rather
// than from the current clock.
void ClientTcp::update(float elapsed) {
    _clock += elapsed * 1000.0;
    if (_heartbeatDeadline >= 0 && _clock >= _heartbeatDeadline) {
        _heartbeatDeadline += kHeartbeatMs;
        send(kFrameHeartbeat, nullptr);
    }
    // A login refusal sets this deadline to 0, so connect is called on every tick but returns at
    // once until setLoginInfo supplies a new line.
    if (_reconnectDeadline >= 0 && _clock >= _reconnectDeadline) connect();
    // Observers run after the queue is taken out of its lock, so an observer
    // that writes to the socket never waits on the socket thread.
    std::deque<TcpMessage> received;
    {
        std::lock_guard<std::mutex> lock(s_receiveMutex);
        received.swap(s_received);
    }
    for (TcpMessage& record : received) dispatch(record);
}

// Types 1000 and 1009, and a login refusal, end here without a notification. Join and quit frames
// also update ChatManager, and the cast guards against a body-less record. Observers get a pointer
// to the record, and the message is freed right after them, so they must not keep it.
void ClientTcp::dispatch(TcpMessage& record) {
    ChatManager* chat = ChatManager::getInstance();
    switch (record.type) {
        case kFrameServerFirst:
        case kFrameIgnored: return;
        case kFrameLoginRefused:
            _loginLine.clear();
            _reconnectDeadline = 0;
            return;
        case kFrameJoinChannel: {
            auto* join = dynamic_cast<vtproto::SrvJoinChannel*>(record.message.get());
            if (join) chat->joinChannel(static_cast<int32_t>(join->channel()), join->name());
            break;
        }
        case kFrameQuitChannel: {
            auto* quit = dynamic_cast<vtproto::QuitChannel*>(record.message.get());
            if (quit) chat->quitChannel(static_cast<int32_t>(quit->channel()));
            break;
        }
        case kFrameChatLine: chat->onChatMessage(record.message.get()); break;
        default: break;
    }
    Notification::getInstance()->postNotification(kNotifyChatSession, record.type, &record);
    record.message.reset();
}

// The generation is captured when the step is posted; the step runs only if the same instance
// still exists on the main thread. With no instance the captured 0 never matches, since
// generations start at 1.
void ClientTcp::runOnMain(void (*step)(ClientTcp*, int32_t), int32_t socket) {
    unsigned generation = s_instance ? s_instance->_generation : 0;
    scheduler()->performFunctionInCocosThread([step, socket, generation] {
        if (s_instance && s_instance->_generation == generation) step(s_instance, socket);
    });
}

// Returns kWaitForMore until a whole frame is buffered, kCloseConnection for a body over 64 KiB,
// and otherwise the bytes consumed: with 20 bytes buffered and a 5-byte body it consumes 16 and
// leaves 4. A frame whose body fails to parse is consumed and dropped, and so is any frame that
// arrives while 65536 are waiting.
int32_t ClientTcp::TCP_ReceiveData(int32_t, const char* data, int32_t count) {
    if (count < static_cast<int32_t>(kHeaderSize)) return ITCPLayer::kWaitForMore;
    uint32_t body = readLe32(data + 7);
    if (body > kMaxBody) return ITCPLayer::kCloseConnection;
    int32_t length = static_cast<int32_t>(body + kHeaderSize);
    if (length > count) return ITCPLayer::kWaitForMore;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Only 16 bits of type are carried on the wire.
    int32_t type = bytes[5] | (bytes[6] << 8);
    TcpMessage record;
    record.type = type;
    record.sequence = readLe32(data);
    record.message.reset(messageFor(type));
    if (record.message && !record.message->ParseFromArray(data + kHeaderSize, static_cast<int>(body))) {
        return length;
    }
    std::lock_guard<std::mutex> lock(s_receiveMutex);
    if (s_received.size() < kMaxQueuedFrames) s_received.push_back(std::move(record));
    return length;
}

int32_t ClientTcp::TCP_SendDone(int32_t) { return 0; }

int32_t ClientTcp::TCP_AcceptClient(int32_t, uint16_t, const char*) { return 0; }

// The success flag is not read; the socket is handed to onConnected on the main thread.
int32_t ClientTcp::TCP_ConnectServer(int32_t socket, bool) {
    runOnMain([](ClientTcp* client, int32_t s) { client->onConnected(s); }, socket);
    return 0;
}

// The back-off and the disconnected event run later on the main thread, and only for the instance
// that was alive when the close arrived.
int32_t ClientTcp::TCP_CloseSocket(int32_t socket, SocketEntry*) {
    Logger::getInstance()->log("TCP", "socket closed");
    runOnMain(
        [](ClientTcp* client, int32_t) {
            client->scheduleReconnect();
            Notification::getInstance()->postNotification(kNotifyChatSession, kChatDisconnected, nullptr);
        },
        socket);
    return 0;
}
