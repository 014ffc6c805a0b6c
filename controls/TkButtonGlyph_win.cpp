/*
 * Turns a button's glyph strip into per-state images held in shared glyph lists, and draws them
 * with the caption. The glyph bitmap holds up to five cells side by side. MakeStateImage cuts or
 * derives a state's image, stores it in a slot of a list taken from a process-wide cache, and
 * remembers the slot per state until DropStateImages hands everything back. Changing the glyph,
 * the cell count or the grey style drops the images, so they are rebuilt on the next draw.
 * RenderGlyphAndCaption lays out and paints the glyph, caption and drop-down mark, taking the
 * glyph from an image list when one is given.
 */
#include "controls/TkButtonGlyph_win.h"

#include <algorithm>

#include "controls/TkThemes_win.h"
#include "controls/TkUtils_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"

int TTkGlyphList::AddMaskedSlot(TBitmap* Image, TColor MaskColor) {
    bool appended = false;
    // Acquire either reuses a released slot or appends a new one, and reports which through
    // appended.
    const int slot = slots_.Acquire(appended);
    if (appended) {
        // A new image must land at the slot's index; if the list puts it elsewhere, the slot is
        // released and -1 is returned.
        if (AddMasked(Image, MaskColor) != slot) {
            slots_.Release(slot);
            return -1;
        }
    } else {
        // A reused slot has its image overwritten in place.
        ReplaceMasked(slot, Image, MaskColor);
    }
    return slot;
}

// A glyph list as the cache keeps it: made and freed with the cache entry.
struct TTkxButtonGlyph::TListRef {
    TListRef(int width, int height)
        : List(TCustomImageList::CreateWithSize<TTkGlyphList>(nullptr, width, height)) {}
    ~TListRef() { List->Free(); }
    TListRef(const TListRef&) = delete;
    TListRef& operator=(const TListRef&) = delete;
    int Width() const { return List->Width(); }
    int Height() const { return List->Height(); }
    int UsedCount() const { return List->UsedCount(); }
    TTkGlyphList* List;
};

namespace {

using TCache = TTkGlyphListCache<TTkxButtonGlyph::TListRef>;
// Shared by every drawer in the process. The constructor or MakeStateImage creates it when it is
// missing, and the destructor that finds it empty deletes it.
TCache* gCache = nullptr;

TColor Rgb(TColor c) {
    // Converts system colours to RGB and keeps the low 24 bits, so the result can be compared with
    // pixels read back from a canvas.
    return ColorFromRaw(static_cast<std::uint32_t>(ColorToRGB(c)) & 0xFFFFFF);
}

TBitmap* WorkBitmap(int w, int h) {
    // The bitmap is 24-bit and filled with the face colour, so any area a copy leaves alone reads
    // as face; the caller frees it.
    auto* b = Create<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->Canvas()->Brush()->SetColor(clBtnFace);
    b->SetSize(w, h);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

void CopyCell(TBitmap* into, TBitmap* from, int cell, int w, int h) {
    // Cells lie side by side: in a 64-pixel strip of four glyphs, w is 16 and cell 2 starts at x
    // 32.
    BitBlt(into->Canvas()->Handle(), 0, 0, w, h, from->Canvas()->Handle(), cell * w, 0, SRCCOPY);
}

// The inactive look: every pixel grey but the key colour and the face colour.
void MakeGrey(TBitmap* b, TColor key) {
    TCanvas* c = b->Canvas();
    const TColor face = Rgb(clBtnFace);
    // Each pixel is read and written one at a time, so the cost grows with the image area.
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x) {
            const TColor p = c->Pixel(x, y);
            if (p != key && p != face)
                c->SetPixel(x, y, GreyPixel(p));
        }
}

// A list's image in the inactive look: drawn on the face colour, greyed, and drawn with the face
// colour left out.
void DrawGreyListImage(TCustomImageList* Images, TCanvas* Canvas, int X, int Y, int Index) {
    TBitmap* work = WorkBitmap(Images->Width(), Images->Height());
    // work is freed whether drawing succeeds or throws, and any exception is passed on.
    try {
        Images->Draw(work->Canvas(), 0, 0, Index, true);
        MakeGrey(work, Rgb(clBtnFace));
        DrawBitmapMasked(Canvas, X, Y, work, clBtnFace);
    } catch (...) {
        work->Free();
        throw;
    }
    work->Free();
}

} // namespace

bool GlyphCacheExists() noexcept {
    return gCache != nullptr;
}

TTkxButtonGlyph::TTkxButtonGlyph() {
    if (gCache == nullptr)
        gCache = new TCache();
    glyph_ = Create<TBitmap>();
    glyph_->OnChange = TNotifyEvent(this, &TTkxButtonGlyph::GlyphChanged);
}

TTkxButtonGlyph::~TTkxButtonGlyph() {
    DropStateImages();
    glyph_->Free();
    // The shared cache is deleted once it reports empty, after DropStateImages has returned this
    // drawer's own list.
    if (gCache != nullptr && gCache->Empty()) {
        delete gCache;
        gCache = nullptr;
    }
}

TTkGlyphList* TTkxButtonGlyph::GlyphList() const noexcept {
    return list_ != nullptr ? list_->List : nullptr;
}

void TTkxButtonGlyph::SetGlyph(TBitmap* Value) {
    DropStateImages();
    glyph_->Assign(Value);
}

void TTkxButtonGlyph::GlyphChanged(TObject*) {
    DropStateImages();
    if (glyph_->Height() > 0) {
        transparentColor_ =
            ColorFromRaw(static_cast<std::uint32_t>(glyph_->TransparentColor()) & ~0x02000000u);
        // The cell count is recomputed only when the glyph has rows; an empty glyph keeps the old
        // count.
        numGlyphs_ = DetectNumGlyphs(glyph_->Width(), glyph_->Height(), numGlyphs_);
    }
    if (OnChange)
        OnChange(this);
}

void TTkxButtonGlyph::SetNumGlyphs(int Value) {
    // Only 1 to 5 is accepted, and setting the current count is ignored so the images are not
    // dropped for nothing.
    if (Value <= 0 || Value > 5 || Value == numGlyphs_)
        return;
    DropStateImages();
    numGlyphs_ = Value;
}

void TTkxButtonGlyph::SetGrayNewStyle(bool Value) {
    if (Value == grayNewStyle_)
        return;
    DropStateImages();
    grayNewStyle_ = Value;
}

void TTkxButtonGlyph::DropStateImages() {
    // Each held slot goes back to its list and every entry becomes -1, even without a list; after
    // that the list goes back to the cache.
    for (int& index : indexes_) {
        if (index != -1 && list_ != nullptr)
            list_->List->ReleaseSlot(index);
        index = -1;
    }
    if (list_ != nullptr && gCache != nullptr)
        gCache->Return(list_);
    list_ = nullptr;
}

int TTkxButtonGlyph::MakeStateImage(TTkButtonState State) {
    // -1 means no image: either the glyph is empty or the state lies outside bsUp to bsInactive.
    if (glyph_->Empty() || State < bsUp || State > bsInactive)
        return -1;
    // Resolved before the slot look-up: only the up entry holds the slot,
    // so dropping the images releases it once.
    if (State == bsDown && numGlyphs_ < 3)
        State = bsUp;
    // Images are cached per state, so later calls return the slot without drawing again.
    if (indexes_[State] != -1)
        return indexes_[State];
    // The cell width is the strip width divided by the cell count, e.g. 80 / 5 = 16; the max
    // guards against a count of 0.
    const int w = glyph_->Width() / std::max(numGlyphs_, 1), h = glyph_->Height();
    if (w <= 0 || h <= 0)
        return -1;
    // The cache goes with the last list of the process, which may have been
    // another drawer's: this one then makes it anew.
    if (gCache == nullptr)
        gCache = new TCache();
    if (list_ == nullptr)
        list_ = gCache->Acquire(w, h);
    TBitmap* work = nullptr;
    TColor mask = transparentColor_;
    try {
        work = WorkBitmap(w, h);
        switch (State) {
        case bsDisabled:
            // With two or more cells, the second cell is the disabled image. Otherwise one is
            // derived from the whole glyph and its first cell is copied; in the old style, that
            // derived image is masked by the face colour instead of the glyph's transparent
            // colour.
            if (numGlyphs_ >= 2) {
                CopyCell(work, glyph_, 1, w, h);
            } else {
                TBitmap* disabled = grayNewStyle_
                                        ? MakeDisabledBitmapShaded(glyph_, transparentColor_)
                                        : MakeDisabledBitmap(glyph_, transparentColor_);
                CopyCell(work, disabled, 0, w, h);
                disabled->Free();
                if (!grayNewStyle_)
                    mask = clBtnFace;
            }
            break;
        case bsInactive:
            // A fifth cell is the inactive image. Otherwise the first cell is greyed, sparing the
            // transparent colour so that it still masks out.
            if (numGlyphs_ == 5) {
                CopyCell(work, glyph_, 4, w, h);
            } else {
                CopyCell(work, glyph_, 0, w, h);
                MakeGrey(work, Rgb(transparentColor_));
            }
            break;
        default:
            // The state's number picks the cell when the strip has that many cells; with a single
            // cell, every state uses cell 0.
            CopyCell(work, glyph_, State < numGlyphs_ ? State : 0, w, h);
            break;
        }
        // AddMaskedSlot may return -1, which leaves the state without an image and is returned as
        // such.
        indexes_[State] = list_->List->AddMaskedSlot(work, mask);
    } catch (...) {
        // On failure, the bitmap is freed and the list handed back if no slot holds it, and then
        // the exception is rethrown.
        if (work != nullptr)
            work->Free();
        ReturnListIfUnused();
        throw;
    }
    work->Free();
    // The glyph is read again only when the images are dropped.
    glyph_->Dormant();
    // If AddMaskedSlot failed and no other slots are held, the list goes back to the cache here.
    ReturnListIfUnused();
    return indexes_[State];
}

// A drawer holds a list only while one of its slots is in it: a list held
// without a slot would be freed under it by the next drawer that hands the
// same list back empty.
void TTkxButtonGlyph::ReturnListIfUnused() {
    if (list_ == nullptr)
        return;
    for (int index : indexes_)
        if (index != -1)
            return;
    if (gCache != nullptr)
        gCache->Return(list_);
    list_ = nullptr;
}

void TTkxButtonGlyph::DrawMark(TCanvas* Canvas, int X, int Y, TTkButtonState State) {
    auto draw = [&](int x, int y, TColor colour) {
        for (const TPoint& p : DropDownMarkPixels(x, y))
            Canvas->SetPixel(p.X, p.Y, colour);
    };
    // A disabled mark is drawn twice, highlight one pixel down and right and then shadow over it,
    // which gives an engraved look.
    if (State == bsDisabled) {
        draw(X + 1, Y + 1, clBtnHighlight);
        draw(X, Y, clBtnShadow);
    } else {
        draw(X, Y, clBtnText);
    }
}

void TTkxButtonGlyph::RenderOwnGlyphAndCaption(TCanvas* Canvas, const TRect& Client,
                                               TRect& TextRect, UINT TextFlags,
                                               TTkButtonState State, bool ShowMark, int Spacing,
                                               int Margin, TButtonLayout Layout,
                                               const std::string& Caption, TPoint Offset) {
    // Passes no image list and index -1, so the drawer's own glyph is used.
    RenderGlyphAndCaption(Canvas, Client, TextRect, TextFlags, State, -1, nullptr, ShowMark,
                          Spacing, Margin, Layout, Caption, Offset);
}

void TTkxButtonGlyph::RenderGlyphAndCaption(TCanvas* Canvas, const TRect& Client, TRect& TextRect,
                                            UINT TextFlags, TTkButtonState State, int ImageIndex,
                                            TCustomImageList* Images, bool ShowMark, int Spacing,
                                            int Margin, TButtonLayout Layout,
                                            const std::string& Caption, TPoint Offset) {
    if (Canvas == nullptr)
        return;
    // The list is used only with a valid index and a non-zero image width. Otherwise the drawer's
    // own glyph, if any, gives the size; with neither, the size stays empty.
    const bool fromList =
        Images != nullptr && Images->Width() > 0 && ImageIndex >= 0 && ImageIndex < Images->Count();
    TSize glyph;
    if (fromList)
        glyph = {Images->Width(), Images->Height()};
    else if (!glyph_->Empty())
        glyph = {glyph_->Width() / std::max(numGlyphs_, 1), glyph_->Height()};
    const TSize room = GlyphCaptionRoom(Client, glyph, Layout, Margin, Spacing, ShowMark);
    // PrepareCaption gets the room width, a width measurer that uses the canvas font, and a DBCS
    // lead-byte test.
    const std::string text = PrepareCaption(
        Caption, room.cx, WordWrap,
        [Canvas](std::string_view s) { return Canvas->TextWidth(std::string(s)); },
        [](unsigned char b) { return IsDBCSLeadByte(b) != FALSE; });
    TSize measured;
    if (!text.empty()) {
        RECT r{0, 0, room.cx, 0};
        // DT_CALCRECT only measures: it sets r's right and bottom to the text's extent within
        // room.cx, and the result is then clamped to the room.
        DrawTextA(Canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_CENTER | DT_VCENTER | (WordWrap ? DT_WORDBREAK : 0) | TextFlags);
        measured = {std::min<int>(r.right - r.left, room.cx),
                    std::min<int>(r.bottom - r.top, room.cy)};
    }
    const TGlyphLayoutResult at =
        LayoutGlyphAndCaption(Client, glyph, measured, Layout, Margin, Spacing, ShowMark, Offset,
                              CurrentThemeServices()->ThemesEnabled());
    const TPoint g = at.GlyphPos;
    bool drawn = false;
    if (fromList) {
        if (State == bsDisabled) {
            // With the new grey style, the list image is drawn with its last flag false; otherwise
            // it is drawn disabled in the shadow and highlight colours.
            if (grayNewStyle_)
                Images->Draw(Canvas, g.X, g.Y, ImageIndex, false);
            else
                DrawDisabledImage(Images, Canvas, g.X, g.Y, ImageIndex, true, clBtnShadow,
                                  clBtnHighlight);
        } else if (State == bsInactive) {
            DrawGreyListImage(Images, Canvas, g.X, g.Y, ImageIndex);
        } else {
            Images->Draw(Canvas, g.X, g.Y, ImageIndex, true);
        }
        drawn = true;
    } else if (const int index = MakeStateImage(State); index >= 0) {
        list_->List->Draw(Canvas, g.X, g.Y, index, true);
        drawn = true;
    }
    // TextRect is taken from the layout even when there is no caption.
    TextRect = at.TextRect;
    if (!text.empty()) {
        // A clear brush keeps the text from painting a background over the glyph or face; the
        // brush is set back to solid afterwards.
        Canvas->Brush()->SetStyle(bsClear);
        const UINT flags = (WordWrap ? DT_WORDBREAK : 0) | DT_VCENTER | TextFlags;
        RECT r{TextRect.Left, TextRect.Top, TextRect.Right, TextRect.Bottom};
        HDC dc = Canvas->Handle();
        // Disabled text is drawn in highlight one pixel down and right, then in shadow at its own
        // place by the shared call below.
        if (State == bsDisabled) {
            OffsetRect(&r, 1, 1);
            SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
            OffsetRect(&r, -1, -1);
            SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
        } else {
            SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Canvas->Font()->Color())));
        }
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
        Canvas->Brush()->SetStyle(bsSolid);
    }
    if (ShowMark) {
        // The mark goes beside the glyph, centred on it vertically, unless the layout is
        // glyph-left or nothing was drawn. Otherwise it goes 3 pixels right of the text, or, with
        // no text, at x = (Client.Left + Client.Right - 7) / 2, which is 46 for a client from 0 to
        // 100.
        if (Layout != blGlyphLeft && drawn)
            DrawMark(Canvas, g.X + glyph.cx + 1, g.Y + glyph.cy / 2, State);
        else
            DrawMark(Canvas,
                     !text.empty() ? TextRect.Right + 3 : (Client.Left + Client.Right - 7) / 2,
                     TextRect.Top + (TextRect.Bottom - TextRect.Top) / 2, State);
    }
}
