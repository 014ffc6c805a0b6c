#pragma once

// Tells code that runs a handler whether the handler freed the object it runs for.
//
// Every object that fires events keeps one TAliveSlot (every TPersistent has one): null while no
// scope is open on it. A TAliveScope opened on the slot before a handler runs reads Dead() after
// it; the object's end sets that. Scopes nest, an inner scope that saw the end passes it on to
// the outer ones, and after the end a scope touches nothing of the object.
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

private:
    friend class TAliveScope;
    bool* flag_ = nullptr;
};

// Out of line: scopes stand around every handler call of the libraries, and the deliverables'
// size counts each copy.
class TAliveScope {
public:
    explicit TAliveScope(TAliveSlot& slot) noexcept;
    ~TAliveScope();
    TAliveScope(const TAliveScope&) = delete;
    TAliveScope& operator=(const TAliveScope&) = delete;
    bool Dead() const noexcept { return dead_; }

private:
    TAliveSlot& slot_;
    bool* outer_;
    bool dead_ = false;
};
