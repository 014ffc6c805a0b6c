/*
 * Carries out the run-time side of the object model: ancestry checks on class meta data,
 * completing or undoing construction, and freeing. Free takes one of two paths set by the object's
 * slot: without one, or when its class does not end after the calls, it runs BeforeDestruction and
 * deletes at once; otherwise it runs BeforeDestruction inside its own call scope, leaves, is
 * marked dead and is queued for deletion.
 */
#include "framework/core/Object.h"

#include "framework/core/AliveScope.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "framework/core/TypInfo.h"

bool TMetaClass::InheritsFrom(TClass ancestor) const noexcept {
    if (ancestor == nullptr)
        return false;
    // Walks this class and its parents up to TObject.
    for (TClass cls = this; cls != nullptr; cls = cls->ClassParent()) {
        if (cls == ancestor)
            return true;
    }
    return false;
}

TObject* CompleteConstruction(TObject* obj) {
    try {
        obj->AfterConstruction();
    } catch (...) {
        // Free runs BeforeDestruction on the half-made object before it goes.
        obj->Free();
        throw;
    }
    return obj;
}

void RaiseCannotCreate(TClass cls) {
    if (cls == nullptr)
        throw EInvalidOperation("Cannot create an instance of an empty class reference");
    throw EInvalidOperation("Cannot create an instance of class " + cls->ClassName());
}

void RaiseInvalidCast() {
    throw EInvalidCast();
}

TObject::~TObject() = default;

TClass TObject::StaticClass() noexcept {
    static constexpr TMetaClass kMeta{"TObject", nullptr,
                                      fw_detail::ConstructorOf<TObject>(TCtorArgs<>{}),
                                      fw_detail::ConstructorTagOf(TCtorArgs<>{}),
                                      &TObject::PublishedProperties};
    return &kMeta;
}

TClass TObject::ClassType() const noexcept {
    return StaticClass();
}

void TObject::Free() noexcept {
    TAliveSlot* slot = LifetimeSlot();
    if (slot == nullptr || !slot->EndsAfterCalls()) {
        try {
            BeforeDestruction();
        } catch (...) {
            ReportException(this);
        }
        delete this;
        return;
    }
    if (slot->Ending()) {
        // Freed again by a handler of its own end (what holds it going with it): it leaves, and
        // its first Free ends it.
        Leave();
        return;
    }
    // Set before BeforeDestruction, so a Free from its handlers takes the Leave branch above.
    slot->SetEnding();
    // Its own end is a call: what its handlers free waits for it, and it waits for the outermost.
    TCallScope call;
    try {
        BeforeDestruction();
    } catch (...) {
        ReportException(this);
    }
    Leave();
    slot->MarkDead();
    // The local call is still open, so the delete is queued and runs when the outermost call ends,
    // at the latest as call closes.
    TCallScope::EndLater(this);
}

void TObject::operator delete(void* memory) noexcept {
    // Outside every call the memory goes back at once.
    if (!TCallScope::ReleaseLater(memory))
        ::operator delete(memory);
}

const TPropList& TObject::PublishedProperties() {
    static const TPropList empty;
    return empty;
}
