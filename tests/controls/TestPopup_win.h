#pragma once

#include <windows.h>

#include "framework/gui/WinControl_win.h"

// A popup as a class that supplies one to a combo edit would: a borderless top-level window owned
// by the form (OwnerWindow), hidden until the edit shows it.
class TTestPopup : public TWinControl {
    FW_CLASS(TTestPopup, TWinControl)
public:
    explicit TTestPopup(TComponent* AOwner) : TWinControl(AOwner) {
        SetVisible(false);
        SetBounds(0, 0, 120, 80);
    }
    HWND OwnerWindow = nullptr;

protected:
    void CreateParams(TCreateParams& Params) override {
        TWinControl::CreateParams(Params);
        Params.Style = WS_POPUP | WS_BORDER;
        Params.WndParent = OwnerWindow;
    }
    void PaintWindow(HDC DC) override {
        RECT r{0, 0, Width(), Height()};
        FillRect(DC, &r, GetSysColorBrush(COLOR_WINDOW));
        TextOutA(DC, 4, 4, "popup", 5);
    }
};
