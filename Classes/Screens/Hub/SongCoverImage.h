#pragma once
#include <string>

#include "Images/AsyncImage.h"

// A song's cover on the hub that never decodes a full-size picture on the
// main thread: it shows the cached small copy, and until that exists the
// placeholder while a worker makes the copy; it looks again on later
// heartbeat ticks. Online covers load as any asynchronous image.
class SongCoverImage : public AsyncImage {
public:
    // Ticks a cover waits for its small copy before it keeps the placeholder.
    static constexpr int kMaxWaits = 300;

    static SongCoverImage* create();
    void load(const std::string& pathOrUrl);
    bool doTask(int code, void* data) override;

    const std::string& coverPath() const { return _coverPath; }
    bool isShowingCover() const { return _showing; }

private:
    std::string _coverPath;
    int _waits = 0;
    bool _showing = false;
};
