#pragma once
#include <string>

#include "AsyncImage.h"

// An AsyncImage that also shows local cover files: a small square JPEG copy
// is made in the cache on the worker queues, and later views read it.
class AsyncCoverImage : public AsyncImage {
public:
    static AsyncCoverImage* create();
    void load(const std::string& pathOrUrl);
    bool doTask(int code, void* data) override;

    // Worker queue 0: decodes the cover, resizes it to side x side and posts
    // the JPEG save to queue 2. -2 the cover does not decode, -1 resizing
    // failed, else the post's result.
    static int makeThumbnail(const std::string& cover, const std::string& thumbnail, int side);
    // The cache file of a local cover's thumbnail.
    static std::string thumbnailFile(const std::string& cover);

private:
    std::string _localPath;
};
