#pragma once

#include <windows.h>

#include <string>

class TFont;

// Measures text in fonts through one memory device context, made at the first question and kept
// for the owner's life: layout and hit tests ask on every paint and mouse move, and a context per
// question costs a GDI object made and freed each time. The font is selected for one question
// only, so a font that changes its handle is never left behind in the context.
class TTextMeasure {
public:
    TTextMeasure() = default;
    ~TTextMeasure();
    TTextMeasure(const TTextMeasure&) = delete;
    TTextMeasure& operator=(const TTextMeasure&) = delete;

    // The font's line height with its external leading; 0 when nothing can be measured.
    int LineHeight(TFont* Font);
    // The width of Text in the font; 0 for no text or when nothing can be measured.
    int Width(TFont* Font, const std::string& Text);

private:
    HDC Context();
    HDC dc_ = nullptr;
};
