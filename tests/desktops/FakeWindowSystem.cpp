/*
 * A window manager kept in memory: windows sit in a map keyed by handle, the stacking order is a
 * vector with the top first, and processes hold a start time, a hung flag and requests posted
 * while hung. Interface questions are counted per question and window, and engine shows, hides and
 * foreground requests are logged before they act. Engine calls, program calls and released posted
 * requests all change visibility through Apply, which activates and raises a shown window with the
 * windows it owns. Destroying a window, ending a process and restarting the shell keep the map,
 * the stack, the foreground and the shell handle in step.
 */
#include "tests/desktops/FakeWindowSystem.h"

#include <algorithm>
#include <stdexcept>

// The shell's process is started first, with start time 1, so it gets the first id; EndShell
// inside RestartShell finds no window 0 and does nothing.
TFakeWindowSystem::TFakeWindowSystem() {
    shellProcess_ = StartProcess(1);
    RestartShell();
}

// Ids start at 100 and go up by 4: 100, 104, 108.
TProcessId TFakeWindowSystem::StartProcess(std::optional<std::uint64_t> created) {
    const TProcessId id = nextProcess_;
    nextProcess_ += 4;
    processes_[id].created = created;
    return id;
}

TWindowHandle TFakeWindowSystem::CreateWindow(TProcessId process, const std::string& title,
                                              TWindowHandle owner, bool popup, bool visible,
                                              TWindowHandle handle) {
    // Handle 0 takes the counter's value, skipping values already taken through explicit handles;
    // the counter steps by 0x12, so 0x10010 comes first, then 0x10022.
    if (handle == 0) {
        while (windows_.count(nextHandle_) != 0) {
            nextHandle_ += 0x12;
        }
        handle = nextHandle_;
        nextHandle_ += 0x12;
    }
    // An explicit handle already in use, or an unknown process, throws.
    if (windows_.count(handle) != 0 || processes_.count(process) == 0) {
        throw std::logic_error("fake: bad window creation");
    }
    Window& w = windows_[handle];
    w.handle = handle;
    w.process = process;
    w.title = title;
    // An owner that does not exist is stored as 0, so ownership chains only name live windows.
    w.owner = Find(owner) != nullptr ? owner : 0;
    w.popup = popup;
    w.visible = visible;
    // The front of the vector is the top of the stack.
    stack_.insert(stack_.begin(), handle);
    return handle;
}

void TFakeWindowSystem::DestroyWindow(TWindowHandle window) {
    if (Find(window) == nullptr) {
        return;
    }
    // The window and everything it owns, at any depth, go together; a destroyed window stops being
    // the foreground or shell window, and nothing else is activated.
    std::vector<TWindowHandle> gone{window};
    CollectOwned(window, gone);
    for (TWindowHandle h : gone) {
        windows_.erase(h);
        stack_.erase(std::remove(stack_.begin(), stack_.end(), h), stack_.end());
        if (foreground_ == h) {
            foreground_ = 0;
        }
        if (shell_ == h) {
            shell_ = 0;
        }
    }
}

void TFakeWindowSystem::EndProcess(TProcessId process) {
    // Handles are gathered first because DestroyWindow erases from the map being walked; a window
    // already gone as owned by an earlier one is skipped by DestroyWindow's own check.
    std::vector<TWindowHandle> gone;
    for (const auto& [handle, w] : windows_) {
        if (w.process == process) {
            gone.push_back(handle);
        }
    }
    for (TWindowHandle h : gone) {
        DestroyWindow(h);
    }
    if (auto p = processes_.find(process); p != processes_.end()) {
        // Once ended, the start time reads as unreadable and requests still posted are dropped.
        p->second.ended = true;
        p->second.posted.clear();
    }
}

void TFakeWindowSystem::ProgramShow(TWindowHandle window) {
    // Passing false for byEngine means a program's show never marks the window as hidden on the
    // engine's account.
    Apply(window, true, false);
}

void TFakeWindowSystem::ProgramHide(TWindowHandle window) {
    if (Window* w = Lookup(window)) {
        Apply(window, false, false);
        // Apply leaves the flag set when the window was already hidden, so it is cleared here: a
        // hide by the program itself takes the window off the engine's account.
        w->hiddenByEngine = false;
    }
}

void TFakeWindowSystem::ProgramMinimise(TWindowHandle window) {
    if (Window* w = Lookup(window)) {
        // Only a flag: the window stays visible and keeps its place in the stack and the
        // foreground.
        w->minimised = true;
    }
}

void TFakeWindowSystem::SetHung(TProcessId process, bool hung) {
    auto p = processes_.find(process);
    if (p == processes_.end()) {
        return;
    }
    p->second.hung = hung;
    if (!hung) {
        // The requests are moved out and the vector cleared before replaying them in posting
        // order, as engine requests; a window destroyed meanwhile is skipped by Apply.
        auto posted = std::move(p->second.posted);
        p->second.posted.clear();
        for (auto [window, show] : posted) {
            Apply(window, show, true);
        }
    }
}

TWindowHandle TFakeWindowSystem::RestartShell() {
    EndShell();
    // CreateWindow puts the new desktop window on top; it is then moved from the front to the
    // bottom.
    shell_ = CreateWindow(shellProcess_, "Program Manager");
    // The desktop window lies below everything else.
    stack_.erase(stack_.begin());
    stack_.push_back(shell_);
    return shell_;
}

void TFakeWindowSystem::EndShell() {
    DestroyWindow(shell_);
    shell_ = 0;
}

const TFakeWindowSystem::Window* TFakeWindowSystem::Find(TWindowHandle window) const {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

TFakeWindowSystem::Window* TFakeWindowSystem::Lookup(TWindowHandle window) {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

bool TFakeWindowSystem::IsAbove(TWindowHandle upper, TWindowHandle lower) const {
    auto u = std::find(stack_.begin(), stack_.end(), upper);
    auto l = std::find(stack_.begin(), stack_.end(), lower);
    if (u == stack_.end() || l == stack_.end()) {
        throw std::logic_error("fake: IsAbove on a window that does not exist");
    }
    // A smaller index is nearer the top.
    return u < l;
}

std::vector<TWindowHandle> TFakeWindowSystem::AllWindows() const {
    std::vector<TWindowHandle> all;
    for (const auto& entry : windows_) {
        all.push_back(entry.first);
    }
    return all;
}

bool TFakeWindowSystem::IsVisible(TWindowHandle window) {
    // Every interface question is counted before the answer, even for a handle that does not
    // exist.
    Asked("IsVisible", window);
    const Window* w = Find(window);
    return w != nullptr && w->visible;
}

int TFakeWindowSystem::TitleLength(TWindowHandle window) {
    Asked("TitleLength", window);
    const Window* w = Find(window);
    return w == nullptr ? 0 : static_cast<int>(w->title.size());
}

TWindowHandle TFakeWindowSystem::Parent(TWindowHandle window) {
    Asked("Parent", window);
    const Window* w = Find(window);
    // An owned window that is not a popup answers 0, as does one without an owner.
    return w != nullptr && w->popup ? w->owner : 0;
}

TWindowHandle TFakeWindowSystem::Owner(TWindowHandle window) {
    Asked("Owner", window);
    const Window* w = Find(window);
    return w == nullptr ? 0 : w->owner;
}

TWindowCreator TFakeWindowSystem::CreatorOf(TWindowHandle window) {
    Asked("CreatorOf", window);
    const Window* w = Find(window);
    return w == nullptr ? TWindowCreator{} : TWindowCreator{w->process, w->process};
}

std::optional<std::uint64_t> TFakeWindowSystem::ProcessCreationTime(TProcessId process) {
    // Counted on every call, including unknown and ended processes.
    ++timeQueries_;
    auto p = processes_.find(process);
    if (p == processes_.end() || p->second.ended) {
        return std::nullopt;
    }
    return p->second.created;
}

bool TFakeWindowSystem::ProcessHung(const Window& window) const {
    auto p = processes_.find(window.process);
    return p != processes_.end() && p->second.hung;
}

bool TFakeWindowSystem::IsHung(TWindowHandle window) {
    Asked("IsHung", window);
    const Window* w = Find(window);
    return w != nullptr && ProcessHung(*w);
}

std::string TFakeWindowSystem::Title(TWindowHandle window) {
    Asked("Title", window);
    const Window* w = Find(window);
    return w == nullptr ? std::string() : w->title;
}

TIconHandle TFakeWindowSystem::SmallIcon(TWindowHandle window) {
    Asked("SmallIcon", window);
    // Every window of the fake has an icon of its own, named after it.
    return Find(window) == nullptr ? 0 : static_cast<TIconHandle>(window) + 0x10000;
}

bool TFakeWindowSystem::Show(TWindowHandle window) {
    calls_.push_back({CallKind::Show, window});
    // A hung program only raises the count: the call still takes effect at once.
    if (const Window* w = Find(window); w != nullptr && ProcessHung(*w)) {
        ++blockingCalls_;
    }
    return Apply(window, true, true);
}

bool TFakeWindowSystem::Hide(TWindowHandle window) {
    calls_.push_back({CallKind::Hide, window});
    if (const Window* w = Find(window); w != nullptr && ProcessHung(*w)) {
        ++blockingCalls_;
    }
    return Apply(window, false, true);
}

bool TFakeWindowSystem::ShowAsync(TWindowHandle window) {
    calls_.push_back({CallKind::ShowAsync, window});
    const Window* w = Find(window);
    // The result says only whether the window exists, not whether it was visible.
    if (w == nullptr) {
        return false;
    }
    if (ProcessHung(*w)) {
        // Posted to the owning process and carried out by SetHung(process, false).
        processes_[w->process].posted.emplace_back(window, true);
    } else {
        Apply(window, true, true);
    }
    return true;
}

bool TFakeWindowSystem::HideAsync(TWindowHandle window) {
    calls_.push_back({CallKind::HideAsync, window});
    const Window* w = Find(window);
    if (w == nullptr) {
        return false;
    }
    if (ProcessHung(*w)) {
        processes_[w->process].posted.emplace_back(window, false);
    } else {
        Apply(window, false, true);
    }
    return true;
}

TWindowHandle TFakeWindowSystem::Foreground() {
    return foreground_;
}

void TFakeWindowSystem::SetForeground(TWindowHandle window) {
    calls_.push_back({CallKind::SetForeground, window});
    // A hidden or missing window is ignored; a visible one also rises with its owned windows.
    if (const Window* w = Find(window); w != nullptr && w->visible) {
        foreground_ = window;
        Raise(window);
    }
}

bool TFakeWindowSystem::Apply(TWindowHandle window, bool show, bool byEngine) {
    Window* w = Lookup(window);
    if (w == nullptr) {
        return false;
    }
    const bool wasVisible = w->visible;
    // A show of a visible window or a hide of a hidden one changes nothing: no activation, no
    // raise.
    if (show && !wasVisible) {
        // SW_SHOW activates the window: it comes to the top with the windows it owns.
        w->visible = true;
        w->hiddenByEngine = false;
        foreground_ = window;
        Raise(window);
    } else if (!show && wasVisible) {
        w->visible = false;
        w->hiddenByEngine = byEngine;
        if (foreground_ == window) {
            // The system activates the next visible window.
            foreground_ = 0;
            // The stack holds exactly the existing handles, so windows_[h] adds no entry; the top
            // visible window other than this one and the shell becomes the foreground, or none.
            for (TWindowHandle h : stack_) {
                if (h != window && windows_[h].visible && h != shell_) {
                    foreground_ = h;
                    break;
                }
            }
        }
    }
    return wasVisible;
}

void TFakeWindowSystem::CollectOwned(TWindowHandle window, std::vector<TWindowHandle>& out) const {
    // A work list, not recursion: ownership chains come from test input. Owners exist before the
    // windows they own, so the chains have no cycles.
    std::vector<TWindowHandle> pending{window};
    while (!pending.empty()) {
        const TWindowHandle owner = pending.back();
        pending.pop_back();
        for (const auto& [handle, w] : windows_) {
            if (w.owner == owner && handle != window &&
                std::find(out.begin(), out.end(), handle) == out.end()) {
                out.push_back(handle);
                pending.push_back(handle);
            }
        }
    }
}

void TFakeWindowSystem::Raise(TWindowHandle window) {
    std::vector<TWindowHandle> group;
    CollectOwned(window, group);
    // Owned windows keep their relative order and stand above their owner.
    std::vector<TWindowHandle> moved;
    // Owned windows are taken in their current stack order and the owner goes last, so inserting
    // them at the front keeps them above it: stack x, d, a, y with d owned by a, raising a gives
    // d, a, x, y.
    for (TWindowHandle h : stack_) {
        if (std::find(group.begin(), group.end(), h) != group.end()) {
            moved.push_back(h);
        }
    }
    moved.push_back(window);
    stack_.erase(std::remove_if(stack_.begin(), stack_.end(),
                                [&](TWindowHandle h) {
                                    return h == window ||
                                           std::find(group.begin(), group.end(), h) != group.end();
                                }),
                 stack_.end());
    stack_.insert(stack_.begin(), moved.begin(), moved.end());
}
