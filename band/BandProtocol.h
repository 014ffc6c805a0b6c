#pragma once

#include <cstdint>
#include <string>

#include "band/BandMessages.h"

// The band's side of the protocol with the main program, and the arithmetic of its buttons.
// Nothing here needs the system's headers; the window and the band object use it.
namespace band {

using band_messages::kUser;
using band_messages::kSwitchDesk1;
using band_messages::kBandHandle;
using band_messages::kDeskMenu1;
using band_messages::kActiveDesk1;
constexpr std::uint32_t kActiveDesk4 = kActiveDesk1 + 3;
using band_messages::kSetNumDesks;
using band_messages::kHideBand;
using band_messages::kShowBand;

// The message that asks for a switch to button n's desktop, or 0 for a button outside 1..4.
constexpr std::uint32_t SwitchMessage(int n) {
    return n >= 1 && n <= 4 ? kSwitchDesk1 + (n - 1) : 0;
}
// The message that asks for button n's window list, or 0.
constexpr std::uint32_t DeskMenuMessage(int n) {
    return n >= 1 && n <= 4 ? kDeskMenu1 + (n - 1) : 0;
}

// The stored "NumDesks": its decimal value, or 4 when it is missing or not a number. The value
// is not clamped; counts outside 2..4 leave the buttons alone (see ButtonsFor).
int ParseNumDesks(const std::string& text);

// The buttons shown and the band's width for a number of desktops.
struct TButtonSet {
    bool ThirdVisible;
    bool FourthVisible;
    int Width;
};
// 2: buttons 1-2, 33 px; 3: buttons 1-3, 50 px; 4: all, 67 px. Any other count keeps Current.
TButtonSet ButtonsFor(int count, const TButtonSet& Current);
// Where the taskbar stands; a vertical one (left or right edge) gives the band 24 px along the
// bar.
enum class TEdge : std::uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3, Unknown = 255 };
constexpr bool IsVertical(TEdge e) {
    return e == TEdge::Left || e == TEdge::Right;
}
constexpr int kVerticalWidth = 24;

// The width the shell is told: from the visible buttons, or 24 on a vertical taskbar.
int BandInfoWidth(bool thirdVisible, bool fourthVisible, TEdge edge);

// Button n's (1..4) image in the list of eight: 2n-2 when it is the active desktop's, 2n-1
// otherwise. -1 for n outside 1..4.
constexpr int ButtonImage(int n, int active) {
    if (n < 1 || n > 4)
        return -1;
    return n == active ? 2 * n - 2 : 2 * n - 1;
}

// Button n's (1..4) place in the band window: side by side, 8 px down, whatever the edge. Along a
// vertical taskbar the band window is as wide as the bar and 24 px tall, so the row still fits;
// stacked in a column the lower buttons would fall outside the slot the bar gives the band.
struct TPoint2 {
    int X;
    int Y;
};
constexpr int kButtonSize = 16;
constexpr int kButtonStep = 17;
constexpr TPoint2 ButtonOrigin(int n) {
    return TPoint2{(n - 1) * kButtonStep, 8};
}

} // namespace band
