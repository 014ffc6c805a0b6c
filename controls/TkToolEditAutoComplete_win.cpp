/*
 * Creates the shell's auto-complete object for the edit's window, fed by a string source over the
 * shared item list, and turns the edit's option set into the object's option bits.
 * SetAutoCompleteOptions stores the set and, once a window exists outside design time, creates the
 * object on demand and applies the bits. CreateWnd and DestroyWnd make and drop the object with
 * each window.
 */
#include "controls/TkToolEdit_win.h"

#include <objbase.h>
#include <shldisp.h>
#include <shlobj.h>

#include "controls/TkAutoComplete_win.h"
#include "framework/core/StringList.h"

// The shell's auto-complete object over the edit's item list: made with the window when options
// are set, and let go with the window, the options or the edit.

namespace {

// The shell's auto-complete object and its interfaces.
constexpr CLSID kAutoCompleteClass = {
    0x00BB2763, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
constexpr IID kAutoCompleteIid = {
    0x00BB2762, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
constexpr IID kAutoComplete2Iid = {
    0xEAC04BC0, 0x3791, 0x11D2, {0xBB, 0x95, 0x00, 0x60, 0x97, 0x7B, 0x46, 0x4C}};

} // namespace

void TTkCustomComboEdit::SetAutoCompleteOptions(TAutoCompleteOptions Value) {
    autoCompleteOptions_ = Value;
    // Without a window, or at design time, the set is only stored; CreateWnd applies it when the
    // window is made.
    if (!HandleAllocated() || ComponentState().Contains(csDesigning))
        return;
    // Empty options never create the object, and ApplyAutoCompleteOptions returns at once without
    // one; a failed creation leaves the member null so a later call tries again.
    if (autoComplete_ == nullptr && !Value.Empty() && !CreateAutoComplete())
        return;
    ApplyAutoCompleteOptions();
}

IEnumString* TTkCustomComboEdit::AutoCompleteSource() {
    // The source reads through the shared holder, which the destructor empties, rather than
    // through the edit itself.
    return new TAutoCompleteSource(itemsRef_);
}

bool TTkCustomComboEdit::CreateAutoComplete() {
    if (autoComplete_ != nullptr)
        return true;
    IAutoComplete* object = nullptr;
    // A failed or null creation returns false and leaves autoComplete_ null.
    if (FAILED(CoCreateInstance(kAutoCompleteClass, nullptr, CLSCTX_INPROC_SERVER, kAutoCompleteIid,
                                reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return false;
    IEnumString* source = AutoCompleteSource();
    const HRESULT init = object->Init(Handle(), source, nullptr, nullptr);
    if (source != nullptr)
        source->Release(); // the object holds its own reference
    // A failed Init releases the object, so no object without a window is kept.
    if (FAILED(init)) {
        object->Release();
        return false;
    }
    autoComplete_ = object;
    return true;
}

void TTkCustomComboEdit::ApplyAutoCompleteOptions() {
    if (autoComplete_ == nullptr)
        return;
    IAutoComplete2* second = nullptr;
    if (FAILED(
            autoComplete_->QueryInterface(kAutoComplete2Iid, reinterpret_cast<void**>(&second))) ||
        second == nullptr)
        return;
    DWORD flags = 0;
    // Bit i is set for the option whose ordinal is i: options with ordinals 0 and 2 give 1 | 4 =
    // 5. An empty set gives 0, which clears every option on an object that already exists.
    for (int i = acoAutoSuggest; i <= acoRTLReading; ++i)
        if (autoCompleteOptions_.Contains(static_cast<TAutoCompleteOption>(i)))
            flags |= 1u << i;
    second->SetOptions(flags);
    second->Release();
}

void TTkCustomComboEdit::ReleaseAutoComplete() {
    if (autoComplete_ != nullptr) {
        IAutoComplete* object = autoComplete_;
        // The member is cleared before Release, so any call reached during Release finds nothing
        // to release a second time.
        autoComplete_ = nullptr;
        object->Release();
    }
}
