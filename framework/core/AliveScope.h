#pragma once

class TObject;

// Tells code that runs a handler whether the handler freed the object it runs for, and keeps what
// a handler frees from being destroyed under the code that called it.
//
// Every object that fires events keeps one TAliveSlot (every TPersistent has one): null while no
// scope is open on it. A TAliveScope opened on the slot before a handler runs reads Dead() after
// it; the object's end sets that. Scopes nest, and an inner scope that saw the end passes it on to
// the outer ones.
//
// Every scope is also a library call (TCallScope). An object whose class ends after the calls
// (EndAfterCalls) and is freed (Free) while a call is open on its thread is marked dead at once,
// leaves what holds it (TObject::Leave), and is destroyed only when the outermost call ends; the
// memory of any object destroyed meanwhile (delete) is given back then too. So no code of a call
// touches freed memory, whatever a handler or an overridden virtual freed, whether or not a scope
// stood on that object: the scopes decide only where the work stops.
class TAliveSlot {
public:
    TAliveSlot() noexcept = default;
    ~TAliveSlot() { MarkDead(); }
    // A copy of an object is a new object: no scope of the original is open on it.
    TAliveSlot(const TAliveSlot&) noexcept {}
    TAliveSlot& operator=(const TAliveSlot&) noexcept { return *this; }

    // For a destructor that runs handlers of its own: the scopes open on the object learn of its
    // end before those run. The slot's own end says it again.
    void MarkDead() noexcept {
        if (flag_ != nullptr)
            *flag_ = true;
    }
    // A scope is open: the object is inside one of its own handlers.
    bool InHandler() const noexcept { return flag_ != nullptr; }

    // The object's class ends after the calls (set by its constructor).
    void EndAfterCalls() noexcept { endsAfterCalls_ = true; }
    bool EndsAfterCalls() const noexcept { return endsAfterCalls_; }
    // Free has begun on the object: a second Free only makes it leave what holds it.
    bool Ending() const noexcept { return ending_; }
    void SetEnding() noexcept { ending_ = true; }

private:
    friend class TAliveScope;
    bool* flag_ = nullptr;
    bool endsAfterCalls_ = false;
    bool ending_ = false;
};

// A call of the library on this thread: while one is open, what is freed waits for the outermost
// one's end. Out of line: calls stand around every handler call of the libraries, and the
// deliverables' size counts each copy.
class TCallScope {
public:
    TCallScope() noexcept;
    ~TCallScope();
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

    // Destroys obj when the outermost call ends (at once when none is open).
    static void EndLater(TObject* obj) noexcept;
    // Gives memory back when the outermost call ends (false when no call is open: the caller
    // gives it back at once).
    static bool ReleaseLater(void* memory) noexcept;
    // Deletes what is no object of the class library (a repaint grid a walk may stand on) when
    // the outermost call ends, at once when none is open.
    template <class T> static void DeleteLater(T* p) noexcept {
        if (p != nullptr && !Defer(&DeleteAs<T>, p))
            delete p;
    }

private:
    template <class T> static void DeleteAs(void* p) noexcept { delete static_cast<T*>(p); }
    // Runs end(arg) when the outermost call ends; false when none is open (or no memory is left
    // to remember it): the caller ends it at once.
    static bool Defer(void (*end)(void*), void* arg) noexcept;
};

class TAliveScope {
public:
    explicit TAliveScope(TAliveSlot& slot) noexcept;
    ~TAliveScope();
    TAliveScope(const TAliveScope&) = delete;
    TAliveScope& operator=(const TAliveScope&) = delete;
    bool Dead() const noexcept { return dead_; }

private:
    TCallScope call_;
    TAliveSlot& slot_;
    bool* outer_;
    bool dead_ = false;
};
