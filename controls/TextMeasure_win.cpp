/*
 * Measures text through one memory device context, which Context creates on first use and the
 * destructor deletes; each call selects the font only for its own duration.
 */
#include "controls/TextMeasure_win.h"

#include "framework/graphics/Font_win.h"
#include "framework/graphics/GdiUtils_win.h"

TTextMeasure::~TTextMeasure() {
    if (dc_ != nullptr)
        DeleteDC(dc_);
}

// Passing nullptr asks for a context compatible with the screen; if creation fails, dc_ stays
// nullptr and is tried again on the next call.
HDC TTextMeasure::Context() {
    if (dc_ == nullptr)
        dc_ = CreateCompatibleDC(nullptr);
    return dc_;
}

int TTextMeasure::LineHeight(TFont* Font) {
    HDC dc = Context();
    if (dc == nullptr)
        return 0;
    TScopedSelect select(dc, Font->Handle());
    TEXTMETRICA tm{};
    // A tmHeight of 13 and a leading of 3 give 16.
    return GetTextMetricsA(dc, &tm) ? tm.tmHeight + tm.tmExternalLeading : 0;
}

int TTextMeasure::Width(TFont* Font, const std::string& Text) {
    // Empty text returns 0 without creating the context.
    HDC dc = Text.empty() ? nullptr : Context();
    if (dc == nullptr)
        return 0;
    TScopedSelect select(dc, Font->Handle());
    SIZE size{};
    const int length = static_cast<int>(Text.size());
    return GetTextExtentPoint32A(dc, Text.data(), length, &size) ? size.cx : 0;
}
