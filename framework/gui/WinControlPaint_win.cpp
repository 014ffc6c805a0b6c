// The windowed control paints itself and its graphic (windowless) children.
#include "framework/gui/WinControl_win.h"

#include <algorithm>

#include "framework/core/AliveScope.h"
#include "framework/graphics/GdiUtils_win.h"
#include "framework/graphics/ThemeServices_win.h"
#include "framework/gui/Messages.h"

void TWinControl::Invalidate() {
    // The repaint goes through CM_INVALIDATE, where DefaultHandler calls InvalidateRect, so any
    // handler of that message sees it first.
    Perform(CM_INVALIDATE);
}

void TWinControl::Repaint() {
    // The window is invalidated and then updated, so the repaint happens before this call returns.
    Invalidate();
    Update();
}

void TWinControl::Update() {
    if (handle_ != nullptr)
        UpdateWindow(handle_);
}

HBRUSH TWinControl::BrushHandle() {
    // The brush is cached and rebuilt only when Color has changed since it was made; the old brush
    // is deleted first, and the destructor deletes the last one.
    if (brush_ == nullptr || brushColor_ != Color()) {
        if (brush_ != nullptr)
            DeleteObject(brush_);
        brush_ = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
        brushColor_ = Color();
    }
    return brush_;
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC, TControl* First) {
    auto it = controls_.begin();
    if (First != nullptr)
        it = std::find(controls_.begin(), controls_.end(), First);
    for (; it != controls_.end(); ++it) {
        TControl* c = *it;
        // Windowed children paint in their own windows, so only visible window-less ones are
        // painted here. Any child outside the DC's clip region is skipped.
        if (dynamic_cast<TWinControl*>(c) != nullptr || !c->Visible())
            continue;
        const RECT bounds{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
        if (!RectVisible(DC, &bounds))
            continue;
        TScopedSaveDC saved(DC);
        // The origin is moved so the child paints at its own (0, 0), and clipping keeps it inside
        // its size. The saved DC undoes both for the next child.
        OffsetViewportOrgEx(DC, c->Left(), c->Top(), nullptr);
        IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
}

void TWinControl::PaintHandler(TMessage& Message) {
    // Painting may run handlers that free the control: then nothing of it is touched again, and
    // the paint is ended on the window it began on.
    TAliveScope alive(AliveSlot());
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // A DC in WParam comes from the caller (WM_PRINTCLIENT or a parent), so there is no BeginPaint
    // and no EndPaint.
    if (dc != nullptr) {
        PaintWindow(dc);
        // A copy of this window under one of its controls takes the window alone: whoever makes
        // it paints the controls beneath that one itself.
        if (!alive.Dead() && !ControlState.Contains(csPaintCopy))
            PaintControls(dc, nullptr);
        return;
    }
    // The window is copied so that EndPaint gets the handle that BeginPaint got, even if the
    // control is freed during painting.
    const HWND window = handle_;
    PAINTSTRUCT ps{};
    dc = BeginPaint(window, &ps);
    try {
        if (DoubleBuffered) {
            const TRect client = ClientRect();
            HDC mem = CreateCompatibleDC(dc);
            // The bitmap is at least 1 by 1 pixel, so an empty client area still gets a bitmap.
            HBITMAP bmp = CreateCompatibleBitmap(dc, std::max(client.Width(), 1),
                                                 std::max(client.Height(), 1));
            HGDIOBJ old = SelectObject(mem, bmp);
            try {
                // The background is erased into the memory DC, so the whole frame is composed off
                // screen and copied in one BitBlt.
                Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem),
                        reinterpret_cast<LPARAM>(mem));
                if (!alive.Dead())
                    PaintWindow(mem);
                if (!alive.Dead())
                    PaintControls(mem, nullptr);
            } catch (...) {
                SelectObject(mem, old);
                DeleteObject(bmp);
                DeleteDC(mem);
                throw;
            }
            // When the control was freed during painting, the buffer is not copied to the screen,
            // but the GDI objects are still released.
            if (!alive.Dead())
                BitBlt(dc, 0, 0, client.Width(), client.Height(), mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteObject(bmp);
            DeleteDC(mem);
        } else {
            PaintWindow(dc);
            if (!alive.Dead())
                PaintControls(dc, nullptr);
        }
    } catch (...) {
        EndPaint(window, &ps);
        throw;
    }
    EndPaint(window, &ps);
}

bool TWinControl::EraseBackground(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // Without a DC, false leaves the message to the default processing.
    if (dc == nullptr)
        return false;
    RECT r{};
    GetClientRect(handle_, &r);
    FillRect(dc, &r, BrushHandle());
    // A result of 1 tells the system that the background is erased.
    Message.Result = 1;
    return true;
}

void TWinControl::PaintThemedBorder(const TMessage& Message) {
    // For WM_PRINT, the border is drawn into the given DC only when the caller asked for the
    // non-client area.
    if (Message.Msg == WM_PRINT) {
        if ((Message.LParam & PRF_NONCLIENT) != 0)
            ThemeServices()->PaintBorder(handle_, reinterpret_cast<HDC>(Message.WParam), Enabled());
        return;
    }
    // For WM_NCPAINT, the window DC covers the whole window, including the frame that the client
    // DC cannot reach.
    HDC dc = GetWindowDC(handle_);
    ThemeServices()->PaintBorder(handle_, dc, Enabled());
    ReleaseDC(handle_, dc);
}
