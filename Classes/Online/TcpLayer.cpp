/*
 * A non-blocking IPv4 TCP layer driven by one background thread. Callers register five callbacks,
 * set a port, and call listen or connect. Each socket is a SocketEntry in _sockets, guarded by the
 * recursive _lock. run sleeps while there are no sockets, then polls every socket, accepts peers,
 * reads into the one ReceiveBuffer shared by all sockets, and hands the bytes to the receive
 * callback. It also reports finished connects and finished sends when a socket becomes writable.
 * send writes synchronously within a time limit, then flags the socket so the next writable poll
 * fires the send-done callback.
 */
#include "TcpLayer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The callbacks are file-scope statics, so setCallbacks on any layer object replaces them for
// every object.
ITCPLayer::ReceiveCallback s_onReceive = nullptr;
ITCPLayer::SendDoneCallback s_onSendDone = nullptr;
ITCPLayer::AcceptCallback s_onAccept = nullptr;
ITCPLayer::ConnectCallback s_onConnect = nullptr;
ITCPLayer::CloseCallback s_onClose = nullptr;

// Returns 0, or a separate code for a failed flag read and for a failed flag write.
int32_t makeNonBlocking(int descriptor) {
    int flags = fcntl(descriptor, F_GETFL, 0);
    if (flags < 0) return kTcpFlagsFailed;
    if (fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) return kTcpNonBlockingFailed;
    return 0;
}

}  // namespace

void ReceiveBuffer::init(size_t capacity, size_t threshold, size_t maxCapacity) {
    // Only the first buffer is allocated here. The second is sized at the first compaction.
    _first.assign(capacity, 0);
    _second.clear();
    _capacity = capacity;
    // The maximum is never below the starting capacity.
    _maxCapacity = std::max(capacity, maxCapacity);
    _threshold = threshold;
    _write = _read = 0;
    _useSecond = false;
}

// Frees both buffers' storage and resets the counts; the threshold is kept.
void ReceiveBuffer::release() {
    _first = {};
    _second = {};
    _capacity = _write = _read = 0;
}

void ReceiveBuffer::commit(size_t count) {
    // The write position never passes the capacity, even if count would take it further.
    _write = std::min(_write + count, _capacity);
    // Compaction happens only once free space drops below the threshold.
    if (freeSpace() >= _threshold) return;
    size_t pending = unconsumed();
    size_t capacity = _capacity;
    // Grow when compaction alone would not leave a whole read's room.
    while (pending + _threshold > capacity && capacity < _maxCapacity) capacity = std::min(capacity * 2, _maxCapacity);
    // The target is the buffer not in use, and the unread bytes move to its front.
    std::vector<char>& target = _useSecond ? _first : _second;
    if (target.size() < capacity) target.resize(capacity);
    memmove(target.data(), readPointer(), pending);
    _useSecond = !_useSecond;
    if (capacity != _capacity) {
        // The buffer just left is refilled at the new size on the next compaction.
        (_useSecond ? _first : _second).resize(capacity);
        _capacity = capacity;
    }
    // After compaction the unread bytes start at 0.
    _write = pending;
    _read = 0;
}

void ReceiveBuffer::consume(size_t count) {
    _read = std::min(_read + count, _write);
    // Once everything is read, both positions return to 0, so the next read starts at the front
    // without compaction.
    if (_read == _write) _read = _write = 0;
}

// The caller owns the returned layer.
ITCPLayer* createTcpLayer() { return new AndroidTCPLayer(); }

AndroidTCPLayer::AndroidTCPLayer() { _buffer.init(kBufferCapacity, kCompactThreshold, kMaxBufferCapacity); }

AndroidTCPLayer::~AndroidTCPLayer() {
    // _stop is set before the wake so a run waiting on the condition exits. The thread is joined
    // before sockets are closed, so run no longer touches _sockets. The close callback is not
    // called for these sockets.
    _stop = true;
    wake();
    if (_thread.joinable()) _thread.join();
    for (SocketEntry* entry : _sockets) {
        ::close(entry->descriptor);
        delete entry;
    }
    _sockets.clear();
    _buffer.release();
}

int32_t AndroidTCPLayer::start() {
    // A second start while the thread exists does nothing and returns 0.
    if (_thread.joinable()) return 0;
    try {
        _thread = std::thread([this] { run(); });
    } catch (...) {
        // A failure to create the thread is reported as 4097.
        return 4097;
    }
    return 0;
}

int32_t AndroidTCPLayer::setCallbacks(ReceiveCallback receive, SendDoneCallback sendDone, AcceptCallback accept,
                                      ConnectCallback connect, CloseCallback close) {
    s_onReceive = receive;
    s_onSendDone = sendDone;
    s_onAccept = accept;
    s_onConnect = connect;
    s_onClose = close;
    return 0;
}

int32_t AndroidTCPLayer::setListenPort(uint16_t port) {
    _listenPort = port;
    return 0;
}

void AndroidTCPLayer::wake() {
    std::lock_guard<std::mutex> lock(_wakeMutex);
    // _woken is set under _wakeMutex so run's wait predicate cannot miss a wake.
    _woken = true;
    _wakeCondition.notify_all();
}

size_t AndroidTCPLayer::socketCount() {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    return _sockets.size();
}

// Callers hold _lock while searching.
SocketEntry* AndroidTCPLayer::find(int32_t socket) {
    for (SocketEntry* entry : _sockets) {
        if (entry->descriptor == socket) return entry;
    }
    return nullptr;
}

int32_t AndroidTCPLayer::listen() {
    // All five callbacks and a nonzero port are required before listening.
    if (!s_onReceive || !s_onSendDone || !s_onAccept || !s_onConnect || !s_onClose || _listenPort == 0) {
        return kTcpMissingSetup;
    }
    int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor < 0) return kTcpSocketFailed;
    // Errors are carried in result so each setup failure closes the descriptor in one place.
    int32_t result = makeNonBlocking(descriptor);
    int reuse = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(_listenPort);
    if (result == 0 && bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        result = kTcpBindFailed;
    }
    if (result == 0 && ::listen(descriptor, 1024) != 0) result = kTcpListenFailed;
    if (result != 0) {
        ::close(descriptor);
        return result;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(_lock);
        // Listening entries are never polled for writability.
        _sockets.push_back(new SocketEntry{descriptor, SocketEntry::kListening, true});
    }
    // Wakes run, which may be waiting because there were no sockets.
    wake();
    return 0;
}

int32_t AndroidTCPLayer::connect(const std::string& host, uint16_t port, int32_t* out) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Only dotted IPv4 addresses: no name is ever looked up.
    bool dotted = inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
    int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor < 0) return kTcpSocketFailed;
    int32_t result = makeNonBlocking(descriptor);
    // A host that is not a dotted address fails after the socket is made, and that socket is then
    // closed.
    if (result == 0 && !dotted) result = kTcpNotDotted;
    bool connectedAtOnce = false;
    if (result == 0) {
        // A non-blocking connect normally fails with EINPROGRESS. run reports completion later,
        // when the socket becomes writable.
        if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            connectedAtOnce = true;
        } else if (errno != EINPROGRESS) {
            result = kTcpConnectFailed;
        }
    }
    if (result != 0) {
        ::close(descriptor);
        return result;
    }
    auto* entry = new SocketEntry{descriptor, SocketEntry::kConnecting, false};
    if (connectedAtOnce) {
        entry->state = SocketEntry::kConnected;
        entry->sendCompleted = true;
        // An immediate connect is reported on the caller's thread, before the entry joins the
        // list.
        if (s_onConnect) s_onConnect(descriptor, true);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(_lock);
        _sockets.push_back(entry);
        if (out) *out = descriptor;
    }
    wake();
    return 0;
}

int32_t AndroidTCPLayer::send(int32_t socket, const char* data, int32_t count) {
    // _lock is held for the whole write, so run cannot gather or handle sockets until send
    // returns.
    std::lock_guard<std::recursive_mutex> lock(_lock);
    SocketEntry* entry = find(socket);
    if (!entry) return kTcpUnknownSocket;
    // One deadline covers all retries, not each wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    int32_t sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
        ssize_t n = ::send(socket, data + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS)) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // When the deadline passes, part of the data may already be sent; the code does not
            // say how much.
            if (left.count() <= 0) return kTcpWriteFailed;
            pollfd waiter{socket, POLLOUT, 0};
            poll(&waiter, 1, static_cast<int>(left.count()));
            continue;
        }
        // A zero-byte write or any other error fails at once.
        return kTcpWriteFailed;
    }
    // The next writable poll of this socket then fires the send-done callback.
    entry->sendCompleted = false;
    return 0;
}

// An unknown socket still returns 0. No close callback is made here.
int32_t AndroidTCPLayer::close(int32_t socket) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    for (size_t i = 0; i < _sockets.size(); ++i) {
        if (_sockets[i]->descriptor == socket) {
            ::close(socket);
            delete _sockets[i];
            _sockets.erase(_sockets.begin() + static_cast<long>(i));
            break;
        }
    }
    return 0;
}

void AndroidTCPLayer::closeEntry(size_t index) {
    SocketEntry* entry = _sockets[index];
    // The callback receives the entry pointer just before the entry is deleted, so it must not
    // keep that pointer. Callers hold _lock.
    if (s_onClose) s_onClose(entry->descriptor, entry);
    ::close(entry->descriptor);
    delete entry;
    _sockets.erase(_sockets.begin() + static_cast<long>(index));
}

void AndroidTCPLayer::run() {
    std::vector<pollfd> watched;
    while (!_stop) {
        {
            std::unique_lock<std::mutex> wakeLock(_wakeMutex);
            // The thread waits only when there are no sockets. Otherwise each round is bounded by
            // poll's kPollMs timeout.
            if (socketCount() == 0) _wakeCondition.wait(wakeLock, [this] { return _woken || _stop.load(); });
            _woken = false;
        }
        if (_stop) break;
        // The poll list is built under _lock, but poll itself runs without the lock so listen,
        // connect, send and close can proceed meanwhile.
        watched.clear();
        {
            std::lock_guard<std::recursive_mutex> lock(_lock);
            for (SocketEntry* entry : _sockets) {
                short events = POLLIN;
                if (entry->state == SocketEntry::kConnecting ||
                    (entry->state == SocketEntry::kConnected && !entry->sendCompleted)) {
                    events |= POLLOUT;
                }
                watched.push_back({entry->descriptor, events, 0});
            }
        }
        if (watched.empty()) continue;
        int ready = poll(watched.data(), watched.size(), kPollMs);
        if (ready <= 0) continue;
        std::lock_guard<std::recursive_mutex> lock(_lock);
        for (const pollfd& polled : watched) {
            if (polled.revents == 0) continue;
            // Entries are looked up again by descriptor because one may have been closed while
            // polling. Those are skipped.
            auto it = std::find_if(_sockets.begin(), _sockets.end(),
                                   [&](SocketEntry* entry) { return entry->descriptor == polled.fd; });
            if (it == _sockets.end()) continue;
            size_t index = static_cast<size_t>(it - _sockets.begin());
            SocketEntry* entry = *it;
            // Hang-up and error count as readable, so recv reports the closure and the socket is
            // closed.
            bool readable = polled.revents & (POLLIN | POLLHUP | POLLERR);
            if (readable && entry->state == SocketEntry::kListening) {
                sockaddr_in peer{};
                socklen_t length = sizeof peer;
                int accepted = accept(entry->descriptor, reinterpret_cast<sockaddr*>(&peer), &length);
                // A failed accept closes the listening entry itself.
                if (accepted <= 0 || makeNonBlocking(accepted) != 0) {
                    if (accepted > 0) ::close(accepted);
                    closeEntry(index);
                    continue;
                }
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
                if (s_onAccept) s_onAccept(accepted, ntohs(peer.sin_port), text);
                _sockets.push_back(new SocketEntry{accepted, SocketEntry::kConnected, true});
                // The pass ends here because push_back may reallocate _sockets. Any remaining
                // ready sockets are polled again on the next round.
                break;
            }
            if (readable) {
                // Each read is at most kReadChunk and never more than the buffer's free space.
                size_t room = std::min(kReadChunk, _buffer.freeSpace());
                // A full buffer counts as a failed read and closes the socket.
                ssize_t n = room == 0 ? -1 : recv(entry->descriptor, _buffer.writePointer(), room, 0);
                // A read that would block or was interrupted leaves this socket for the next
                // round.
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && room != 0) continue;
                bool failed = n <= 0;
                if (!failed) {
                    _buffer.commit(static_cast<size_t>(n));
                    // The callback returns how many bytes it used. The loop repeats while bytes
                    // remain, and a negative return other than kCloseConnection stops the loop
                    // with those bytes left in the buffer.
                    while (_buffer.unconsumed() > 0 && s_onReceive) {
                        int32_t used = s_onReceive(entry->descriptor, _buffer.readPointer(),
                                                   static_cast<int32_t>(_buffer.unconsumed()));
                        if (used == kCloseConnection) {
                            failed = true;
                            break;
                        }
                        if (used < 0) break;
                        _buffer.consume(static_cast<size_t>(used));
                    }
                }
                if (failed) {
                    // What the socket left unconsumed belongs to no later socket.
                    _buffer.consume(_buffer.unconsumed());
                    closeEntry(index);
                }
                continue;
            }
            // Writability is handled only when the socket was not readable this round, since the
            // read branch always continues.
            if (polled.revents & POLLOUT) {
                // The first writability of a connecting socket means the connect finished, and it
                // is reported as a success.
                if (entry->state == SocketEntry::kConnecting) {
                    entry->state = SocketEntry::kConnected;
                    entry->sendCompleted = true;
                    if (s_onConnect) s_onConnect(entry->descriptor, true);
                } else {
                    // Writability after a send marks it done and fires send-done.
                    entry->sendCompleted = true;
                    if (s_onSendDone) s_onSendDone(entry->descriptor);
                }
            }
        }
    }
}
