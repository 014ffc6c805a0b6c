#pragma once

#include <array>
#include <cstdint>

// The look-up tables of the colour primitives. The two byte tables (128 KB) are filled once when
// the primitives are started (raster::Startup), before any bitmap exists, and only read
// afterwards: computed rather than stored, they cost the deliverables nothing on disk. The alpha
// lanes are a constant of the program.

using TByteTable = std::array<std::array<std::uint8_t, 256>, 256>;

// MulTable[J][I] = Round(I x J / 255).
extern TByteTable MulTable;

// DivTable[J][I] = the low 8 bits of Round(I x 255 / J), 0 for J = 0. For I <= J the value is
// at most 255; the merge reads no other entries.
extern TByteTable DivTable;

// Fills MulTable and DivTable; StartPrimitives calls it once.
void FillBlendTables() noexcept;

// AlphaTable[W]: four 16-bit lanes each equal to W, 8-byte aligned, for code that multiplies the
// four channels of a pixel by one weight at a time. AlphaBias is entry 128 (the rounding term).
struct alignas(8) TAlphaLanes {
    std::uint16_t lane[4];
};
extern const std::array<TAlphaLanes, 256> AlphaTable;
extern const TAlphaLanes* const AlphaBias;
