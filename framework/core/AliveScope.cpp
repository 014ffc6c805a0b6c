#include "framework/core/AliveScope.h"

#include <cstdlib>
#include <new>

#include "framework/core/Object.h"

namespace {

// What waits for the outermost call's end on this thread: each end with what it ends. Plain data,
// its list given back whenever it empties: a thread-local with a destructor would pin a library
// that uses it (the desk band) in memory for as long as the thread lives.
struct TEnd {
    void (*end)(void*);
    void* arg;
};

struct TWaiting {
    int depth;
    bool ending;
    TEnd* ends;
    std::size_t count;
    std::size_t capacity;
};

thread_local TWaiting tWaiting;

bool Push(TWaiting& w, TEnd e) noexcept {
    if (w.count == w.capacity) {
        const std::size_t capacity = w.capacity == 0 ? 8 : w.capacity * 2;
        void* grown = std::realloc(w.ends, capacity * sizeof(TEnd));
        if (grown == nullptr)
            return false;
        w.ends = static_cast<TEnd*>(grown);
        w.capacity = capacity;
    }
    w.ends[w.count++] = e;
    return true;
}

void DeleteObject(void* obj) noexcept {
    delete static_cast<TObject*>(obj);
}

void ReleaseMemory(void* memory) noexcept {
    ::operator delete(memory);
}

} // namespace

TCallScope::TCallScope() noexcept {
    ++tWaiting.depth;
}

TCallScope::~TCallScope() {
    TWaiting& w = tWaiting;
    if (--w.depth > 0 || w.ending)
        return;
    // The outermost call has ended: what was freed in it ends now, with no call open, as it would
    // have then, in the order it was freed: what an owner's end freed before it (its components,
    // its layers) ends before the owner, whose memory they may still reach. An end may free more
    // (a destructor's handlers): that ends in this loop too.
    w.ending = true;
    for (std::size_t i = 0; i < w.count; ++i) {
        const TEnd e = w.ends[i];
        e.end(e.arg);
    }
    std::free(w.ends);
    w.ends = nullptr;
    w.count = 0;
    w.capacity = 0;
    w.ending = false;
}

bool TCallScope::Defer(void (*end)(void*), void* arg) noexcept {
    TWaiting& w = tWaiting;
    return w.depth > 0 && Push(w, {end, arg});
}

void TCallScope::EndLater(TObject* obj) noexcept {
    if (!Defer(&DeleteObject, obj))
        delete obj;
}

bool TCallScope::ReleaseLater(void* memory) noexcept {
    return Defer(&ReleaseMemory, memory);
}

TAliveScope::TAliveScope(TAliveSlot& slot) noexcept : slot_(slot), outer_(slot.flag_) {
    slot.flag_ = &dead_;
}

TAliveScope::~TAliveScope() {
    // The slot is still memory of the object's: an object that ended inside the scope gives its
    // memory back only after the scope's call.
    if (dead_ && outer_ != nullptr)
        *outer_ = true;
    slot_.flag_ = outer_;
}
