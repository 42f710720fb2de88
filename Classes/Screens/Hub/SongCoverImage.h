#pragma once
#include <string>

#include "Images/AsyncImage.h"

// A song's cover on the hub that never decodes a full-size picture on the
// main thread: it shows the cached small copy, and until that exists the
// placeholder while a worker makes the copy. The covers waiting to be shown
// are served a few per frame, newest request per card only, so a fast scroll
// leaves no backlog of covers for cards long gone. Online covers load as any
// asynchronous image.
class SongCoverImage : public AsyncImage {
public:
    // Covers served per frame.
    static constexpr int kPerFrame = 2;
    // Looks a cover gets for its small copy before it keeps the placeholder.
    static constexpr int kMaxWaits = 600;

    static SongCoverImage* create();
    ~SongCoverImage() override;
    void load(const std::string& pathOrUrl);
    // One frame's service of the waiting covers; true while some still wait.
    static bool serveWaiting(int count);
    static size_t waitingCount();

    const std::string& coverPath() const { return _coverPath; }
    bool isShowingCover() const { return _showing; }

private:
    // Shows the small copy when it exists; false while it has to wait.
    bool tryShow();
    void enqueue();

    std::string _coverPath;
    int _waits = 0;
    bool _showing = false;
    bool _queued = false;
};
