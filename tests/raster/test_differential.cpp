// The processor-specific forms against the forms whose results they must reproduce, on random
// inputs. Every run prints its seed; a failure names its case, and QUORVANE_TEST_SEED with
// QUORVANE_TEST_CASE runs that one case again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#if RASTER_SSE2_FORMS
#include <cpuid.h>
#include <xmmintrin.h>
#endif
#include <optional>
#include <string>
#include <vector>

#include "RasterTestSupport.h"
#include "raster/BlendForms.h"
#include "raster/LowLevel.h"
#include "raster/RasterTypes.h"

using namespace RasterTest;

namespace {

// Rows made of runs of 1 to maxRun pixels, so that groups of four (or eight, with longer runs)
// clear, opaque and mixed pixels all occur.
std::vector<TColor32> RandomRow(CaseRng& rng, int count, int maxRun = 9) {
    std::vector<TColor32> row(count);
    int i = 0;
    while (i < count) {
        const int run = 1 + static_cast<int>(rng() % maxRun);
        const unsigned kind = rng() % 5;
        for (int k = 0; k < run && i < count; ++k, ++i) {
            const TColor32 c = rng();
            row[i] = kind == 0 ? c & 0x00FFFFFF : kind == 1 ? c | 0xFF000000 : c;
        }
    }
    return row;
}

std::uint32_t RandomWeight(CaseRng& rng) {
    switch (rng() % 8) {
    case 0:
        return 0;
    case 1:
        return 255;
    case 2:
        return 256 + rng() % 1000; // folds to 255
    default:
        return rng() % 256;
    }
}

std::string Dump(const std::vector<TColor32>& row) {
    std::string s;
    char buf[16];
    for (TColor32 c : row) {
        std::snprintf(buf, sizeof buf, " %08X", c);
        s += buf;
    }
    return s;
}

#if RASTER_SSE2_FORMS

struct RowPair {
    const char* name;
    void (*fast)(const TColor32*, TColor32*, int, std::uint32_t);
    void (*mmx)(const TColor32*, TColor32*, int, std::uint32_t);
};

// Random rows of up to maxCount pixels starting at any of the first `step` cells, through the
// fast form and the MMX form: every cell must agree, and nothing outside the row may change.
template <std::size_t N>
void ExpectRowsAgree(const char* form, const RowPair (&pairs)[N], int maxCount, int step,
                     int maxRun) {
    for (const auto& pair : pairs) {
        for (int index : CasesToRun(3000)) {
            auto rng = CaseRandom(index);
            const int count = static_cast<int>(rng() % maxCount);
            const int offset = static_cast<int>(rng() % step); // rows start at any cell
            const std::uint32_t w = RandomWeight(rng);
            const std::vector<TColor32> src = RandomRow(rng, count + offset, maxRun);
            const std::vector<TColor32> dst = RandomRow(rng, count + offset, maxRun);
            GuardedRow fast(count + offset), slow(count + offset);
            std::copy(dst.begin(), dst.end(), fast.data());
            std::copy(dst.begin(), dst.end(), slow.data());
            pair.fast(src.data() + offset, fast.data() + offset, count, w);
            pair.mmx(src.data() + offset, slow.data() + offset, count, w);
            for (int i = 0; i < count + offset; ++i) {
                if (fast.data()[i] != slow.data()[i]) {
                    FAIL() << pair.name << " differs at cell " << i << " (offset " << offset
                           << ", count " << count << ", weight " << w << "): " << form << " "
                           << std::hex << fast.data()[i] << ", mmx " << slow.data()[i]
                           << "\nsrc:" << Dump(src) << "\ndst:" << Dump(dst) << "\n"
                           << ReplayHint(index);
                }
            }
            ASSERT_TRUE(fast.GuardsIntact()) << pair.name << " " << ReplayHint(index);
        }
    }
}

void Sse2BlendRow(const TColor32* s, TColor32* d, int n, std::uint32_t) {
    Sse2Forms::BlendRow(s, d, n);
}
void MmxBlendRow(const TColor32* s, TColor32* d, int n, std::uint32_t) {
    MmxForms::BlendRow(s, d, n);
}
void Sse2MergeRow(const TColor32* s, TColor32* d, int n, std::uint32_t) {
    Sse2Forms::MergeRow(s, d, n);
}
void MmxMergeRow(const TColor32* s, TColor32* d, int n, std::uint32_t) {
    MmxForms::MergeRow(s, d, n);
}

const RowPair kRowPairs[] = {
    {"BlendRow", &Sse2BlendRow, &MmxBlendRow},
    {"BlendRowMaster", &Sse2Forms::BlendRowMaster, &MmxForms::BlendRowMaster},
    {"MixRow", &Sse2Forms::MixRow, &MmxForms::MixRow},
    {"MergeRow", &Sse2MergeRow, &MmxMergeRow},
    {"MergeRowMaster", &Sse2Forms::MergeRowMaster, &MmxForms::MergeRowMaster},
};

TEST(Sse2Rows, GiveTheMmxResultsOnRandomRows) {
    ExpectRowsAgree("sse2", kRowPairs, 70, 4, 9);
}

#if RASTER_AVX2_FORMS

void Avx2BlendRow(const TColor32* s, TColor32* d, int n, std::uint32_t) {
    Avx2Forms::BlendRow(s, d, n);
}
void Avx2MergeRow(const TColor32* s, TColor32* d, int n, std::uint32_t) {
    Avx2Forms::MergeRow(s, d, n);
}

const RowPair kAvx2RowPairs[] = {
    {"BlendRow", &Avx2BlendRow, &MmxBlendRow},
    {"BlendRowMaster", &Avx2Forms::BlendRowMaster, &MmxForms::BlendRowMaster},
    {"MergeRow", &Avx2MergeRow, &MmxMergeRow},
    {"MergeRowMaster", &Avx2Forms::MergeRowMaster, &MmxForms::MergeRowMaster},
};

// The AVX2 forms run only on a processor that has them (under a system that saves their
// registers); elsewhere the binder never picks them and this test says it was skipped.
TEST(Avx2Rows, GiveTheMmxResultsOnRandomRows) {
    if (!CurrentCpuFeatures().avx2) {
        GTEST_SKIP() << "this processor or its system has no AVX2";
    }
    // Runs up to 24 long, so that whole steps of eight clear or opaque pixels come up; rows up to
    // 90 pixels end in every tail of the sixteen-pixel merge steps.
    ExpectRowsAgree("avx2", kAvx2RowPairs, 90, 8, 24);
}

// Whether the upper halves of the vector registers are in use (XGETBV 1, bit 2), where the
// processor tells it; nullopt elsewhere.
std::optional<bool> UpperHalvesInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, nullptr) < 0xD)
        return std::nullopt;
    __cpuid_count(0xD, 1, a, b, c, d);
    if ((a & 4u) == 0)
        return std::nullopt;
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & 4u) != 0;
}

// The AVX2 rows hand back the vector registers with their upper halves clear, in every build:
// SSE code after dirty upper halves (the rows' own tail, any caller) runs many times slower on
// many processors, and the compiler clears them by itself only when it optimises. (Before, the
// debug builds returned with them in use.)
TEST(Avx2Rows, ReturnWithTheUpperHalvesClear) {
    if (!CurrentCpuFeatures().avx2) {
        GTEST_SKIP() << "this processor or its system has no AVX2";
    }
    if (!UpperHalvesInUse().has_value()) {
        GTEST_SKIP() << "this processor does not tell whether the upper halves are in use";
    }
    std::vector<TColor32> src(64, 0x80405060u), dst(64, 0xFF102030u);
    for (const RowPair& pair : kAvx2RowPairs) {
        for (int count : {8, 13, 64}) {
            pair.fast(src.data(), dst.data(), count, 200);
            const std::optional<bool> inUse = UpperHalvesInUse();
            ASSERT_TRUE(inUse.has_value());
            EXPECT_FALSE(*inUse) << pair.name << " of " << count << " pixels";
        }
    }
}

#endif

// The merge rows that must give the table-driven merge's results, each with whether this
// processor can run it.
struct MergeForm {
    const char* name;
    void (*row)(const TColor32*, TColor32*, int);
    void (*rowMaster)(const TColor32*, TColor32*, int, std::uint32_t);
    bool runs;
};

std::vector<MergeForm> MergeForms() {
    std::vector<MergeForm> forms = {{"sse2", &Sse2Forms::MergeRow, &Sse2Forms::MergeRowMaster, true}};
#if RASTER_AVX2_FORMS
    forms.push_back({"avx2", &Avx2Forms::MergeRow, &Avx2Forms::MergeRowMaster,
                     CurrentCpuFeatures().avx2});
#endif
    return forms;
}

// Every pair of translucent alphas once, one pair per pixel in a row long enough that all but
// its tail go through the blocks of eight or sixteen pixels, with channel values that change from
// pixel to pixel: the division and its ties, and the products, meet every alpha of F and of the
// result. The row's length leaves a tail of four, which takes the table-driven form; and a master
// weight below 255 scales every pair's F alpha on the way.
// Each test runs once per form; a form this processor lacks is skipped, and says so.
class MergeRows : public ::testing::TestWithParam<MergeForm> {
protected:
    void SetUp() override {
        if (!GetParam().runs)
            GTEST_SKIP() << "this processor or its system has no " << GetParam().name << " forms";
    }
};

INSTANTIATE_TEST_SUITE_P(EachForm, MergeRows, ::testing::ValuesIn(MergeForms()),
                         [](const ::testing::TestParamInfo<MergeForm>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(MergeRows, MatchForEveryPairOfTranslucentAlphas) {
    constexpr int kPairs = 254 * 254;
    static_assert(kPairs % 8 != 0, "the row must end in a tail");
    std::vector<TColor32> src(kPairs), dst(kPairs);
    std::uint32_t mix = 0x9E3779B9;
    int i = 0;
    for (std::uint32_t fa = 1; fa < 255; ++fa) {
        for (std::uint32_t ba = 1; ba < 255; ++ba, ++i) {
            mix = mix * 1664525 + 1013904223;
            src[i] = (fa << 24) | (mix & 0xFFFFFF);
            mix = mix * 1664525 + 1013904223;
            dst[i] = (ba << 24) | (mix >> 8);
        }
    }
    {
        const MergeForm& form = GetParam();
        std::vector<TColor32> fast = dst, slow = dst;
        form.row(src.data(), fast.data(), kPairs);
        MmxForms::MergeRow(src.data(), slow.data(), kPairs);
        for (i = 0; i < kPairs; ++i) {
            ASSERT_EQ(fast[i], slow[i])
                << form.name << std::hex << " merge of 0x" << src[i] << " (pair " << std::dec
                << 1 + i / 254 << ", " << 1 + i % 254 << ", pixel " << i << ")";
        }
        for (std::uint32_t w : {1u, 127u, 254u}) {
            fast = dst;
            slow = dst;
            form.rowMaster(src.data(), fast.data(), kPairs, w);
            MmxForms::MergeRowMaster(src.data(), slow.data(), kPairs, w);
            for (i = 0; i < kPairs; ++i) {
                ASSERT_EQ(fast[i], slow[i])
                    << form.name << std::hex << " master merge of 0x" << src[i] << std::dec
                    << " at weight " << w << " (pixel " << i << ")";
            }
        }
    }
}

// The merge rows round their divisions to nearest whatever rounding the caller has set, and give
// the caller's rounding back.
TEST_P(MergeRows, KeepTheirResultsAndTheCallersRoundingUnderEveryRoundingMode) {
    const unsigned saved = _mm_getcsr();
    {
        const MergeForm& form = GetParam();
        for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
            for (int index : CasesToRun(200)) {
                auto rng = CaseRandom(index);
                const int count = 8 + static_cast<int>(rng() % 40);
                const std::uint32_t w = RandomWeight(rng);
                const std::vector<TColor32> src = RandomRow(rng, count);
                const std::vector<TColor32> dst = RandomRow(rng, count);
                std::vector<TColor32> fast = dst, slow = dst, fastMaster = dst, slowMaster = dst;
                MmxForms::MergeRow(src.data(), slow.data(), count);
                MmxForms::MergeRowMaster(src.data(), slowMaster.data(), count, w);
                _mm_setcsr((saved & ~0x6000u) | mode);
                form.row(src.data(), fast.data(), count);
                form.rowMaster(src.data(), fastMaster.data(), count, w);
                const unsigned after = _mm_getcsr() & 0x6000u;
                _mm_setcsr(saved);
                ASSERT_EQ(after, mode) << form.name << " " << ReplayHint(index);
                ASSERT_EQ(fast, slow) << form.name << " rounding mode " << std::hex << mode << " "
                                      << ReplayHint(index);
                ASSERT_EQ(fastMaster, slowMaster) << form.name << " rounding mode " << std::hex
                                                  << mode << " " << ReplayHint(index);
            }
        }
    }
}

TEST(Sse2Fill, FillsAsThePlainFormOnRandomRuns) {
    for (int index : CasesToRun(500)) {
        auto rng = CaseRandom(index);
        const int count = static_cast<int>(rng() % 1200);
        const int offset = static_cast<int>(rng() % 4);
        const TColor32 value = rng();
        GuardedRow fast(count + offset, 0x5A5A5A5A), slow(count + offset, 0x5A5A5A5A);
        Sse2Forms::Fill32(fast.data() + offset, count, value);
        PlainForms::Fill32(slow.data() + offset, count, value);
        for (int i = 0; i < count + offset; ++i) {
            ASSERT_EQ(fast.data()[i], slow.data()[i]) << "cell " << i << " " << ReplayHint(index);
        }
        ASSERT_TRUE(fast.GuardsIntact()) << ReplayHint(index);
    }
}

#endif // RASTER_SSE2_FORMS

TEST(MmxFill, FillsAsThePlainFormOnRandomRuns) {
    for (int index : CasesToRun(500)) {
        auto rng = CaseRandom(index);
        const int count = static_cast<int>(rng() % 300);
        const TColor32 value = rng();
        GuardedRow fast(count, 0x5A5A5A5A), slow(count, 0x5A5A5A5A);
        MmxForms::Fill32(fast.data(), count, value);
        PlainForms::Fill32(slow.data(), count, value);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(fast.data()[i], slow.data()[i]) << "cell " << i << " " << ReplayHint(index);
        }
        ASSERT_TRUE(fast.GuardsIntact()) << ReplayHint(index);
    }
}

// Four independent random channels per colour against the channel formulas: the packed two-
// channels-per-word arithmetic of both forms must keep every channel to itself.
TEST(PackedChannels, RegisterFormsMatchTheFormulasOnRandomColours) {
    for (int index : CasesToRun(100000)) {
        auto rng = CaseRandom(index);
        const TColor32 x = rng(), y = rng();
        const std::uint32_t w = rng() % 256, m = rng() % 256;
        SCOPED_TRACE(ReplayHint(index));
        const auto plain = [w](std::uint32_t f, std::uint32_t b) { return PlainChannel(f, b, w); };
        const auto mmx = [w](std::uint32_t f, std::uint32_t b) { return MmxChannel(f, b, w); };
        const TColor32 plainMix = w == 0 ? y : w == 255 ? x : EachChannel(x, y, plain);
        ASSERT_EQ(PlainForms::MixColors(x, y, w), plainMix);
        ASSERT_EQ(MmxForms::MixColors(x, y, w), EachChannel(x, y, mmx));
        const std::uint32_t a = AlphaComponent(x);
        const auto plainA = [a](std::uint32_t f, std::uint32_t b) { return PlainChannel(f, b, a); };
        const auto mmxA = [a](std::uint32_t f, std::uint32_t b) { return MmxChannel(f, b, a); };
        ASSERT_EQ(PlainForms::BlendColors(x, y), a == 0     ? y
                                                 : a == 255 ? x
                                                            : EachChannel(x, y, plainA));
        ASSERT_EQ(MmxForms::BlendColors(x, y), EachChannel(x, y, mmxA));
        const std::uint32_t mw = ((m + 1) * a) >> 8;
        const auto plainM = [mw](std::uint32_t f, std::uint32_t b) {
            return PlainChannel(f, b, mw);
        };
        const auto mmxM = [mw](std::uint32_t f, std::uint32_t b) { return MmxChannel(f, b, mw); };
        ASSERT_EQ(PlainForms::BlendColorsMaster(x, y, m),
                  mw == 0 ? y : EachChannel(x, y, plainM) & 0x00FFFFFF);
        ASSERT_EQ(MmxForms::BlendColorsMaster(x, y, m), mw == 0 ? y : EachChannel(x, y, mmxM));
    }
}

// The two forms of the bilinear mix round differently (two rounded terms per mix against one
// truncated sum), by at most one unit per mix, so at most two after the mix of the mixed rows.
// A form that mixed the wrong pixels, swapped a weight or let one channel spill into another
// lands far outside that. Weights are those the bitmap passes: gamma entries, 0 to 255.
TEST(BilinearMix, PlainAndMmxFormsAgreeWithinTheirRoundingOnRandomPixels) {
    int widest = 0;
    for (int index : CasesToRun(200000)) {
        auto rng = CaseRandom(index);
        const TColor32 row0[2] = {rng(), rng()}, row1[2] = {rng(), rng()};
        const std::uint32_t wx = rng() % 8 == 0 ? (rng() % 2) * 255 : rng() % 256;
        const std::uint32_t wy = rng() % 8 == 0 ? (rng() % 2) * 255 : rng() % 256;
        const TColor32 plain = PlainForms::BilinearMix4(wx, wy, row0, row1);
        const TColor32 mmx = MmxForms::BilinearMix4(wx, wy, row0, row1);
        for (int k = 0; k < 4; ++k) {
            const int d = static_cast<int>(Channel(plain, k)) - static_cast<int>(Channel(mmx, k));
            widest = std::max(widest, std::abs(d));
            ASSERT_LE(std::abs(d), 2)
                << "channel " << k << " of " << std::hex << row0[0] << " " << row0[1] << " / "
                << row1[0] << " " << row1[1] << std::dec << ", weights " << wx << ", " << wy
                << ": plain " << std::hex << plain << ", mmx " << mmx << "\n"
                << ReplayHint(index);
        }
        // Weight 0 on both axes selects the lower right pixel exactly in both forms.
        if (wx == 0 && wy == 0) {
            ASSERT_EQ(plain, row1[1]) << ReplayHint(index);
            ASSERT_EQ(mmx, row1[1]) << ReplayHint(index);
        }
    }
    std::printf("bilinear mix: widest difference between the forms %d\n", widest);
}

} // namespace
