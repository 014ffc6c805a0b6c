/*
 * Keeps the program's forms in most-recently-active order, the active form, a cursor table filled
 * on demand and a global cursor override, plus thin wrappers over the system mouse. Cursors looks
 * in the cache first and only then asks BuiltInCursor, caching what it loads; SetCursors overrides
 * a slot or empties it so a built-in one is loaded again later. SetActiveForm records the form and
 * moves it to the front of the list through FormActivated. RemoveForm also clears the active form
 * when it is the one leaving, so ActiveForm never points at a removed form. MonitorFromWindow
 * falls back to the primary screen's metrics when the system knows no monitor.
 */
#include "framework/gui/Screen_win.h"

#include <algorithm>

#include "framework/gui/Form_win.h"
#include "framework/gui/WindowPlumbing_win.h"

TScreen* Screen = nullptr;
TMouse* Mouse = nullptr;

namespace {

struct TSystemCursor {
    TCursor Id;
    LPCSTR System;        // IDC_* for the built-in ids
    const char* Resource; // cursor resource of the module, or nullptr
};

// Ids with a Resource try the module's cursor first and fall back to the System one: crDrag tries
// "DRAGCUR", then IDC_ARROW.
const TSystemCursor kCursors[] = {
    {crArrow, IDC_ARROW, nullptr},          {crCross, IDC_CROSS, nullptr},
    {crIBeam, IDC_IBEAM, nullptr},          {crSizeNESW, IDC_SIZENESW, nullptr},
    {crSizeNS, IDC_SIZENS, nullptr},        {crSizeNWSE, IDC_SIZENWSE, nullptr},
    {crSizeWE, IDC_SIZEWE, nullptr},        {crUpArrow, IDC_UPARROW, nullptr},
    {crHourGlass, IDC_WAIT, nullptr},       {crDrag, IDC_ARROW, "DRAGCUR"},
    {crNoDrop, IDC_NO, "NODROPCUR"},        {crHSplit, IDC_SIZEWE, "HSPLITCUR"},
    {crVSplit, IDC_SIZENS, "VSPLITCUR"},    {crMultiDrag, IDC_ARROW, "MULTIDRAGCUR"},
    {crSQLWait, IDC_WAIT, "SQLWAITCUR"},    {crNo, IDC_NO, nullptr},
    {crAppStart, IDC_APPSTARTING, nullptr}, {crHelp, IDC_HELP, nullptr},
    {crHandPoint, IDC_HAND, nullptr},       {crSizeAll, IDC_SIZEALL, nullptr},
};

// The built-in cursor of Id, or nullptr when Id is no built-in one. Loading the whole table took a
// noticeable part of every start, for cursors most sessions never show: each is loaded when first
// asked for.
HCURSOR BuiltInCursor(TCursor Id) {
    for (const TSystemCursor& c : kCursors) {
        if (c.Id != Id)
            continue;
        HCURSOR h = nullptr;
        if (c.Resource != nullptr)
            h = LoadCursorA(LibraryInstance(), c.Resource);
        if (h == nullptr)
            h = LoadCursorA(nullptr, c.System);
        // A listed id falls back to the arrow when even its system cursor fails to load.
        return h != nullptr ? h : LoadCursorA(nullptr, IDC_ARROW);
    }
    // Nullptr tells Cursors that Id is not built in; it then gives the arrow without caching it.
    return nullptr;
}

} // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() = default;

TMonitor TScreen::MonitorFromWindow(HWND Window) const {
    TMonitor m;
    m.Handle = ::MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // A failed lookup or GetMonitorInfoA leaves no real monitor data, so the primary screen stands
    // in.
    if (m.Handle == nullptr || !GetMonitorInfoA(m.Handle, &info)) {
        // No monitor known: the primary screen's area.
        m.BoundsRect = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // If SPI_GETWORKAREA fails, work stays zeroed (right equals left) and the whole screen is
        // used as the work area.
        m.WorkareaRect = work.right > work.left ? Rect(work.left, work.top, work.right, work.bottom)
                                                : m.BoundsRect;
        m.Primary = true;
        return m;
    }
    m.BoundsRect =
        Rect(info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom);
    m.WorkareaRect = Rect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
    m.Primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return m;
}

void TScreen::SetCursor(TCursor Value) {
    // Returning early keeps the repeated sets that some controls make on every mouse move cheap.
    if (Value == cursor_)
        return;
    cursor_ = Value;
    if (Value != crDefault) {
        ::SetCursor(Cursors(Value));
        return;
    }
    // Back to the controls' cursors: let the window under the mouse decide.
    POINT p{};
    // Moving the cursor to its own position produces a mouse move, so the window under it sets its
    // own cursor again.
    GetCursorPos(&p);
    SetCursorPos(p.x, p.y);
}

HCURSOR TScreen::Cursors(TCursor Id) const {
    if (Id == crNone)
        return nullptr;
    // A filled slot is returned as it is; an empty one is loaded and cached only for built-in ids.
    // Anything else, such as an application slot never filled, gives the arrow, looked up again on
    // each call.
    auto it = cursors_.find(Id);
    if (it == cursors_.end()) {
        if (HCURSOR h = BuiltInCursor(Id)) {
            cursors_[Id] = h;
            return h;
        }
    } else if (it->second != nullptr) {
        return it->second;
    }
    return LoadCursorA(nullptr, IDC_ARROW);
}

void TScreen::SetCursors(TCursor Id, HCURSOR Cursor) {
    // Erasing the slot rather than storing null lets Cursors load the built-in cursor again.
    if (Cursor == nullptr) {
        // A built-in slot gets its own cursor back when next asked for.
        cursors_.erase(Id);
        return;
    }
    // The previous handle in the slot is replaced, not destroyed.
    cursors_[Id] = Cursor;
}

void TScreen::AddForm(TCustomForm* Form) {
    // Adding a form twice keeps a single entry.
    if (std::find(forms_.begin(), forms_.end(), Form) == forms_.end())
        forms_.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
    std::erase(forms_, Form);
    // The active form is cleared with the removal, so it cannot outlive the form's place in the
    // list.
    if (activeForm_ == Form)
        activeForm_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) {
    activeForm_ = Form;
    // The active form is recorded even when it is not in the list; only a listed form is moved to
    // the front.
    if (Form != nullptr)
        FormActivated(Form);
}

void TScreen::FormActivated(TCustomForm* Form) {
    auto it = std::find(forms_.begin(), forms_.end(), Form);
    if (it == forms_.end())
        return;
    forms_.erase(it);
    // With forms [A, B, C], activating C gives [C, A, B].
    forms_.insert(forms_.begin(), Form);
}

TPoint TMouse::CursorPos() const {
    POINT p{};
    GetCursorPos(&p);
    return Point(p.x, p.y);
}

void TMouse::SetCursorPos(TPoint P) {
    ::SetCursorPos(P.X, P.Y);
}

void TMouse::SetCapture(HWND Window) {
    // A null window releases the capture instead of taking it.
    if (Window != nullptr)
        ::SetCapture(Window);
    else
        ReleaseCapture();
}
