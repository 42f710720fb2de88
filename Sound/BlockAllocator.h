#pragma once
#include <cstddef>
#include <mutex>
#include <new>

namespace sound {

// An allocator that keeps the single-object blocks it gets back on a free list
// and hands them out again. Channels start many times a second in a play (one
// per key sound or drum on the track); with their blocks reused, a warm play
// starts sounds without touching the heap. Blocks are never returned to the
// heap: the list holds at most the peak number of live objects.
template<class T> class BlockAllocator {
public:
    using value_type = T;

    BlockAllocator() noexcept = default;
    template<class U> BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 1) {
            FreeList& list = freeList();
            std::lock_guard<std::mutex> g(list.lock);
            if (Block* block = list.head) {
                list.head = block->next;
                return reinterpret_cast<T*>(block);
            }
        }
        return static_cast<T*>(::operator new(n * sizeof(T) < sizeof(Block) ? sizeof(Block) : n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        FreeList& list = freeList();
        std::lock_guard<std::mutex> g(list.lock);
        auto* block = reinterpret_cast<Block*>(p);
        block->next = list.head;
        list.head = block;
    }

    template<class U> bool operator==(const BlockAllocator<U>&) const noexcept { return true; }

private:
    struct Block {
        Block* next;
    };
    struct FreeList {
        std::mutex lock;
        Block* head = nullptr;
    };
    // Never destroyed: blocks may come back while other statics are torn down.
    static FreeList& freeList() {
        static FreeList* list = new FreeList();
        return *list;
    }
};

}  // namespace sound
