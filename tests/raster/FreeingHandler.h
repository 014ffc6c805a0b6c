#pragma once

// A handler for every event signature that frees something, for the tables of events whose
// handlers free what fired them.

#include <functional>
#include <utility>

#include "framework/core/Events.h"
#include "framework/core/Object.h"

namespace RasterTest {

// After `skip` calls, the next one runs `then` (the freeing); every call is counted, so a row
// whose event never fired can fail.
struct Freer : TObject {
    std::function<void()> then;
    int skip = 0;
    int calls = 0;
    template <class... A> void Fire(A...) {
        ++calls;
        if (!then || skip-- > 0)
            return;
        // The closure may free what holds this handler's delegate, not the Freer itself.
        const std::function<void()> run = std::move(then);
        then = nullptr;
        run();
    }
    void Arm(std::function<void()> freeing, int skipCalls = 0) {
        then = std::move(freeing);
        skip = skipCalls;
    }
};

template <class E> struct FreerBinder;
template <class... A> struct FreerBinder<TDelegate<void(A...)>> {
    static TDelegate<void(A...)> To(Freer* f) {
        return TDelegate<void(A...)>(f, &Freer::template Fire<A...>);
    }
};

// Binds the event to the Freer's handler, whatever the event's signature.
template <class E> void BindFreer(E& event, Freer& f) {
    event = FreerBinder<E>::To(&f);
}

// Frees the object p points to, once, and clears p.
template <class T> void Gone(T*& p) {
    T* q = p;
    p = nullptr;
    if (q != nullptr)
        q->Free();
}

} // namespace RasterTest
