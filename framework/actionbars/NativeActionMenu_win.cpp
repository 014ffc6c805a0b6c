/*
 * Builds and serves owner-drawn native menus for an action bar. BuildBar or BuildPopup clears the
 * previous build, creates a root menu and lets Fill add one TEntry per shown child item, copying
 * what the item shows. Each submenu is created empty and waits in pending_ until WM_INITMENUPOPUP
 * fills it; with RebuildOnOpen it then moves to built_, so every later opening empties and refills
 * it. Handle takes the owner window's messages and answers only for items whose data points at a
 * live entry, through Measure, Draw and MenuChar. Command ids are entry slots plus one, which
 * ClientOf maps back to client items.
 */
#include "framework/actionbars/NativeActionMenu_win.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "framework/actionbars/ActionManager.h"
#include "framework/controls/ImageList_win.h"
#include "framework/core/AliveScope.h"
#include "framework/core/ShortCut.h"
#include "framework/graphics/GdiUtils_win.h"

namespace {

// Layout gaps in pixels, shared by Measure and Draw: the space before the caption, the space kept
// at the right edge of popup items, and the gap between caption and shortcut.
constexpr int kTextGap = 8;
constexpr int kArrowSpace = 18;
constexpr int kShortCutGap = 28;

// Gives the caption as it shows on screen: each '&' is dropped and the character after it kept, so
// "Save && E&xit" becomes "Save & Exit", and a trailing lone '&' stays. Measure sizes this text
// because Draw lets DrawText treat '&' as a prefix.
std::string WithoutPrefix(const std::string& Caption) {
    std::string text;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&' && i + 1 < Caption.size())
            ++i;
        text += Caption[i];
    }
    return text;
}

// The mnemonic: the character after a single '&', 0 when there is none.
char Mnemonic(const std::string& Caption) {
    // An escaped "&&" is stepped over as a pair, so in "A&&B&c" the first match is "&c" and the
    // result is 'C'; the upper case lets MenuChar compare without regard to case.
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] != '&')
            return static_cast<char>(std::toupper(static_cast<unsigned char>(Caption[i + 1])));
        ++i;
    }
    return 0;
}

// Measures Text in Font on a screen DC; an empty text is measured as one space so it still yields
// the font's line height, which item heights rest on.
SIZE TextSize(HFONT Font, const std::string& Text) {
    SIZE size{};
    HDC dc = GetDC(nullptr);
    {
        TScopedSelect font(dc, Font);
        GetTextExtentPoint32A(dc, Text.empty() ? " " : Text.c_str(),
                              Text.empty() ? 1 : static_cast<int>(Text.size()), &size);
    }
    ReleaseDC(nullptr, dc);
    return size;
}

// FillBox, FrameBox and Line each create a GDI object per call and delete it before returning, so
// no brush or pen outlives one paint step.
void FillBox(HDC Dc, const RECT& R, TColor Color) {
    HBRUSH brush = CreateSolidBrush(ColorRef(Color));
    FillRect(Dc, &R, brush);
    DeleteObject(brush);
}

void FrameBox(HDC Dc, const RECT& R, TColor Color) {
    HBRUSH brush = CreateSolidBrush(ColorRef(Color));
    FrameRect(Dc, &R, brush);
    DeleteObject(brush);
}

void Line(HDC Dc, int X1, int Y1, int X2, int Y2, TColor Color) {
    HPEN pen = CreatePen(PS_SOLID, 1, ColorRef(Color));
    {
        TScopedSelect select(Dc, pen);
        MoveToEx(Dc, X1, Y1, nullptr);
        LineTo(Dc, X2, Y2);
    }
    DeleteObject(pen);
}

// A tick of two strokes, two pixels thick, centred on (X, Y).
void Tick(HDC Dc, int X, int Y, TColor Color) {
    // Each stroke is drawn twice, the second one pixel lower, which gives the two-pixel thickness:
    // from (X-3, Y-1) down to (X-1, Y+1), then up to (X+4, Y-4).
    for (int d = 0; d < 2; ++d) {
        Line(Dc, X - 3, Y - 1 + d, X - 1, Y + 1 + d, Color);
        Line(Dc, X - 1, Y + 1 + d, X + 4, Y - 4 + d, Color);
    }
}

// Images come from the bar's action manager; without one, layout falls back to 16-pixel slots and
// no images are drawn.
TCustomImageList* ImagesOf(const TCustomActionBar& Bar) {
    return Bar.ActionManager() != nullptr ? Bar.ActionManager()->Images : nullptr;
}

} // namespace

// The colour map is copied, so BuildBar can change the copy's Color without touching the bar. The
// font is the system menu font, with the stock GUI font when the metrics or the font creation
// fail; menuBrush_ paints popup backgrounds.
TNativeActionMenu::TNativeActionMenu(const TCustomActionBar& Bar)
    : bar_(Bar), colors_(Bar.EffectiveColorMap()) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font_ = CreateFontIndirectA(&metrics.lfMenuFont);
    if (font_ == nullptr)
        font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    menuBrush_ = CreateSolidBrush(ColorRef(colors_.MenuColor));
}

TNativeActionMenu::~TNativeActionMenu() {
    Clear();
    DeleteObject(font_);
    DeleteObject(menuBrush_);
    if (barBrush_ != nullptr)
        DeleteObject(barBrush_);
}

namespace {
// A menu destroyed with its submenus when the library's calls have ended: a handler may clear a
// bar or a popup whose menu the system's menu loop, running inside the call, still tracks.
struct TMenuEnd {
    HMENU menu;
    ~TMenuEnd() { DestroyMenu(menu); }
};
} // namespace

void TNativeActionMenu::Clear() noexcept {
    // The root goes with its submenus later through TCallScope when the holder can be allocated,
    // at once otherwise. Entries and maps are dropped now, so a WM_MEASUREITEM or WM_DRAWITEM
    // still arriving for the old menus finds no entry and Handle leaves it to the window.
    if (root_ != nullptr) {
        if (auto* end = new (std::nothrow) TMenuEnd{root_})
            TCallScope::DeleteLater(end);
        else
            DestroyMenu(root_);
    }
    root_ = nullptr;
    entries_.clear();
    freeSlots_.clear();
    pending_.clear();
    built_.clear();
}

// Clearing first keeps one root per object; the returned handle stays valid until the next build
// or Clear.
HMENU TNativeActionMenu::BuildPopup(TActionClientItem* Client) {
    Clear();
    root_ = CreatePopupMenu();
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_BACKGROUND | MIM_APPLYTOSUBMENUS;
    info.hbrBack = menuBrush_;
    SetMenuInfo(root_, &info);
    Fill(root_, Client, false);
    return root_;
}

HMENU TNativeActionMenu::BuildBar(TActionClientItem* Client, TColor Color) {
    Clear();
    if (barBrush_ != nullptr)
        DeleteObject(barBrush_);
    // clDefault keeps the colour map's bar colour; any other value replaces it in this object's
    // copy, which DrawBarItem fills bar entries with.
    colors_.Color = Color == clDefault ? colors_.Color : Color;
    // The native bar paints with its background brush only where no item stands.
    barBrush_ = CreateSolidBrush(ColorRef(colors_.UnusedColor));
    root_ = CreateMenu();
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_BACKGROUND;
    info.hbrBack = barBrush_;
    SetMenuInfo(root_, &info);
    Fill(root_, Client, true);
    return root_;
}

// Adds Client's direct children to Menu at consecutive positions, skipping hidden ones so they
// leave no gap. A child with items of its own gets an empty popup recorded in pending_, so deeper
// levels are read only when opened.
void TNativeActionMenu::Fill(HMENU Menu, TActionClientItem* Client, bool OnBar) {
    UINT position = 0;
    for (int i = 0; i < Client->Count(); ++i) {
        TActionClientItem* item = Client->Items(i);
        // Command numbers travel in 16 bits; 0 means none.
        if (!item->Shown() || (freeSlots_.empty() && entries_.size() >= 0xFFFE))
            continue;
        // OnBar marks top-level bar entries, which the bar branches of Measure and Draw handle.
        auto entry = std::make_unique<TEntry>(TEntry{
            item, item->Caption(), item->ShortCut() != 0 ? ShortCutToText(item->ShortCut()) : "",
            item->ImageIndex(), item->Enabled(), item->Checked(), item->IsSeparator(),
            item->Count() > 0, OnBar});
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
        // Every item is owner-drawn, separators included, so the system sends WM_MEASUREITEM and
        // WM_DRAWITEM for each.
        info.fType = MFT_OWNERDRAW | (entry->Separator ? MFT_SEPARATOR : 0);
        // A slot freed by Empty is reused before the vector grows; the id is slot plus one, so 0
        // never names an entry and ids stay at or below 0xFFFE, e.g. slot 4 gives command 5.
        size_t slot = entries_.size();
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        info.wID = static_cast<UINT>(slot + 1);
        entry->Menu = Menu;
        // The item data is the entry's address; EntryOf matches it against live entries, so data
        // from menus not built here is never taken for an entry.
        info.dwItemData = reinterpret_cast<ULONG_PTR>(entry.get());
        if (!entry->Enabled)
            info.fState |= MFS_GRAYED;
        if (entry->Checked)
            info.fState |= MFS_CHECKED;
        // A separator never gets a submenu, even when its item has children.
        if (entry->Submenu && !entry->Separator) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = CreatePopupMenu();
            pending_[info.hSubMenu] = item;
            entry->SubMenu = info.hSubMenu;
        }
        if (slot == entries_.size())
            entries_.push_back(std::move(entry));
        else
            entries_[slot] = std::move(entry);
        InsertMenuItemA(Menu, position++, TRUE, &info);
    }
}

void TNativeActionMenu::Empty(HMENU Menu) {
    // Without recursion: the menus below go with their entries.
    std::vector<HMENU> menus{Menu};
    while (!menus.empty()) {
        HMENU menu = menus.back();
        menus.pop_back();
        // Scans all slots for entries in this menu; each submenu found is queued, removed from
        // pending_ and built_ so its handle is no longer answered, and the slot goes to freeSlots_
        // for Fill.
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i] == nullptr || entries_[i]->Menu != menu)
                continue;
            if (HMENU sub = entries_[i]->SubMenu) {
                menus.push_back(sub);
                pending_.erase(sub);
                built_.erase(sub);
            }
            entries_[i].reset();
            freeSlots_.push_back(i);
        }
    }
    // Menu itself is kept, empty, for the caller to refill; deleting position 0 until none are
    // left removes every item.
    while (GetMenuItemCount(Menu) > 0)
        DeleteMenu(Menu, 0, MF_BYPOSITION); // destroys the submenus too
}

// Command N names slot N-1; 0, ids past the end and freed slots give nullptr, e.g. command 5 with
// five slots reads entries_[4].
TActionClientItem* TNativeActionMenu::ClientOf(UINT Command) const noexcept {
    if (Command == 0 || Command > entries_.size() || entries_[Command - 1] == nullptr)
        return nullptr;
    return entries_[Command - 1]->Client;
}

// A linear search over live entries; Data is only compared, never dereferenced.
const TNativeActionMenu::TEntry* TNativeActionMenu::EntryOf(ULONG_PTR Data) const noexcept {
    for (const auto& entry : entries_)
        if (entry != nullptr && reinterpret_cast<ULONG_PTR>(entry.get()) == Data)
            return entry.get();
    return nullptr;
}

bool TNativeActionMenu::Handle(TMessage& Message) {
    switch (Message.Msg) {
    // A handle in pending_ opens for the first time; one in built_ reopens and is emptied first so
    // its items follow the current actions; any other menu is left to the window.
    case WM_INITMENUPOPUP: {
        auto menu = reinterpret_cast<HMENU>(Message.WParam);
        TActionClientItem* client = nullptr;
        if (auto it = pending_.find(menu); it != pending_.end()) {
            client = it->second;
            pending_.erase(it);
        } else if (auto built = built_.find(menu); built != built_.end()) {
            client = built->second;
            Empty(menu);
        } else {
            return false;
        }
        // OnOpen runs before Fill so a handler can update the items read. While Closing, the menu
        // stays empty and goes back to pending_ for its next opening. Without RebuildOnOpen the
        // menu ends in neither map and keeps its items.
        if (!Closing) {
            if (OnOpen)
                OnOpen(client);
            Fill(menu, client, false);
            if (RebuildOnOpen)
                built_[menu] = client;
        } else {
            pending_[menu] = client;
        }
        Message.Result = 0;
        return true;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        // Only items whose data is one of this object's entries are answered, which Measure and
        // Draw rely on when they dereference EntryOf.
        if (item == nullptr || item->CtlType != ODT_MENU || EntryOf(item->itemData) == nullptr)
            return false;
        Measure(*item);
        Message.Result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
        if (item == nullptr || item->CtlType != ODT_MENU || EntryOf(item->itemData) == nullptr)
            return false;
        Draw(*item);
        Message.Result = TRUE;
        return true;
    }
    case WM_MENUCHAR: {
        // The first item's data tells whether the menu under the key is one of ours; an empty or
        // foreign menu is passed on.
        auto menu = reinterpret_cast<HMENU>(Message.LParam);
        if (menu == nullptr || GetMenuItemCount(menu) <= 0)
            return false;
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA;
        if (!GetMenuItemInfoA(menu, 0, TRUE, &info) || EntryOf(info.dwItemData) == nullptr)
            return false;
        Message.Result = MenuChar(static_cast<char>(LOWORD(Message.WParam)), menu);
        return true;
    }
    default:
        return false;
    }
}

// The key is matched, case-blind, against each enabled, non-separator item's mnemonic; the first
// match is selected and run with MNC_EXECUTE, and no match closes the active menu with MNC_CLOSE.
LRESULT TNativeActionMenu::MenuChar(char Key, HMENU Menu) const {
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
    const int count = GetMenuItemCount(Menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA;
        if (!GetMenuItemInfoA(Menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        const TEntry* entry = EntryOf(info.dwItemData);
        if (entry != nullptr && entry->Enabled && !entry->Separator &&
            Mnemonic(entry->Caption) == key)
            return MAKELRESULT(i, MNC_EXECUTE);
    }
    return MAKELRESULT(0, MNC_CLOSE);
}

// The wider of the image width and 16, plus 8: 16-pixel images give 24, 32-pixel ones 40.
int TNativeActionMenu::GutterWidth() const {
    TCustomImageList* images = ImagesOf(bar_);
    return std::max(images != nullptr ? images->Width() : 16, 16) + 8;
}

// Bar entries are sized around their text: text 40 wide gives 56, at least the system menu-bar
// height tall. Popup items add gutter, gaps and arrow space: with 16-pixel images, a 60-pixel
// caption and a 30-pixel shortcut, 24 + 8 + 60 + 18 + 28 + 30 = 168.
void TNativeActionMenu::Measure(MEASUREITEMSTRUCT& Item) const {
    const TEntry& entry = *EntryOf(Item.itemData);
    const SIZE text = TextSize(font_, WithoutPrefix(entry.Caption));
    if (entry.OnBar) {
        Item.itemWidth = static_cast<UINT>(text.cx + 2 * kTextGap);
        Item.itemHeight =
            static_cast<UINT>(std::max<int>(GetSystemMetrics(SM_CYMENU), text.cy + 6));
        return;
    }
    if (entry.Separator) {
        Item.itemWidth = 16;
        Item.itemHeight = 5;
        return;
    }
    TCustomImageList* images = ImagesOf(bar_);
    int width = GutterWidth() + kTextGap + text.cx + kArrowSpace;
    if (!entry.ShortCut.empty())
        width += kShortCutGap + TextSize(font_, entry.ShortCut).cx;
    Item.itemWidth = static_cast<UINT>(width);
    // The taller of the text plus 8 and the image height plus 6, so a 16-pixel image gives at
    // least 22.
    Item.itemHeight = static_cast<UINT>(
        std::max<int>(text.cy + 8, (images != nullptr ? images->Height() : 16) + 6));
}

void TNativeActionMenu::Draw(const DRAWITEMSTRUCT& Item) const {
    const TEntry& entry = *EntryOf(Item.itemData);
    if (entry.OnBar) {
        DrawBarItem(Item, entry);
        return;
    }
    HDC dc = Item.hDC;
    const RECT r = Item.rcItem;
    const int gutter = GutterWidth();
    FillBox(dc, r, colors_.MenuColor);
    FillBox(dc, RECT{r.left, r.top, r.left + gutter, r.bottom}, colors_.ImageColumnColor);
    if (entry.Separator) {
        const int y = (r.top + r.bottom) / 2;
        Line(dc, r.left + gutter + kTextGap, y, r.right, y, colors_.SeparatorColor);
        return;
    }
    // Enabled needs both the system's grayed state and the copied flag; a disabled item never
    // shows as selected.
    const bool enabled = (Item.itemState & ODS_GRAYED) == 0 && entry.Enabled;
    const bool selected = (Item.itemState & ODS_SELECTED) != 0 && enabled;
    if (selected) {
        const RECT box{r.left + 1, r.top, r.right - 1, r.bottom};
        FillBox(dc, box, colors_.HighlightColor);
        FrameBox(dc, box, colors_.SelectedFrameColor);
    }
    TCustomImageList* images = ImagesOf(bar_);
    const bool image =
        images != nullptr && entry.ImageIndex >= 0 && entry.ImageIndex < images->Count();
    const int cx = r.left + gutter / 2;
    const int cy = (r.top + r.bottom) / 2;
    if (entry.Checked) {
        // The check box reaches two pixels past the image each way, or 9 each way without one (14
        // / 2 + 2), an 18-pixel square; the tick is drawn only when no image covers it.
        const int half = (image ? images->Width() : 14) / 2 + 2;
        const RECT box{cx - half, cy - half, cx + half, cy + half};
        FillBox(dc, box, colors_.CheckColor);
        FrameBox(dc, box, colors_.SelectedFrameColor);
        if (!image)
            Tick(dc, cx, cy, enabled ? colors_.FontColor : colors_.DisabledFontColor);
    }
    if (image)
        images->Draw(dc, cx - images->Width() / 2, cy - images->Height() / 2, entry.ImageIndex,
                     enabled);

    TScopedSelect font(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(!enabled   ? colors_.DisabledFontColor
                              : selected ? colors_.SelectedFontColor
                                         : colors_.FontColor));
    UINT flags = DT_SINGLELINE | DT_VCENTER;
    // ODS_NOACCEL hides the mnemonic underlines until the keyboard is used.
    if (Item.itemState & ODS_NOACCEL)
        flags |= DT_HIDEPREFIX;
    // Caption and shortcut share one rectangle ending kArrowSpace short of the right edge: the
    // caption is left-aligned with '&' as prefix, the shortcut right-aligned with DT_NOPREFIX so
    // its '&' shows as written.
    RECT text{r.left + gutter + kTextGap, r.top, r.right - kArrowSpace, r.bottom};
    DrawTextA(dc, entry.Caption.c_str(), static_cast<int>(entry.Caption.size()), &text,
              flags | DT_LEFT);
    if (!entry.ShortCut.empty())
        DrawTextA(dc, entry.ShortCut.c_str(), static_cast<int>(entry.ShortCut.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

// Bar entries fill with the bar Color; a hot entry gets the highlight colour, a selected one
// BtnSelectedColor, both framed, and the caption is centred.
void TNativeActionMenu::DrawBarItem(const DRAWITEMSTRUCT& Item, const TEntry& Entry) const {
    HDC dc = Item.hDC;
    const RECT r = Item.rcItem;
    FillBox(dc, r, colors_.Color);
    const bool enabled = (Item.itemState & ODS_GRAYED) == 0 && Entry.Enabled;
    // Selected: its menu is open, or the keyboard is on it in the bar's loop; hot: under the
    // pointer only.
    const bool selected = (Item.itemState & ODS_SELECTED) != 0 && enabled;
    const bool hot = selected || ((Item.itemState & ODS_HOTLIGHT) != 0 && enabled);
    if (hot) {
        const RECT box{r.left, r.top + 1, r.right, r.bottom - 1};
        FillBox(dc, box, selected ? colors_.BtnSelectedColor : colors_.HighlightColor);
        FrameBox(dc, box, colors_.SelectedFrameColor);
    }
    TScopedSelect font(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(enabled ? (hot ? colors_.SelectedFontColor : colors_.FontColor)
                                      : colors_.DisabledFontColor));
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    if (Item.itemState & ODS_NOACCEL)
        flags |= DT_HIDEPREFIX;
    RECT text = r;
    DrawTextA(dc, Entry.Caption.c_str(), static_cast<int>(Entry.Caption.size()), &text, flags);
}
