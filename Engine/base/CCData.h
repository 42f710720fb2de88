#pragma once
#include <cstddef>
#include <sys/types.h>

namespace cocos2d {

// An owned byte buffer. Buffers handed over with fastSet() must come from
// new[]; the Data releases them with delete[]. A Data without bytes is null.
class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    // Copies size bytes.
    void copy(const unsigned char* bytes, ssize_t size);
    // Takes over a buffer allocated with new[].
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

}  // namespace cocos2d
