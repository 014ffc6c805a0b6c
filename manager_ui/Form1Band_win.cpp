// The band's window list: the menu of a desktop's windows that the band asks for, and what
// choosing one of them does.
#include "desktops/Win32WindowSystem_win.h"
#include "desktops/WindowCommands.h"
#include "framework/controls/MenuItem_win.h"
#include "framework/gui/Application_win.h"
#include "manager_ui/Form1_win.h"
#include "manager_ui/MenuItemExtended_win.h"
#include "manager_ui/WindowIcons_win.h"

void TForm1::BindBandMenuMessages() {
    TBImg = Create<TTreeImageList>(this);
    TBImg->SetName("TBImg");
    TBPopupMenu = Create<TTreePopup>(this);
    TBPopupMenu->SetName("TBPopupMenu");
    TBPopupMenu->AutoPopup = false;
    TBPopupMenu->SetImages(TBImg);
    for (UINT n = 0; n < 4; ++n)
        SetMessageHandler(band_messages::kDeskMenu1 + n,
                          TMessageHandler(this, &TForm1::WMDeskMenu));
}

void TForm1::CreateTBPopupMenu(int n) {
    const int desk = n - 1;
    TBPopupMenu->Items()->Clear();
    TBImg->Clear();
    if (desk < 0 || desk > 3)
        return;
    // One pass: each window is asked each question once, for the list and the menu together.
    TWindowQueryCache& system = engine_->Queries();
    TWindowQueryCache::TScope pass(system);
    if (desk == engine_->ActiveDesk)
        engine_->RefreshListWins();
    const std::vector<TWindowHandle> windows =
        TopWindowsOf(engine_->DeskWins[static_cast<std::size_t>(desk)], system);
    if (windows.empty()) {
        auto* item = Create<TMenuItemExtended>(TBPopupMenu);
        item->SetCaption("<There are no windows on this desktop>");
        item->DesktopInd = desk;
        TBPopupMenu->Items()->Add(item);
        return;
    }
    for (const TListedWindow& listed : ListedWindows(windows, system)) {
        auto* item = Create<TMenuItemExtended>(TBPopupMenu);
        item->SetCaption(listed.title);
        item->SetTag(static_cast<std::intptr_t>(listed.window));
        item->DesktopInd = desk;
        item->OnClick = TNotifyEvent(this, &TForm1::TBPopupMenuClick);
        // The index the list gave this icon; -1 (no image) when it had none or took none.
        item->SetImageIndex(AddBorrowedIcon(TBImg, reinterpret_cast<HICON>(listed.icon)));
        TBPopupMenu->Items()->Add(item);
    }
}

void TForm1::WMDeskMenu(TMessage& Message) {
    Message.Result = 0;
    const int desk = DeskOfMessage(Message.Msg, band_messages::kDeskMenu1);
    if (desk < 0)
        return;
    CreateTBPopupMenu(desk + 1);
    POINT at{};
    GetCursorPos(&at);
    SetForegroundWindow(Handle());
    TBPopupMenu->Popup(at.x, at.y);
    // The menu closes properly only once the window has had a message after it.
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

void TForm1::TBPopupMenuClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItemExtended*>(Sender);
    if (item == nullptr)
        return;
    const auto window = static_cast<TWindowHandle>(item->Tag());
    const int desk = item->DesktopInd;
    if (desk == engine_->ActiveDesk) {
        const HWND hwnd = TWin32WindowSystem::ToHwnd(window);
        // Restoring a window that is not minimised would take it out of its maximised state.
        if (IsIconic(hwnd))
            ShowWindow(hwnd, SW_RESTORE);
        SetForegroundWindow(hwnd);
        if (Visible()) {
            // The chosen window's own thread carries out its activation, raise included, when it
            // next takes its posted messages: the manager comes in front once that thread has
            // made the window its active one and raised it above the manager, or the window
            // would rise above the manager afterwards. A message sent there would not tell (sent
            // messages go before posted ones); a program that does not get to it in half a
            // second is not waited for.
            const DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
            const HWND manager = Handle();
            auto raised = [&] {
                GUITHREADINFO info{};
                info.cbSize = sizeof info;
                if (!GetGUIThreadInfo(thread, &info) || info.hwndActive != hwnd)
                    return false;
                for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
                    if (w == hwnd)
                        return true;
                    if (w == manager)
                        return false;
                }
                return false;
            };
            const DWORD start = GetTickCount();
            while (thread != 0 && GetTickCount() - start < 500 && !raised() &&
                   !IsHungAppWindow(hwnd))
                Sleep(5);
            BringApplicationToFront();
        }
        return;
    }
    if (!SwitchRequestAllowed(desk, engine_->ActiveDesk, engine_->NumDesks, engine_->SwitchAllowed))
        return;
    engine_->DeskForegroundWin[static_cast<std::size_t>(desk)] = window;
    engine_->MainProc(desk);
}
