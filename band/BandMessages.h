#pragma once

// The messages between the band window (in the shell's process) and the manager window of the
// running program: the one set of numbers both deliverables are built with. Posted both ways,
// the data in the first parameter. Nothing here needs the system's headers.
namespace band_messages {

inline constexpr unsigned kUser = 0x400; // the system's first private message number
// Band -> manager: switch to desktop n (kSwitchDesk1 + n - 1), the band window's handle (0 when
// it goes), pop up desktop n's window list (kDeskMenu1 + n - 1).
inline constexpr unsigned kSwitchDesk1 = kUser + 1;
inline constexpr unsigned kBandHandle = kUser + 5;
inline constexpr unsigned kDeskMenu1 = kUser + 8;
// Manager -> band: desktop n is active (the same numbers as the switch requests), the number of
// desktops, hide and show the band in the taskbar.
inline constexpr unsigned kActiveDesk1 = kUser + 1;
inline constexpr unsigned kSetNumDesks = kUser + 6;
inline constexpr unsigned kHideBand = kUser + 12;
inline constexpr unsigned kShowBand = kUser + 13;

} // namespace band_messages
