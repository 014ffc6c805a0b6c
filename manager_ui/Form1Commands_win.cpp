// The window commands of the manager window: its actions, the tool bar of the Desktops page with
// its drop-down menus, and their handlers.
#include <windows.h>

#include <shellapi.h>

#include "desktops/WindowCommands.h"
#include "framework/controls/Action.h"
#include "framework/controls/MenuItem_win.h"
#include "framework/controls/Panel_win.h"
#include "framework/controls/Splitter_win.h"
#include "framework/controls/ToolBar_win.h"
#include "framework/controls/TreeView_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Brush_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Pen_win.h"
#include "framework/gui/Application_win.h"
#include "manager_ui/Form1_win.h"

namespace {

const char* const kWebPage = "https://quorvane.example.org/";
const char* const kMailAddress = "quorvane@example.org";

} // namespace

void TForm1::CreateWindowActions() {
    auto action = [&](const std::string& name, const std::string& caption, TNotifyEvent onExecute) {
        auto* a = Create<TAction>(this);
        a->SetName(name);
        a->SetCaption(caption);
        a->SetActionList(ActMan);
        a->OnExecute = onExecute;
        return a;
    };
    RefreshAct = action("RefreshAct", "&Refresh", TNotifyEvent(this, &TForm1::RefreshActExecute));
    RefreshAct->SetHint("Refresh Desktop");
    RefreshAct->SetShortCut(TextToShortCut("Ctrl+R"));
    WebPageAct = action("WebPageAct", "&Web Page", TNotifyEvent(this, &TForm1::WebPageActExecute));
    WebPageAct->SetShortCut(TextToShortCut("Ctrl+W"));
    AboutAct = action("AboutAct", "About Quorvane", TNotifyEvent(this, &TForm1::AboutActExecute));
    // The parents of the submenus: their work is in the submenu items.
    MoveAct = action("MoveAct", "Move To", nullptr);
    CopyAct = action("CopyAct", "Add To", nullptr);
    RemoveAct = action("RemoveAct", "Remove", TNotifyEvent(this, &TForm1::RemoveMenuItemClick));
    CloseWinAct = action("CloseWinAct", "Close Application",
                         TNotifyEvent(this, &TForm1::CloseWinMenuItemClick));
    // Names and captions count from 1 while tags count from 0. For desk 2 this gives "MoveTo3Act"
    // with caption "Desktop 3" and tag 2, and MoveToActExecute reads that tag back as the target
    // desktop index.
    for (int desk = 0; desk < 4; ++desk) {
        const std::string n = std::to_string(desk + 1);
        MoveToAct[desk] = action("MoveTo" + n + "Act", "Desktop " + n,
                                 TNotifyEvent(this, &TForm1::MoveToActExecute));
        MoveToAct[desk]->SetTag(desk);
        CopyToAct[desk] = action("CopyTo" + n + "Act", "Desktop " + n,
                                 TNotifyEvent(this, &TForm1::CopyToActExecute));
        CopyToAct[desk]->SetTag(desk);
    }
    // The third and fourth actions are also kept in their own fields, so code using those fields
    // reaches the same objects as the arrays.
    MoveTo3Act = MoveToAct[2];
    MoveTo4Act = MoveToAct[3];
    CopyTo3Act = CopyToAct[2];
    CopyTo4Act = CopyToAct[3];

    // The drop-down menus of the tool bar: the four desktops and a fifth item for no selection.
    auto dropDown = [&](const std::string& name, const std::array<TAction*, 4>& actions) {
        auto* menu = Create<TTreePopup>(this);
        menu->SetName(name);
        for (TAction* a : actions) {
            auto* item = Create<TMenuItem>(this);
            item->SetAction(a);
            menu->Items()->Add(item);
        }
        // This fifth item, at index 4, is the one MoveToPopupMenuPopup shows when no window is
        // selected. That handler returns early on a menu with fewer than five items, so this order
        // must hold.
        auto* none = Create<TMenuItem>(this);
        none->SetCaption("<Please select an application>");
        menu->Items()->Add(none);
        // Both menus share one popup handler, which works on whichever menu arrives as Sender.
        menu->OnPopup = TNotifyEvent(this, &TForm1::MoveToPopupMenuPopup);
        return menu;
    };
    MoveToPopupMenu = dropDown("MoveToPopupMenu", MoveToAct);
    CopyToPopupMenu = dropDown("CopyToPopupMenu", CopyToAct);
}

// Reads RefreshAct, DeskAct and the two drop-down menus through their fields, so
// CreateWindowActions must have run first, or the buttons get null actions and menus.
void TForm1::CreateToolBar(TWinControl* page) {
    ToolBarImages = TTreeImageList::CreateWithSize<TTreeImageList>(this, 24, 24);
    ToolBarImages->SetName("ToolBarImages");

    ToolBar1 = Create<TToolBar>(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonSize(31, 31);
    ToolBar1->SetImages(ToolBarImages);
    ToolBar1->SetHeight(33);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetParent(page);
    // A line under the tool bar, across the window.
    Splitter2 = Create<TSplitter>(this);
    Splitter2->SetName("Splitter2");
    Splitter2->Movable = false;
    // The one-pixel line is placed at the bar's bottom edge so that top alignment stacks it after
    // the bar rather than above it.
    Splitter2->SetBounds(0, ToolBar1->Top() + ToolBar1->Height(), page->ClientWidth(), 1);
    Splitter2->SetAlign(alTop);
    Splitter2->SetParent(page);
    auto button = [&](const std::string& name, TToolButtonStyle style, int image) {
        auto* b = Create<TToolButton>(this);
        // Separators pass an empty name and stay unnamed.
        if (!name.empty())
            b->SetName(name);
        b->SetStyle(style);
        b->SetImageIndex(image);
        b->SetToolBar(ToolBar1);
        return b;
    };
    // An image index of -1 gives the separator no picture.
    auto separator = [&] { button("", tbsSeparator, -1); };
    TB_Refresh = button("ToolButton1", tbsButton, tiRefresh);
    TB_Refresh->SetAction(RefreshAct);
    // The action's picture is the menus' (MMenuImgList); the bar keeps its own.
    TB_Refresh->SetImageIndex(tiRefresh);
    separator();
    for (int desk = 0; desk < 4; ++desk) {
        // Desk 0 becomes "ToolButton4" and desk 3 "ToolButton7". The check style lets a desktop's
        // button stay down, and each button follows DeskAct[desk].
        DeskButton[desk] =
            button("ToolButton" + std::to_string(desk + 4), tbsCheck, tiDesk1 + desk);
        DeskButton[desk]->SetAction(DeskAct[desk]);
    }
    separator();
    TB_MoveTo = button("TB_MoveTo", tbsDropDown, tiMove);
    TB_MoveTo->SetCaption("Move To");
    TB_MoveTo->SetHint("Move selected application to");
    TB_MoveTo->SetDropdownMenu(MoveToPopupMenu);
    TB_MoveTo->OnClick = TNotifyEvent(this, &TForm1::TB_MoveToClick);
    separator();
    TB_CopyTo = button("TB_CopyTo", tbsDropDown, tiCopy);
    TB_CopyTo->SetHint("Add selected application to");
    TB_CopyTo->SetDropdownMenu(CopyToPopupMenu);
    TB_CopyTo->OnClick = TNotifyEvent(this, &TForm1::TB_CopyToClick);
    TB_Remove = button("TB_Remove", tbsButton, tiRemove);
    TB_Remove->SetHint("Remove selected application from desktop");
    TB_Remove->OnClick = TNotifyEvent(this, &TForm1::TB_RemoveClick);
    TB_CloseApp = button("TB_CloseApp", tbsButton, tiClose);
    TB_CloseApp->SetHint("Close selected application");
    TB_CloseApp->SetVisible(false);
    separator();
    TB_Favor = button("TB_Favor", tbsButton, tiFavor);
    TB_Favor->SetHint("Add selected application to all desktops");
    TB_Favor->OnClick = TNotifyEvent(this, &TForm1::TB_FavorClick);
}

// ---- Handlers ----

void TForm1::RefreshActExecute(TObject*) {
    // Rebuilds the tree, then shows page 0, the only page on which the remove and favour buttons
    // and the drop-down menus act on a selection.
    RefreshTree();
    SetActivePage(0);
}

void TForm1::MoveToActExecute(TObject* Sender) {
    // The tag is the target desktop, 0 to 3. SelDesk is the source, set when a menu was prepared
    // from the selected window. A target equal to the source does nothing.
    const int target = static_cast<int>(static_cast<TComponent*>(Sender)->Tag());
    if (target != SelDesk)
        engine_->MoveAppWin(SelDesk, target);
}

void TForm1::CopyToActExecute(TObject* Sender) {
    const int target = static_cast<int>(static_cast<TComponent*>(Sender)->Tag());
    if (target != SelDesk)
        engine_->CopyAppWin(SelDesk, target);
}

// Runs just before either drop-down menu opens. Off page 0, or with no window row selected, all
// four desktop items hide and only the fifth shows. Otherwise SelDesk becomes the window's desktop
// and the items follow TargetItemsVisible.
void TForm1::MoveToPopupMenuPopup(TObject* Sender) {
    auto* menu = dynamic_cast<TPopupMenu*>(Sender);
    if (menu == nullptr || menu->Items()->Count() < 5)
        return;
    TWindowHandle window = 0;
    int desk = 0;
    const bool selected = activePage_ == 0 && SelectedWindowNode(window, desk);
    // Value-initialised to all false, so with no selection every desktop item hides.
    std::array<bool, 4> visible{};
    if (selected) {
        SelDesk = desk;
        visible = TargetItemsVisible(engine_->NumDesks, desk);
    }
    for (int d = 0; d < 4; ++d)
        menu->Items()->Items(d)->SetVisible(visible[static_cast<std::size_t>(d)]);
    menu->Items()->Items(4)->SetVisible(!selected);
}

void TForm1::TB_MoveToClick(TObject*) {
    // A click on the button's main part opens the same drop-down menu as its arrow.
    TB_MoveTo->CheckMenuDropdown();
}

void TForm1::TB_CopyToClick(TObject*) {
    TB_CopyTo->CheckMenuDropdown();
}

// Acts only on a window row of page 0. The tree is rebuilt only when RemoveFromDesktop returns
// true.
void TForm1::TB_RemoveClick(TObject*) {
    TWindowHandle window = 0;
    int desk = 0;
    if (activePage_ != 0 || !SelectedWindowNode(window, desk))
        return;
    SelDesk = desk;
    if (RemoveFromDesktop(*engine_, desk, window))
        RefreshTree();
}

// Unlike removal, the tree is rebuilt and the application brought forward whatever
// AddToAllDesktops does.
void TForm1::TB_FavorClick(TObject*) {
    TWindowHandle window = 0;
    int desk = 0;
    if (activePage_ != 0 || !SelectedWindowNode(window, desk))
        return;
    SelDesk = desk;
    AddToAllDesktops(*engine_, desk, window);
    RefreshTree();
    BringApplicationToFront();
}

void TForm1::WebPageActExecute(TObject*) {
    OpenLink(kWebPage);
}

void TForm1::OpenLink(const std::string& Target) {
    ShellOpen(Target, SW_SHOWNORMAL);
}

// The "open" verb lets the shell choose the handler for the target, a browser for a web address or
// the mail program for a mailto: link. The return value is ignored.
void TForm1::ShellOpen(const std::string& Target, int ShowCommand) {
    ShellExecuteA(Application->Handle(), "open", Target.c_str(), nullptr, nullptr, ShowCommand);
}

// The mailto: prefix makes the shell start a mail message rather than a page.
void TForm1::TkLinkLabel2Click(TObject*) {
    OpenLink(std::string("mailto:") + kMailAddress);
}

void TForm1::TkLinkLabel3Click(TObject*) {
    OpenLink(kWebPage);
}

// The About action reuses the menu item's handler, passing the form as Sender.
void TForm1::AboutActExecute(TObject*) {
    About1Click(this);
}
