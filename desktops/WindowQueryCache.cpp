/*
 * Caches window-system answers while a TScope is open (depth_ above 0) through Known, which fills
 * an empty optional slot of the window's TFacts on first ask; with no scope every call goes
 * straight to the wrapped system. The outermost scope's end calls Forget, which clears the facts,
 * the per-thread hung answers and the top-level list.
 */
#include "desktops/WindowQueryCache.h"

std::vector<TWindowHandle> TWindowQueryCache::TopLevelWindows() {
    if (depth_ == 0)
        return system_.TopLevelWindows();
    // The first enumeration in a scope serves every later call until Forget, so windows made in
    // between are not seen.
    if (!topLevel_)
        topLevel_ = system_.TopLevelWindows();
    return *topLevel_;
}

bool TWindowQueryCache::Exists(TWindowHandle window) {
    return Known(window, &TFacts::exists, [&] { return system_.Exists(window); });
}

bool TWindowQueryCache::IsVisible(TWindowHandle window) {
    return Known(window, &TFacts::visible, [&] { return system_.IsVisible(window); });
}

int TWindowQueryCache::TitleLength(TWindowHandle window) {
    return Known(window, &TFacts::titleLength, [&] { return system_.TitleLength(window); });
}

TWindowHandle TWindowQueryCache::Parent(TWindowHandle window) {
    return Known(window, &TFacts::parent, [&] { return system_.Parent(window); });
}

TWindowHandle TWindowQueryCache::Owner(TWindowHandle window) {
    return Known(window, &TFacts::owner, [&] { return system_.Owner(window); });
}

TWindowCreator TWindowQueryCache::CreatorOf(TWindowHandle window) {
    return Known(window, &TFacts::creator, [&] { return system_.CreatorOf(window); });
}

std::optional<std::uint64_t> TWindowQueryCache::ProcessCreationTime(TProcessId process) {
    // Never cached: the answer is keyed by process, not by window.
    return system_.ProcessCreationTime(process);
}

bool TWindowQueryCache::IsHung(TWindowHandle window) {
    if (depth_ == 0)
        return system_.IsHung(window);
    return Known(window, &TFacts::hung, [&] {
        // CreatorOf goes through the cache too, so the thread found here is kept among the
        // window's facts.
        const TThreadId thread = CreatorOf(window).thread;
        // Thread 0 means no window; its answer is asked directly and not shared, so gone windows
        // never share one entry.
        if (thread == 0)
            return system_.IsHung(window);
        if (auto known = hungThreads_.find(thread); known != hungThreads_.end())
            return known->second;
        const bool hung = system_.IsHung(window);
        hungThreads_.emplace(thread, hung);
        return hung;
    });
}

std::string TWindowQueryCache::Title(TWindowHandle window) {
    return Known(window, &TFacts::title, [&] { return system_.Title(window); });
}

TIconHandle TWindowQueryCache::SmallIcon(TWindowHandle window) {
    return Known(window, &TFacts::icon, [&] { return system_.SmallIcon(window); });
}

bool TWindowQueryCache::Show(TWindowHandle window) {
    Changed(window);
    return system_.Show(window);
}

bool TWindowQueryCache::Hide(TWindowHandle window) {
    Changed(window);
    return system_.Hide(window);
}

bool TWindowQueryCache::ShowAsync(TWindowHandle window) {
    Changed(window);
    return system_.ShowAsync(window);
}

bool TWindowQueryCache::HideAsync(TWindowHandle window) {
    Changed(window);
    return system_.HideAsync(window);
}

void TWindowQueryCache::Changed(TWindowHandle window) {
    // Only visibility is forgotten; title, icon and the rest stay known until the scope ends. A
    // window never asked about has no entry to reset.
    if (auto found = facts_.find(window); found != facts_.end())
        found->second.visible.reset();
}

void TWindowQueryCache::Forget() {
    facts_.clear();
    hungThreads_.clear();
    topLevel_.reset();
}
