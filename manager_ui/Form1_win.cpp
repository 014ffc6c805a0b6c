/*
 * Builds the manager window in code and serves as the desktop engine's view of it. The constructor
 * sets the window's own properties; CreateComponents then builds the actions, the notification
 * menu, the image lists, the tray icon, the help router, the status bar, the side bar with its
 * four pages, and the menu bar, in an order where each step finds what it uses already made.
 * Desktops are indexed 0 to 3 throughout, and DeskAct, TI_Desktop and the desktop tree nodes are
 * kept in step by the engine's callbacks. Pages are chosen by index through SetActivePage, from
 * the side bar, the notification menu or the tray icon.
 */
#include "manager_ui/Form1_win.h"

#include <algorithm>

#include "components/helprouter/HelpRouter_win.h"
#include "components/trayicon/TrayIcon_win.h"
#include "controls/TkComCtrls_win.h"
#include "controls/TkFileEdit_win.h"
#include "controls/TkLinkLabel_win.h"
#include "controls/TkNavBar_win.h"
#include "desktops/Win32WindowSystem_win.h"
#include "framework/actionbars/ActionMainMenuBar_win.h"
#include "framework/actionbars/ActionManager.h"
#include "framework/controls/Action.h"
#include "framework/controls/Bevel_win.h"
#include "framework/controls/Button_win.h"
#include "framework/controls/CheckBox_win.h"
#include "framework/controls/ComboBox_win.h"
#include "framework/controls/GroupBox_win.h"
#include "framework/controls/HotKey_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/controls/Label_win.h"
#include "framework/controls/MenuItem_win.h"
#include "framework/controls/Panel_win.h"
#include "framework/controls/PopupMenu_win.h"
#include "framework/controls/RadioGroup_win.h"
#include "framework/controls/Splitter_win.h"
#include "framework/controls/StaticText_win.h"
#include "framework/controls/StatusBar_win.h"
#include "framework/controls/ToolBar_win.h"
#include "framework/controls/TreeView_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Icon_win.h"
#include "framework/gui/Application_win.h"
#include "manager_ui/ProgramIcons_win.h"
#include "raster/Image32_win.h"

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
TForm1* Form1 = nullptr;

namespace {

// The control is owned by the parent's owner, so the form frees it, or by the parent itself when
// the parent has no owner. The bounds are set before the parent is attached.
template <class T> T* Place(TWinControl* parent, int x, int y, int w, int h) {
    T* c = Create<T>(parent->Owner() != nullptr ? parent->Owner() : parent);
    c->SetBounds(x, y, w, h);
    c->SetParent(parent);
    return c;
}

// The item is owned by the menu's owner. The line() helper in CreateTrayMenu passes "-" with no
// handler to get the separators between groups.
TMenuItem* AddItem(TPopupMenu* menu, const std::string& caption, TNotifyEvent onClick) {
    auto* item = Create<TMenuItem>(menu->Owner());
    item->SetCaption(caption);
    item->OnClick = onClick;
    menu->Items()->Add(item);
    return item;
}

// Indexed by page number, 0 to 3, as SetActivePage takes it: the names label the side bar's
// buttons and the captions label the sheets, so index 2 reads "Wallpapers" on the button and
// "Wallpaper" on the sheet.
const char* const kPageNames[4] = {"Desktops", "Settings", "Wallpapers", "About"};
const char* const kPageCaptions[4] = {"Desktops", "Settings", "Wallpaper", "About"};
// The sheets keep the names they were first given, whatever their order in the control.
const char* const kSheetNames[4] = {"TabSheet2", "TabSheet5", "TabSheet1", "TabSheet3"};

}  // namespace

// A stored band handle is kept only while it still names a live window of the band's class. A
// handle that is stale, or reused by another window, gives 0.
TWindowHandle ValidBandHandle(TWindowHandle handle) {
    if (handle == 0)
        return 0;
    // A class name longer than the 64-byte buffer is cut short, so it cannot match the band's
    // class.
    HWND window = TWin32WindowSystem::ToHwnd(handle);
    char name[64] = {};
    if (!IsWindow(window) || GetClassNameA(window, name, sizeof name) == 0)
        return 0;
    return lstrcmpA(name, kBandWindowClass) == 0 ? handle : 0;
}

// engine_ receives *windowSystem_ and this form as its view, so windowSystem_ must already be
// constructed when engine_ is.
TForm1::TForm1(TComponent* AOwner)
    : TForm(AOwner), windowSystem_(std::make_unique<TWin32WindowSystem>()),
      engine_(std::make_unique<TDesktopEngine>(*windowSystem_, *this)) {
    Form1 = this;
    SetName("Form1");
    SetCaption("Quorvane");
    SetBorderWidth(1);
    SetClientSize(585, 424);
    TSizeConstraints limits = Constraints();
    limits.MinWidth = 595;
    limits.MinHeight = 460;
    SetConstraints(limits);
    Position = poScreenCenter;
    Scaled = false;
    // The window starts hidden and may never be opened in a session: its controls get their
    // windows when it is first shown.
    ControlWindowsWaitUntilShown = true;
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    // Every control with a hint shows it: the controls follow the form's choice.
    SetShowHint(true);
    // OnDestroy runs the same handler as the Exit action and the notification menu's Exit, so
    // closing by destruction goes through the one exit path.
    OnCreate = TNotifyEvent(this, &TForm1::FormCreate);
    OnDestroy = TNotifyEvent(this, &TForm1::Exit1Click);
}

// The application's end-session handler is cleared only if it is still this form's, so a handler
// installed by something else is left alone.
TForm1::~TForm1() {
    // The application outlives this window and may still see the session end.
    if (Application != nullptr &&
        Application->OnEndSession == TNotifyEvent(this, &TForm1::EndSession))
        Application->OnEndSession = nullptr;
    // The wallpaper code wraps this pointer without taking its own reference, so this Release
    // gives up the form's single reference.
    if (shellActiveDesktop_ != nullptr)
        shellActiveDesktop_->Release();
    if (Form1 == this)
        Form1 = nullptr;
}

// The order matters: PopupMenu1 and ImageList1 must exist before CreateTray, which attaches the
// menu and reads the list's width. CreateActions must run before CreateMenuBar, which places
// DeskAct and ExitAct. CreatePages builds TreeView1 before SetUpTree.
void TForm1::CreateComponents() {
    LoadProgramIcon(Icon(), "MAINICON");
    CreateActions();
    CreateWindowActions();
    CreateTrayMenu();
    CreateTreeMenus();
    // The desktops' icons, read at the first switch (LoadDeskIcons).
    ImageList1 = Create<TImageList>(this);
    ImageList1->SetName("ImageList1");
    CreateTray();
    CreateHelp();
    StatusBar1 = Create<TStatusBar>(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetSimplePanel(true);
    // The first status text names desktop 0, matching DeskAct[0] being checked.
    StatusBar1->SetSimpleText(TDesktopEngine::ActiveDesktopStatus(0));
    StatusBar1->SetParent(this);
    CreatePages();
    SetUpTree();
    CreateMenuBar();
    BindMessages();
    BindBandMenuMessages();
}

// Each desktop action carries its 0-based index in Tag, which DeskActExecute reads. For desk 2
// this gives the name "Desk3Act", the caption "Desktop &3", the shortcut Alt+3 and tag 2.
void TForm1::CreateActions() {
    ActMan = Create<TActionManager>(this);
    ActMan->SetName("ActMan");
    auto action = [&](const std::string& name, const std::string& caption) {
        auto* a = Create<TAction>(this);
        a->SetName(name);
        a->SetCaption(caption);
        a->SetActionList(ActMan);
        return a;
    };
    for (int desk = 0; desk < 4; ++desk) {
        const std::string n = std::to_string(desk + 1);
        DeskAct[desk] = action("Desk" + n + "Act", "Desktop &" + n);
        DeskAct[desk]->SetHint("Desktop " + n);
        DeskAct[desk]->SetTag(desk);
        DeskAct[desk]->SetShortCut(TextToShortCut("Alt+" + n));
        DeskAct[desk]->OnExecute = TNotifyEvent(this, &TForm1::DeskActExecute);
    }
    // Desktop 0 starts checked, as does TI_Desktop[0], so the two menus agree before the engine's
    // first SetDeskChecked.
    DeskAct[0]->SetChecked(true);
    ExitAct = action("ExitAct", "&Exit");
    ExitAct->OnExecute = TNotifyEvent(this, &TForm1::Exit1Click);
}

// The desktop items share DeskActExecute with the actions, and their tags are also 0-based, so
// both routes switch to the same desktop.
void TForm1::CreateTrayMenu() {
    PopupMenu1 = Create<TPopupMenu>(this);
    PopupMenu1->SetName("PopupMenu1");
    auto line = [&] { AddItem(PopupMenu1, "-", nullptr); };
    Desktops1 = AddItem(PopupMenu1, "Desktops", TNotifyEvent(this, &TForm1::Desktops1Click));
    Preferences1 = AddItem(PopupMenu1, "Settings", TNotifyEvent(this, &TForm1::Preferences1Click));
    Wallpapers1 = AddItem(PopupMenu1, "Wallpapers", TNotifyEvent(this, &TForm1::Wallpapers1Click));
    line();
    for (int desk = 0; desk < 4; ++desk) {
        TI_Desktop[desk] = AddItem(PopupMenu1, "Desktop " + std::to_string(desk + 1),
                                   TNotifyEvent(this, &TForm1::DeskActExecute));
        TI_Desktop[desk]->SetName("TI_Desktop" + std::to_string(desk + 1));
        TI_Desktop[desk]->SetTag(desk);
    }
    TI_Desktop[0]->SetChecked(true);
    line();
    DeskbandMenu =
        AddItem(PopupMenu1, "Quorvane Deskband", TNotifyEvent(this, &TForm1::DeskbandMenuClick));
    line();
    Help1 = AddItem(PopupMenu1, "Help", TNotifyEvent(this, &TForm1::Help1Click));
    About1 = AddItem(PopupMenu1, "About Quorvane", TNotifyEvent(this, &TForm1::About1Click));
    line();
    Exit1 = AddItem(PopupMenu1, "Exit", TNotifyEvent(this, &TForm1::Exit1Click));
    Exit1->SetName("Exit1");
}

// Help is HTML Help; with ValidateID off, topic ids are not checked before they are shown.
void TForm1::CreateHelp() {
    HelpRouter1 = Create<THelpRouter>(this);
    HelpRouter1->SetName("HelpRouter1");
    HelpRouter1->HelpType = htHTMLhelp;
    HelpRouter1->Helpfile = "quorvane.chm";
    HelpRouter1->CHMPopupTopics = "CSHelp.txt";
    HelpRouter1->ValidateID = false;
}

void TForm1::Help1Click(TObject*) {
    HelpRouter1->ShowHelpContents();
}

namespace {

// The menu bar's colours: its style's, with the item under the pointer and the bar's free width
// in the bar's own cream, and the item whose menu is open in the system's button face.
const TActionBarColorMap& MenuBarColors(const TActionBarStyle& Style) {
    // The map is a function-local static: it is built from the style passed on the first call
    // only, and every later call returns that same map whatever style it receives.
    static const TActionBarColorMap colors = [&] {
        TActionBarColorMap map = Style.ColorMap();
        map.HighlightColor = static_cast<TColor>(15660791);
        map.UnusedColor = static_cast<TColor>(15660791);
        map.BtnSelectedColor = clBtnFace;
        return map;
    }();
    return colors;
}

} // namespace

void TForm1::CreateMenuBar() {
    // The indexes given to the actions, 0 to 4, are positions in this 16x16 list. HelpContents1
    // takes index 0.
    MMenuImgList = TCustomImageList::CreateWithSize<TImageList>(this, 16, 16);
    MMenuImgList->SetName("MMenuImgList");
    ActMan->Images = MMenuImgList;
    RefreshAct->SetImageIndex(2);
    ExitAct->SetImageIndex(3);
    WebPageAct->SetImageIndex(1);
    AboutAct->SetImageIndex(4);

    // The framework's help-contents action, stored disabled: F1 and Help > Contents stay dead,
    // and the notification menu's Help is the way to the help.
    HelpContents1 = Create<TAction>(this);
    HelpContents1->SetName("HelpContents1");
    HelpContents1->SetCaption("&Contents");
    HelpContents1->SetHint("Help Contents");
    HelpContents1->SetShortCut(TextToShortCut("F1"));
    HelpContents1->SetImageIndex(0);
    // Disabled, so its F1 shortcut does nothing.
    HelpContents1->SetEnabled(false);
    HelpContents1->SetActionList(ActMan);

    ActionMainMenuBar1 = Create<TActionMainMenuBar>(this);
    ActionMainMenuBar1->SetName("ActionMainMenuBar1");
    TActionBarItem* bar = ActMan->AddActionBar(ActionMainMenuBar1);
    ActionMainMenuBar1->SetColorMap(&MenuBarColors(*ActionMainMenuBar1->Style()));
    // A nullptr entry becomes a "-" separator. The final ActionMainMenuBar1Popup call copies each
    // action's caption, shortcut and image into its item once, when the bar is built.
    auto menu = [&](const std::string& caption, std::initializer_list<TAction*> actions) {
        TActionClientItem* top = bar->Add();
        top->SetCaption(caption);
        for (TAction* action : actions) {
            TActionClientItem* item = top->Add();
            if (action == nullptr) {
                item->SetCaption("-");
                continue;
            }
            item->SetAction(action);
        }
        ActionMainMenuBar1Popup(top);
    };
    menu("Desktop",
         {RefreshAct, nullptr, DeskAct[0], DeskAct[1], DeskAct[2], DeskAct[3], nullptr, ExitAct});
    AboutAct->SetCaption("&About Quorvane");
    menu("Help", {HelpContents1, WebPageAct, nullptr, AboutAct});
    // After construction the same copy runs each time a menu opens, so shortcuts changed in the
    // meantime are shown.
    ActionMainMenuBar1->OnPopup = TActionClientEvent(this, &TForm1::ActionMainMenuBar1Popup);
    // The bar joins the window when it is first shown (BeforeFirstShow).
}

// Separators and any item without a TCustomAction are skipped.
void TForm1::ActionMainMenuBar1Popup(TActionClientItem* Client) {
    // The items show their actions as they are now (the hot-key scheme changes the desktops'
    // shortcuts).
    for (int i = 0; i < Client->Count(); ++i) {
        TActionClientItem* item = Client->Items(i);
        auto* action = dynamic_cast<TCustomAction*>(item->Action());
        if (action == nullptr)
            continue;
        item->SetCaption(action->Caption());
        item->SetShortCut(action->ShortCut());
        item->SetImageIndex(action->ImageIndex());
    }
}

// Button i carries image i and a handler that calls SetActivePage(i), so the button order must
// follow kPageNames. A page-button height of 0 leaves only the buttons visible.
void TForm1::CreateSideBar() {
    TBLargeImageList = TCustomImageList::CreateWithSize<TImageList>(this, 48, 48);
    TBLargeImageList->SetName("TBLargeImageList");
    TkNavBar1 = Create<TTkNavBar>(this);
    TkNavBar1->SetName("TkNavBar1");
    TkNavBar1->SetAlign(alLeft);
    TkNavBar1->SetWidth(122);
    TSizeConstraints limits = TkNavBar1->Constraints();
    limits.MinWidth = 122;
    TkNavBar1->SetConstraints(limits);
    TkNavBar1->SetPageButtonHeight(0);
    TkNavBar1->SetLargeImages(TBLargeImageList);
    TTkNavBarPage* page = TkNavBar1->Pages()->Add();
    const TNotifyEvent clicks[4] = {TNotifyEvent(this, &TForm1::TkNavBar1Pages0Buttons0Click),
                                    TNotifyEvent(this, &TForm1::TkNavBar1Pages0Buttons1Click),
                                    TNotifyEvent(this, &TForm1::TkNavBar1Pages0Buttons2Click),
                                    TNotifyEvent(this, &TForm1::TkNavBar1Pages0Buttons3Click)};
    for (int i = 0; i < 4; ++i) {
        TTkNavBarButton* button = page->Buttons()->Add();
        button->SetCaption(kPageNames[i]);
        button->SetImageIndex(i);
        button->OnClick = clicks[i];
    }
    TkNavBar1->SetParent(this);
    Splitter1 = Create<TSplitter>(this);
    Splitter1->SetName("Splitter1");
    Splitter1->SetAlign(alLeft);
    Splitter1->SetWidth(4);
    // The splitter starts just right of the bar, so alLeft alignment places it after the bar
    // rather than before.
    Splitter1->SetLeft(TkNavBar1->Left() + TkNavBar1->Width());
    Splitter1->SetParent(this);
}

// Needs PopupMenu1 and ImageList1, both built earlier in CreateComponents.
void TForm1::CreateTray() {
    QxTrayIcon1 = Create<TQxTrayIcon>(this);
    QxTrayIcon1->SetName("QxTrayIcon1");
    QxTrayIcon1->SetHint(TDesktopEngine::DesktopHint(0));
    // Its stored icon, desktop 1's, at the size the desktops' list holds.
    LoadProgramIcon(QxTrayIcon1->Icon(), "DESK1", ImageList1->Width());
    QxTrayIcon1->SetPopupMenu(PopupMenu1);
    QxTrayIcon1->OnClick = TMouseEvent(this, &TForm1::TrayIconClick);
}

// The sheets are created in page order, so a sheet's index in PageControl1 is the page number
// SetActivePage uses. Their tabs are hidden because the side bar and the menus choose the page.
void TForm1::CreatePages() {
    CreateSideBar();
    PageControl1 = Create<TTkPageControl>(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetAlign(alClient);
    PageControl1->SetTabStop(false);
    PageControl1->SetParent(this);
    for (int page = 0; page < 4; ++page) {
        Pages[page] = Create<TTabSheet>(this);
        Pages[page]->SetName(kSheetNames[page]);
        Pages[page]->SetText(kPageCaptions[page]);
        Pages[page]->SetPageControl(PageControl1);
    }
    PageControl1->SetHideAllTabs(true);
    PageControl1->SetClientBorderWidth(0);
    PageControl1->SetActivePageIndex(0);
    TreeView1 = Create<TTreeView>(this);
    TreeView1->SetName("TreeView1");
    TreeView1->SetAlign(alClient);
    TreeView1->SetReadOnly(true);
    TreeView1->SetHideSelection(false);
    TreeView1->RightClickSelect = true;
    TreeView1->SetParent(Pages[0]);
    TTreeNode* root = TreeView1->Items()->AddChild(nullptr, "Desktops");
    for (int desk = 1; desk <= 4; ++desk) {
        // The desktop nodes take image, selected and state index 1 to 4, equal to their desktop
        // number.
        TTreeNode* node = TreeView1->Items()->AddChild(root, DeskNodeCaption(0, desk));
        node->SetImageIndex(desk);
        node->SetSelectedIndex(desk);
        node->SetStateIndex(desk);
    }
    CreateSettingsPage(Pages[1]);
    // The wallpaper page's pair goes through locals and is then stored in BtnOKWP and BtnCancelWP.
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    CreateWallpaperPage(Pages[2]);
    CreateButtonPair(Pages[2], ok, cancel);
    BtnOKWP = ok;
    BtnOKWP->SetName("BtnOKWP");
    BtnCancelWP = cancel;
    BtnCancelWP->SetName("BtnCancelWP");
    CreateAboutPage(Pages[3]);
}

// Both pages share BtnOKClick and BtnCancelClick. OK starts disabled and is enabled only by a
// change.
void TForm1::CreateButtonPair(TWinControl* page, TButton*& ok, TButton*& cancel) {
    ok = Place<TButton>(page, 262, 282, 75, 25);
    ok->SetCaption("OK");
    ok->SetEnabled(false);
    ok->OnClick = TNotifyEvent(this, &TForm1::BtnOKClick);
    cancel = Place<TButton>(page, 350, 282, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->OnClick = TNotifyEvent(this, &TForm1::BtnCancelClick);
}

void TForm1::CreateSettingsPage(TWinControl* page) {
    page->SetBorderWidth(10);
    auto* general = Place<TGroupBox>(page, 10, 10, 437, 85);
    general->SetCaption(" General Settings ");
    Place<TLabel>(general, 20, 24, 120, 13)->SetCaption("Number of desktops:");
    // The items name 2, 3 and 4 desktops, so an item's index is two less than the count it names.
    CB_NumDesks = Place<TComboBox>(general, 142, 22, 99, 21);
    CB_NumDesks->SetName("CB_NumDesks");
    for (const char* item : {"2 Desktops", "3 Desktops", "4 Desktops"})
        CB_NumDesks->Items()->Add(item);
    CB_NumDesks->OnChange = TNotifyEvent(this, &TForm1::PrefsChanged);
    StartWithWin = Place<TCheckBox>(general, 19, 56, 200, 17);
    StartWithWin->SetName("StartWithWin");
    StartWithWin->SetCaption("Run on Windows Startup");
    StartWithWin->OnClick = TNotifyEvent(this, &TForm1::PrefsChanged);

    auto* keys = Place<TGroupBox>(page, 10, 105, 437, 80);
    keys->SetCaption(" Hot Keys ");
    Place<TLabel>(keys, 20, 25, 138, 13)->SetCaption("Desktop switch hotkeys:");
    Combo_SwitchKey = Place<TComboBox>(keys, 161, 23, 160, 21);
    Combo_SwitchKey->SetName("Combo_SwitchKey");
    for (const auto& item : SwitchSchemeItems())
        Combo_SwitchKey->Items()->Add(item);
    Combo_SwitchKey->OnChange = TNotifyEvent(this, &TForm1::PrefsChanged);
    Place<TLabel>(keys, 20, 52, 138, 13)->SetCaption("Show/Hide Quorvane:");
    ShowHideKey = Place<THotKey>(keys, 161, 50, 121, 19);
    ShowHideKey->SetName("ShowHideKey");
    ShowHideKey->OnChange = TNotifyEvent(this, &TForm1::PrefsChanged);

    RightClickAct = Place<TRadioGroup>(page, 10, 195, 437, 73);
    RightClickAct->SetName("RightClickAct");
    RightClickAct->SetCaption(" Right-click action for taskbar icon ");
    RightClickAct->Items()->Add("Open window to manage desktops");
    RightClickAct->Items()->Add("Show popup menu");
    RightClickAct->OnClick = TNotifyEvent(this, &TForm1::RightClickActClick);

    CreateButtonPair(page, BtnOK, BtnCancel);
    BtnOK->SetName("BtnOK");
    BtnCancel->SetName("BtnCancel");
}

// Preview n sits at x = 14 + 104n: 14, 118, 222 and 326. Its bevel is 3 pixels larger on every
// side, 102x78 around 96x72. Preview tags are 1-based (n + 1), and WPPreviewClick passes the tag
// on unchanged.
void TForm1::CreateWallpaperPage(TWinControl* page) {
    page->SetBorderWidth(10);
    auto* box = Place<TGroupBox>(page, 10, 10, 437, 262);
    box->SetCaption(" Wallpapers ");
    for (int n = 0; n < 4; ++n) {
        const int x = 14 + n * 104;
        WPBevel[n] = Place<TBevel>(box, x - 3, 19, 102, 78);
        WPBevel[n]->SetName("Bevel" + std::to_string(n + 1));
        WPBevel[n]->SetStyle(n == 0 ? bsLowered : bsRaised);
        WPPreview[n] = Place<TImage32>(box, x, 22, 96, 72);
        WPPreview[n]->SetName("WP" + std::to_string(n + 1) + "Preview");
        WPPreview[n]->SetTag(n + 1);
        WPPreview[n]->SetScaleMode(smStretch);
        WPPreview[n]->SetBitmapAlign(baTopLeft);
        // Nearest resampling, matching the nearest stretch the wallpaper code uses when it reduces
        // a picture to the preview's size.
        WPPreview[n]->Bitmap()->SetResamplerClassName("TNearestResampler");
        WPPreview[n]->SetParentColor(false);
        WPPreview[n]->SetColor(clBackground);
        WPPreview[n]->OnClick = TNotifyEvent(this, &TForm1::WPPreviewClick);
        auto* label = Place<TLabel>(box, x, 102, 96, 13);
        label->SetCaption("Desktop " + std::to_string(n + 1));
        label->SetAlignment(taCenter);
    }
    auto* help = Place<TLabel>(box, 14, 130, 190, 70);
    help->SetCaption(
        "Select a desktop, and\r\nclick 'Browse' button\r\nto search for image file\r\n"
        "you would like to use\r\nas its background.");
    Place<TLabel>(box, 230, 133, 50, 13)->SetCaption("Position:");
    WPType = Place<TComboBox>(box, 290, 130, 120, 21);
    WPType->SetName("WPType");
    for (const char* item : {"Center", "Tile", "Stretch"})
        WPType->Items()->Add(item);
    // Index 2 is "Stretch", the style shown before any desktop's settings are loaded.
    WPType->SetItemIndex(2);
    WPType->OnChange = TNotifyEvent(this, &TForm1::SelectWPStyle);
    BrowseWP = Place<TButton>(box, 230, 165, 75, 25);
    BrowseWP->SetName("BrowseWP");
    BrowseWP->SetCaption("Browse");
    BrowseWP->OnClick = TNotifyEvent(this, &TForm1::BrowseWPClick);
    BgWP = Place<TCheckBox>(box, 230, 202, 17, 17);
    BgWP->SetName("BgWP");
    BgWP->OnClick = TNotifyEvent(this, &TForm1::BgWPClick);
    Place<TLabel>(box, 250, 204, 120, 13)->SetCaption("None background.");
    // The file edit is never shown: BrowseWPClick clears its name and runs its button action to
    // open the dialog. A picked file arrives through OnChange in SelectWPFile, and OnAfterDialog
    // returns the window to page 2.
    WPFileSelect = Create<TTkFilenameEdit>(this);
    WPFileSelect->SetName("WPFileSelect");
    WPFileSelect->AddQuotes = false;
    WPFileSelect->SetDialogKind(dkOpenPicture);
    WPFileSelect->SetFilter("Pictures|*.bmp;*.gif;*.jpg");
    WPFileSelect->SetDialogOptions(
        {ofHideReadOnly, ofFileMustExist, ofNoNetworkButton, ofDontAddToRecent});
    WPFileSelect->SetDirectInput(false);
    WPFileSelect->SetButtonWidth(25);
    WPFileSelect->SetTabStop(false);
    WPFileSelect->SetVisible(false);
    WPFileSelect->SetBounds(14, 228, 200, 21);
    WPFileSelect->OnAfterDialog = TExecOpenDialogEvent(this, &TForm1::WPFileSelectAfterDialog);
    WPFileSelect->OnChange = TNotifyEvent(this, &TForm1::SelectWPFile);
    WPFileSelect->SetParent(box);
}

void TForm1::CreateAboutPage(TWinControl* page) {
    auto* panel = Place<TPanel>(page, 60, 90, 340, 150);
    AboutPanel = panel;
    panel->SetName("AboutPanel");
    panel->SetBevelOuter(bvNone);
    auto* title = Place<TStaticText>(panel, 0, 20, 340, 24);
    title->SetCaption("Quorvane 1.5");
    title->SetAlignment(taCenter);
    title->Font()->SetSize(14);
    auto* subtitle = Place<TStaticText>(panel, 0, 50, 340, 18);
    subtitle->SetCaption("Virtual Desktop Manager");
    subtitle->SetAlignment(taCenter);
    auto link = [&](const char* name, int top, const std::string& text, TNotifyEvent onClick) {
        auto* label = Create<TTkLinkLabel>(this);
        label->SetName(name);
        label->SetBounds(110, top, 120, 17);
        label->SetParent(panel);
        label->SetCaption("<LINK>" + text + "</LINK>");
        label->OnClick = onClick;
        return label;
    };
    TkLinkLabel2 = link("TkLinkLabel2", 90, "quorvane@example.org",
                        TNotifyEvent(this, &TForm1::TkLinkLabel2Click));
    TkLinkLabel3 = link("TkLinkLabel3", 112, "quorvane.example.org",
                        TNotifyEvent(this, &TForm1::TkLinkLabel3Click));
    // AboutPageResize runs once here as well, because no resize may come before the page is first
    // shown.
    page->OnResize = TNotifyEvent(this, &TForm1::AboutPageResize);
    AboutPageResize(page);
}

// Centres the panel in the page. For a page 460 wide and the 340-wide panel, left = 60. For a page
// 300 wide, (300 - 340) / 2 = -20, which is clamped to 0.
void TForm1::AboutPageResize(TObject* Sender) {
    auto* page = static_cast<TWinControl*>(Sender);
    if (AboutPanel == nullptr)
        return;
    // A page smaller than the panel keeps the panel's top left corner in view.
    const int left = std::max(0, (page->ClientWidth() - AboutPanel->Width()) / 2);
    const int top = std::max(0, (page->ClientHeight() - AboutPanel->Height()) / 2);
    AboutPanel->SetBounds(left, top, AboutPanel->Width(), AboutPanel->Height());
}

// ---- The desktop engine's view ----

TWindowHandle TForm1::ManagerWindow() {
    // Gives 0 until the window has a handle, so the engine asking for it does not create the
    // window early; its windows wait until it is first shown.
    return HandleAllocated() ? TWin32WindowSystem::FromHwnd(Handle()) : 0;
}

TWindowHandle TForm1::ApplicationWindow() {
    return TWin32WindowSystem::FromHwnd(Application->Handle());
}

// Keeps the menu bar's action and the notification menu's item in step. Any index outside 0 to 3
// is ignored.
void TForm1::SetDeskChecked(int desk, bool checked) {
    if (desk < 0 || desk > 3)
        return;
    DeskAct[desk]->SetChecked(checked);
    TI_Desktop[desk]->SetChecked(checked);
}

void TForm1::SetTrayHint(const std::string& text) {
    QxTrayIcon1->SetHint(text);
}

void TForm1::SetStatusText(const std::string& text) {
    StatusBar1->SetSimpleText(text);
}

// The desktop icons are read on first use. An index the list does not hold leaves the tray icon
// unchanged.
void TForm1::SetTrayIcon(int desk) {
    LoadDeskIcons();
    if (desk >= 0 && desk < ImageList1->Count())
        ImageList1->GetIcon(desk, QxTrayIcon1->Icon());
}

// The band's messages are consecutive from kActiveDesk1, so desk 2 posts kActiveDesk1 + 2.
void TForm1::PostActiveDesk(int desk) {
    if (desk >= 0 && desk < 4)
        PostToBand(band_messages::kActiveDesk1 + static_cast<UINT>(desk), 0);
}

bool TForm1::IsManagerVisible() {
    return Visible();
}

void TForm1::BringApplicationToFront() {
    Application->BringToFront();
}

// The root is level 0 and the desktops are level 1, so only a level-2 node under a desktop holds a
// window. Its handle is stored in the node's Data pointer.
TWindowHandle TForm1::SelectedWindow() {
    TTreeNode* node = TreeView1->Selected();
    if (node == nullptr || node->Level() != 2)
        return 0;
    return static_cast<TWindowHandle>(reinterpret_cast<std::uintptr_t>(node->Data));
}

TTreeNode* TForm1::RootNode() {
    return TreeView1->Items()->Count() > 0 ? TreeView1->Items()->Item(0) : nullptr;
}

// ---- The desktop count ----

void TForm1::SetCopyMoveVisible(int desk, bool visible) {
    // Only the third and fourth desktops (indexes 2 and 3) have copy and move actions switched
    // here; any other index changes nothing.
    if (desk == 2) {
        CopyTo3Act->SetVisible(visible);
        MoveTo3Act->SetVisible(visible);
    } else if (desk == 3) {
        CopyTo4Act->SetVisible(visible);
        MoveTo4Act->SetVisible(visible);
    }
}

// A desktop beyond the current count is both disabled and hidden, so its shortcut cannot fire
// while it is out of sight.
void TForm1::SetDeskActionAvailable(int desk, bool available) {
    if (desk < 0 || desk > 3)
        return;
    DeskAct[desk]->SetEnabled(available);
    DeskAct[desk]->SetVisible(available);
}

void TForm1::SetTrayItemVisible(int desk, bool visible) {
    if (desk >= 0 && desk < 4)
        TI_Desktop[desk]->SetVisible(visible);
}

// k is the 0-based index of the desktop being added, and only 2 or 3 are accepted. For k = 2 the
// node reads "Desktop 3 (" followed by its switch hot key and ")", and it uses image 3.
void TForm1::AddDeskNode(int k) {
    TTreeNode* root = RootNode();
    if (root == nullptr || (k != 2 && k != 3))
        return;
    const int desk = k + 1;
    TTreeNode* node = TreeView1->Items()->AddChild(
        root, "Desktop " + std::to_string(desk) + " (" + getDeskHotKeyStr(settings_.SwitchHotKey, desk) + ")");
    node->SetImageIndex(desk);
    node->SetSelectedIndex(desk);
    node->SetStateIndex(desk);
}

// i is the child's position under the root. An index past the children is ignored.
void TForm1::DeleteDeskNode(int i) {
    TTreeNode* root = RootNode();
    if (root != nullptr && i >= 0 && i < root->Count())
        root->Item(i)->Delete();
}

void TForm1::MainProc(int desk) {
    engine_->MainProc(desk);
}

void TForm1::MoveAllWins(int from, int to) {
    engine_->MoveAllWins(from, to);
}

int TForm1::ActiveDesk() {
    return engine_->ActiveDesk;
}

void TForm1::ChangeDesktopNum(int oldCount, int newCount) {
    ::ChangeDesktopNum(*this, oldCount, newCount);
}

// ---- Pages ----

void TForm1::SetActivePage(int page) {
    // Out-of-range pages are ignored. activePage_ records the chosen page alongside the control's
    // own index.
    if (page < 0 || page > 3)
        return;
    activePage_ = page;
    PageControl1->SetActivePageIndex(page);
}

// Shows the window, restores the settings controls, turns to the page, rebuilds the tree and then
// brings the application forward.
void TForm1::ShowOnPage(int page) {
    Show();
    RestoreSettings();
    SetActivePage(page);
    RefreshTree();
    BringApplicationToFront();
}

void TForm1::TkNavBar1Pages0Buttons0Click(TObject*) {
    SetActivePage(0);
}

void TForm1::TkNavBar1Pages0Buttons1Click(TObject*) {
    SetActivePage(1);
}

void TForm1::TkNavBar1Pages0Buttons2Click(TObject*) {
    SetActivePage(2);
}

void TForm1::TkNavBar1Pages0Buttons3Click(TObject*) {
    SetActivePage(3);
}

void TForm1::Desktops1Click(TObject*) {
    ShowOnPage(0);
}

void TForm1::Preferences1Click(TObject*) {
    ShowOnPage(1);
}

void TForm1::Wallpapers1Click(TObject*) {
    ShowOnPage(2);
}

// Unlike ShowOnPage, the tree is not rebuilt and the application is not brought forward.
void TForm1::About1Click(TObject*) {
    Show();
    RestoreSettings();
    SetActivePage(3);
}

// A left click hands -1 to the engine while switching is allowed. A right click opens the desktop
// page only when ShowTreeOnRightClick is set.
void TForm1::TrayIconClick(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) {
        if (engine_->SwitchAllowed)
            engine_->MainProc(-1);
    } else if (Button == mbRight && settings_.ShowTreeOnRightClick) {
        // Forward first, then the tree: the window is in front while the tree is rebuilt.
        Show();
        RestoreSettings();
        SetActivePage(0);
        BringApplicationToFront();
        RefreshTree();
    }
}

// Called from both the desktop actions and the notification menu's items, whose tags hold the same
// 0-based desktop index. Choosing the desktop already active never switches.
void TForm1::DeskActExecute(TObject* Sender) {
    const int desk = static_cast<int>(static_cast<TComponent*>(Sender)->Tag());
    if (desk == engine_->ActiveDesk) {
        // A click on the active desktop's check button lifted it: it stays down.
        if (desk >= 0 && desk < 4 && DeskButton[desk] != nullptr)
            DeskButton[desk]->SetDown(true);
    } else if (engine_->SwitchAllowed) {
        engine_->MainProc(desk);
    }
}
