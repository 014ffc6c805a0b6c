#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktops/WindowSystem.h"

// A window system that, inside a query scope, asks the system it wraps each question about a
// window at most once and answers repeats from what it was told. Outside any scope every call
// goes through. A pass over the windows (a switch, a refresh of the lists, the tree or the band's
// list) opens a scope, so what it asks twice costs one round trip to the other program, and
// nothing it learnt outlives it: titles, icons and visibility change between passes.
// A show or hide of a window forgets what was known of its visibility. Whether a program is hung
// is a matter of the thread that takes its window's messages, so that answer is kept per thread:
// one question serves every window of the thread.
class TWindowQueryCache : public TWindowSystem {
public:
    explicit TWindowQueryCache(TWindowSystem& system) : system_(system) {}

    // Opens a scope for as long as it lives; scopes nest, and the answers go with the outermost.
    class TScope {
    public:
        explicit TScope(TWindowQueryCache& cache) : cache_(cache) { ++cache_.depth_; }
        ~TScope() {
            if (--cache_.depth_ == 0)
                cache_.Forget();
        }
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TWindowQueryCache& cache_;
    };

    std::vector<TWindowHandle> TopLevelWindows() override;
    bool Exists(TWindowHandle window) override;
    bool IsVisible(TWindowHandle window) override;
    int TitleLength(TWindowHandle window) override;
    TWindowHandle Parent(TWindowHandle window) override;
    TWindowHandle Owner(TWindowHandle window) override;
    TWindowCreator CreatorOf(TWindowHandle window) override;
    std::optional<std::uint64_t> ProcessCreationTime(TProcessId process) override;
    bool IsHung(TWindowHandle window) override;
    std::string Title(TWindowHandle window) override;
    TIconHandle SmallIcon(TWindowHandle window) override;
    bool Show(TWindowHandle window) override;
    bool Hide(TWindowHandle window) override;
    bool ShowAsync(TWindowHandle window) override;
    bool HideAsync(TWindowHandle window) override;
    TWindowHandle Foreground() override { return system_.Foreground(); }
    void SetForeground(TWindowHandle window) override { system_.SetForeground(window); }
    TWindowHandle ShellDesktopWindow() override { return system_.ShellDesktopWindow(); }

private:
    // What is known of one window in the current scope.
    struct TFacts {
        std::optional<bool> exists, visible, hung;
        std::optional<int> titleLength;
        std::optional<TWindowHandle> parent, owner;
        std::optional<TWindowCreator> creator;
        std::optional<std::string> title;
        std::optional<TIconHandle> icon;
    };

    // The answer to `fact` of `window`, asked of the system with `ask` when it is not known yet;
    // straight from the system outside a scope, where nothing is kept.
    template <class T, class Ask>
    T Known(TWindowHandle window, std::optional<T> TFacts::*fact, Ask&& ask) {
        if (depth_ == 0)
            return ask();
        std::optional<T>& slot = facts_[window].*fact;
        if (!slot)
            slot = ask();
        return *slot;
    }
    void Changed(TWindowHandle window);
    void Forget();

    TWindowSystem& system_;
    int depth_ = 0;
    std::unordered_map<TWindowHandle, TFacts> facts_;
    std::unordered_map<TThreadId, bool> hungThreads_;
    std::optional<std::vector<TWindowHandle>> topLevel_;
};
