#include "raster/LinearRows.h"

// The plain forms of the bilinear rows, and the choice between them and the vector forms.

TInterpolateRow InterpolateRow = &InterpolateRowPlain;
TMixRows MixRows = &MixRowsPlain;

TColor32 LerpChannels(TColor32 a, TColor32 b, std::uint32_t w) noexcept {
    // Four channels at once in the 16-bit lanes of one 64-bit word: each lane's sum stays below
    // 65536, so no lane spills into the next.
    const std::uint64_t la = (a & 0x00FF00FFu) | (std::uint64_t(a & 0xFF00FF00u) << 24);
    const std::uint64_t lb = (b & 0x00FF00FFu) | (std::uint64_t(b & 0xFF00FF00u) << 24);
    const std::uint64_t r = ((la * w + lb * (256 - w)) >> 8) & 0x00FF00FF00FF00FFull;
    return static_cast<TColor32>(r & 0x00FF00FFu) | (static_cast<TColor32>(r >> 24) & 0xFF00FF00u);
}

void InterpolateRowPlain(const TColor32* line, const TLinearColumn* columns, int count,
                         TColor32* out) {
    for (int i = 0; i < count; ++i)
        out[i] = LerpChannels(line[columns[i].Pos], line[columns[i].Pos + 1], columns[i].Weight);
}

void MixRowsPlain(const TColor32* upper, const TColor32* lower, std::uint32_t weight, int count,
                  TColor32* out) {
    for (int i = 0; i < count; ++i)
        out[i] = LerpChannels(upper[i], lower[i], weight);
}

void BindLinearRows(bool sse2) {
    InterpolateRow = &InterpolateRowPlain;
    MixRows = &MixRowsPlain;
#if RASTER_SSE2_FORMS
    if (sse2) {
        InterpolateRow = &Sse2Forms::InterpolateRow;
        MixRows = &Sse2Forms::MixRows;
    }
#else
    (void)sse2;
#endif
}
