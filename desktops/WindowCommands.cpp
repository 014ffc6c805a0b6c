/*
 * Decisions and list edits behind the desktop manager's commands: band messages to desktops 0 to
 * 3, which listed windows show, and moving, adding, removing and reordering entries. Entries are
 * compared as HandleText strings, so each lookup first turns the handle into that text. List
 * changes go through the engine's ShowWin and HideWin; ReorderList edits a list directly, so its
 * caller restacks the active desktop itself.
 */
#include "desktops/WindowCommands.h"

#include "desktops/DesktopEngine.h"

int DeskOfMessage(unsigned message, unsigned first) noexcept {
    // The first test keeps the unsigned subtraction from wrapping: with first 0x400, message 0x402
    // gives 2, while 0x404 and 0x3FF both give -1.
    return message >= first && message - first < 4 ? static_cast<int>(message - first) : -1;
}

unsigned MessageOfDesk(int desk, unsigned first) noexcept {
    return desk >= 0 && desk < 4 ? first + static_cast<unsigned>(desk) : 0;
}

bool SwitchRequestAllowed(int desk, int activeDesk, int numDesks, bool switchAllowed) noexcept {
    return switchAllowed && desk >= 0 && desk < 4 && desk != activeDesk && desk < numDesks;
}

bool OwnerInList(const TStringList& list, TWindowHandle window, TWindowSystem& system) {
    const TWindowHandle owner = system.Owner(window);
    return owner != 0 && list.IndexOf(HandleText(owner)) >= 0;
}

std::vector<TWindowHandle> TopWindowsOf(const TStringList& list, TWindowSystem& system) {
    std::vector<TWindowHandle> out;
    for (int i = 0; i < list.Count(); ++i) {
        // A damaged entry parses to 0 and Owner(0) answers 0, so it is kept here; ListedWindows
        // later drops it, since Title(0) is empty.
        const TWindowHandle window = ParseHandle(list.Strings(i));
        if (!OwnerInList(list, window, system))
            out.push_back(window);
    }
    return out;
}

std::vector<TListedWindow> ListedWindows(const TStringList& list, TWindowSystem& system) {
    return ListedWindows(TopWindowsOf(list, system), system);
}

std::vector<TListedWindow> ListedWindows(const std::vector<TWindowHandle>& topWindows,
                                         TWindowSystem& system) {
    std::vector<TListedWindow> out;
    for (TWindowHandle window : topWindows) {
        std::string title = system.Title(window);
        // Untitled windows are skipped before SmallIcon is asked, so no icon round trip is spent
        // on them.
        if (title.empty())
            continue;
        const TIconHandle icon = system.SmallIcon(window);
        out.push_back({window, std::move(title), icon});
    }
    return out;
}

bool CanRemove(const std::array<TStringList, 4>& lists, int desk, TWindowHandle window) {
    const std::string entry = HandleText(window);
    // All four lists are searched, even past NumDesks, and only the window's own desk is skipped.
    for (int other = 0; other < 4; ++other)
        if (other != desk && lists[static_cast<std::size_t>(other)].IndexOf(entry) >= 0)
            return true;
    return false;
}

std::array<bool, 4> TargetItemsVisible(int numDesks, int desk) noexcept {
    std::array<bool, 4> visible{};
    for (int d = 0; d < 4; ++d)
        visible[static_cast<std::size_t>(d)] = d < numDesks && d != desk;
    return visible;
}

std::vector<int> AddToAllDesktops(TDesktopEngine& engine, int desk, TWindowHandle window) {
    std::vector<int> added;
    const std::string entry = HandleText(window);
    // The bound of 4 guards DeskWins when NumDesks exceeds it; desks already holding the entry are
    // skipped, so a second call adds nothing.
    for (int d = 0; d < engine.NumDesks && d < 4; ++d) {
        if (d == desk || engine.DeskWins[static_cast<std::size_t>(d)].IndexOf(entry) >= 0)
            continue;
        engine.ShowWin(desk, d, window, -1);
        added.push_back(d);
    }
    return added;
}

bool RemoveFromDesktop(TDesktopEngine& engine, int desk, TWindowHandle window) {
    // The range test runs first because CanRemove never checks desk and HideWin is given it as is.
    if (desk < 0 || desk > 3 || !CanRemove(engine.DeskWins, desk, window))
        return false;
    engine.HideWin(desk, window);
    return true;
}

bool AcceptDrop(TTreeLevel dragged, TTreeLevel target) noexcept {
    return dragged == TTreeLevel::Window &&
           (target == TTreeLevel::Desk || target == TTreeLevel::Window);
}

namespace {

bool ValidPair(const TDesktopEngine& engine, int from, int to) {
    // Only `to` is held to NumDesks; `from` needs only to be 0 to 3.
    return from >= 0 && from < 4 && to >= 0 && to < 4 && to < engine.NumDesks;
}

// Gives the window to `to` at `position` and takes it off `from`; the active desktop is then
// restacked in list order.
void MoveWindow(TDesktopEngine& engine, int from, int to, TWindowHandle window, int position) {
    engine.ShowWin(from, to, window, position);
    engine.HideWin(from, window);
    engine.RefreshActiveDesktop();
}

} // namespace

TDropResult DropOnDesk(TDesktopEngine& engine, int from, int to, TWindowHandle window) {
    if (window == 0 || from == to || !ValidPair(engine, from, to))
        return TDropResult::None;
    if (engine.DeskWins[static_cast<std::size_t>(to)].IndexOf(HandleText(window)) >= 0)
        return TDropResult::None;
    MoveWindow(engine, from, to, window, -1);
    return TDropResult::Changed;
}

bool ReorderList(TStringList& list, TWindowHandle window, TWindowHandle target) {
    const int from = list.IndexOf(HandleText(window));
    if (from < 0)
        return false;
    const int at = list.IndexOf(HandleText(target));
    // `at` is read before the delete: with [A, B, C], A onto C gives at 2 and, after the delete,
    // Insert(2) yields [B, C, A]; C onto A gives at 0 and [C, A, B]. A window dropped on itself
    // ends where it was.
    const std::string entry = list.Strings(from);
    list.Delete(from);
    if (at < 0 || at > list.Count())
        list.Add(entry);
    else
        list.Insert(at, entry);
    return true;
}

TDropResult DropOnWindow(TDesktopEngine& engine, int from, int to, TWindowHandle window,
                         TWindowHandle target, int treeIndex) {
    if (window == 0 || !ValidPair(engine, from, to))
        return TDropResult::None;
    if (from == to) {
        if (!ReorderList(engine.DeskWins[static_cast<std::size_t>(from)], window, target))
            return TDropResult::Stale;
        // A reorder on an inactive desk changes only its list; the active desktop is restacked
        // only when its own order changed.
        if (from == engine.ActiveDesk)
            engine.RefreshActiveDesktop();
        return TDropResult::Changed;
    }
    if (engine.DeskWins[static_cast<std::size_t>(to)].IndexOf(HandleText(window)) >= 0)
        return TDropResult::None;
    MoveWindow(engine, from, to, window, treeIndex);
    return TDropResult::Changed;
}
