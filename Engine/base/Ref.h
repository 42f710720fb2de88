#pragma once

namespace cocos2d {

// Reference-counted base of engine objects. An object starts with one
// reference, owned by whoever created it; autorelease hands that reference to
// the current autorelease pool, which drops it when the director clears the
// pool at the end of a frame.
class Ref {
public:
    virtual ~Ref();

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    unsigned int _referenceCount = 1;
};

// Create functions follow alloc -> init -> autorelease, deleting on failure.
template<typename T, typename... Args> T* createAndInit(Args&&... args) {
    T* obj = new T();
    if (obj->init(static_cast<Args&&>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// The same with an init of the caller's choice: init(obj) returns whether it succeeded.
template<typename T, typename Init> T* createWith(Init&& init) {
    T* obj = new T();
    if (init(obj)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace cocos2d

#define CC_SAFE_RELEASE(p)                                                                                             \
    do {                                                                                                               \
        if (p) (p)->release();                                                                                         \
    } while (0)
#define CC_SAFE_RELEASE_NULL(p)                                                                                        \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
#define CC_SAFE_RETAIN(p)                                                                                              \
    do {                                                                                                               \
        if (p) (p)->retain();                                                                                          \
    } while (0)
#define CC_SAFE_DELETE(p)                                                                                              \
    do {                                                                                                               \
        delete (p);                                                                                                    \
        (p) = nullptr;                                                                                                 \
    } while (0)
#define CC_SAFE_DELETE_ARRAY(p)                                                                                        \
    do {                                                                                                               \
        delete[](p);                                                                                                   \
        (p) = nullptr;                                                                                                 \
    } while (0)

// The create() of a class with a default init().
#define CREATE_FUNC(T)                                                                                                 \
    static T* create() { return ::cocos2d::createAndInit<T>(); }
