// Fuzz target for the transfer: random source and destination sizes, rectangles and clips (now
// and then across the whole int range), each resampler with a kernel of any parameters (its
// accepted edges among them) and an access mode, every combine mode, self-transfers (in place,
// overlapping); then point samples through kernels of any accepted width, at and next to their
// centres too (the unchecked access only inside the bitmap), with the kernel mode, table size,
// kernel, its parameters, the resampler's class, the bitmap's size or its clip changed between
// preparing and sampling. Any input ends in a drawing or in the library's own exceptions, never
// in a read or write outside the pixels, a NaN weight or an overflowing sum.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/core/Exceptions.h"
#include "raster/Bitmap32.h"
#include "raster/BitmapStorage.h"
#include "raster/Kernels.h"
#include "raster/Resamplers.h"
#include "raster/Startup.h"

namespace {

// Reads the input a value at a time; past its end every value is 0.
class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    std::uint32_t Byte() { return p_ < end_ ? *p_++ : 0; }
    std::int32_t Int(int lo, int hi) { // lo..hi; lo when the range is empty
        const std::uint32_t v = Byte() | Byte() << 8;
        if (hi <= lo)
            return lo;
        return lo + static_cast<std::int32_t>(v % static_cast<std::uint32_t>(hi - lo + 1));
    }
    bool Bit() { return (Byte() & 1) != 0; }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

const char* const kResamplers[] = {"TNearestResampler", "TLinearResampler", "TDraftResampler",
                                   "TKernelResampler"};
const char* const kKernels[] = {
    "TBoxKernel",      "TLinearKernel",  "TCosineKernel",   "TSplineKernel",   "TCubicKernel",
    "TMitchellKernel", "TLanczosKernel", "TGaussianKernel", "TBlackmanKernel", "THannKernel",
    "THammingKernel",  "TSinshKernel",   "THermiteKernel"};

void Combine(TColor32 f, TColor32& b, TColor32 m) {
    b = (f & 0xFF00FF00u) | (b & 0xFFu) | (m & 0xFF0000u);
}

void Fill(TBitmap32& b, TReader& in) {
    const std::uint32_t seed = in.Byte() * 0x9E3779B9u;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, seed ^ (std::uint32_t(x) * 0x01000193u) ^ (std::uint32_t(y) << 13));
}

TRect AnyRect(TReader& in, int extent) {
    const int l = in.Int(-extent, 2 * extent), t = in.Int(-extent, 2 * extent);
    return {l, t, l + in.Int(-4, 3 * extent), t + in.Int(-4, 3 * extent)};
}

// Any int, the extremes and their neighbours more often than chance would give them.
int AnyInt(TReader& in) {
    switch (in.Byte() % 4) {
    case 0:
        return INT32_MIN + static_cast<int>(in.Byte());
    case 1:
        return INT32_MAX - static_cast<int>(in.Byte());
    default:
        return static_cast<int>(in.Byte() | in.Byte() << 8 | in.Byte() << 16 | in.Byte() << 24);
    }
}

// A rectangle anywhere in the int range, ordered so that it is not empty.
TRect HugeRect(TReader& in) {
    int l = AnyInt(in), r = AnyInt(in), t = AnyInt(in), b = AnyInt(in);
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return {l, t, r, b};
}

// Any float a form could hold: small, large, negative, zero, not finite, huge, tiny, and the
// edges the kernels accept (the smallest Sinsh coefficient and just beyond it either way).
float AnyFloat(TReader& in) {
    switch (in.Byte() % 10) {
    case 8:
        return kMinSinshCoeff * (1.0f + static_cast<float>(in.Int(-4, 4)) * 1e-6f) *
               (in.Bit() ? 1 : -1);
    case 9:
        return static_cast<float>(in.Int(1, 100)) / 1000; // 0.001 to 0.1
    case 6:
        return (in.Bit() ? 1e12f : -1e9f) * static_cast<float>(in.Int(1, 1000));
    case 7:
        return (in.Bit() ? 1e-30f : -1e-3f) * static_cast<float>(in.Int(1, 1000));
    case 0:
        return -static_cast<float>(in.Int(0, 4000)) / 8;
    case 1:
        return static_cast<float>(in.Int(0, 20000));
    case 2:
        return std::numeric_limits<float>::infinity() * (in.Bit() ? 1 : -1);
    case 3:
        return std::numeric_limits<float>::quiet_NaN();
    default:
        return static_cast<float>(in.Int(1, 64)) / 8;
    }
}

// Every parameter of every kernel.
void SetKernelParameters(TCustomKernel* kernel, TReader& in) {
    if (auto* sinc = dynamic_cast<TWindowedSincKernel*>(kernel))
        sinc->SetWidth(AnyFloat(in));
    if (auto* gauss = dynamic_cast<TGaussianKernel*>(kernel))
        gauss->SetSigma(AnyFloat(in));
    if (auto* cubic = dynamic_cast<TCubicKernel*>(kernel))
        cubic->SetCoeff(AnyFloat(in));
    if (auto* hermite = dynamic_cast<THermiteKernel*>(kernel)) {
        hermite->SetBias(AnyFloat(in));
        hermite->SetTension(AnyFloat(in));
    }
    if (auto* sinsh = dynamic_cast<TSinshKernel*>(kernel)) {
        sinsh->SetWidth(AnyFloat(in));
        sinsh->SetCoeff(AnyFloat(in));
    }
}

// One change of what point sampling prepared, between preparing and sampling.
void ChangeAfterPreparing(TBitmap32& b, TReader& in) {
    auto* k = dynamic_cast<TKernelResampler*>(b.Resampler());
    switch (in.Byte() % 8) {
    case 6:
        // Smaller or larger than the pixels the preparation saw.
        b.SetSize(in.Int(0, 48), in.Int(0, 48));
        break;
    case 7:
        b.SetClipArea(AnyRect(in, 48));
        break;
    case 0:
        if (k != nullptr)
            k->SetKernelMode(static_cast<TKernelMode>(in.Byte() % 3));
        break;
    case 1:
        if (k != nullptr)
            k->SetTableSize(in.Bit() ? in.Int(0, 4000) : 524352);
        break;
    case 2:
        if (k != nullptr)
            k->SetKernelClassName(kKernels[in.Byte() % 13]);
        break;
    case 3:
        if (k != nullptr)
            SetKernelParameters(k->Kernel(), in);
        break;
    case 4:
        b.SetResamplerClassName(kResamplers[in.Byte() % 4]);
        break;
    default:
        break;
    }
}

void Sample(TBitmap32& b, TReader& in) {
    TCustomResampler* r = b.Resampler();
    auto* access = dynamic_cast<TBitmap32Resampler*>(r);
    if (access == nullptr || b.Empty())
        return;
    const auto mode = static_cast<TPixelAccessMode>(in.Byte() % 3);
    access->SetPixelAccessMode(mode);
    b.SetWrapMode(static_cast<TWrapMode>(in.Byte() % 3));
    r->PrepareSampling();
    ChangeAfterPreparing(b, in);
    // The resampler may be another one now. A point reads each pixel of its footprint once,
    // however wide the kernel, so every width a kernel accepts is sampled.
    r = b.Resampler();
    access = dynamic_cast<TBitmap32Resampler*>(r);
    if (access == nullptr)
        return;
    access->SetPixelAccessMode(mode);
    for (int n = 0; n < 8; ++n) {
        double x, y;
        if (mode == pamUnsafe) { // unchecked by definition: only points whose footprint fits
            // A kernel may be as wide as a float holds: compared before any conversion.
            if (!(r->Width() < b.Width() && r->Width() < b.Height()))
                break;
            const int reach = static_cast<int>(r->Width()) + 2;
            if (b.Width() <= 2 * reach || b.Height() <= 2 * reach)
                break;
            x = reach + in.Int(0, (b.Width() - 2 * reach - 1) * 16) / 16.0;
            y = reach + in.Int(0, (b.Height() - 2 * reach - 1) * 16) / 16.0;
        } else if (const std::uint32_t kind = in.Byte() % 8; kind == 0) {
            x = AnyInt(in) + in.Byte() / 256.0;
            y = AnyInt(in) + in.Byte() / 256.0;
        } else if (kind == 1) {
            // At a kernel's centre and next to it: 0, denormals, the smallest normal doubles.
            const double tiny[] = {0.0, 1e-44, -1e-44, 1e-310, -1e-310, 1e-300, -0.0};
            x = in.Int(0, b.Width()) + tiny[in.Byte() % 7];
            y = in.Int(0, b.Height()) + tiny[in.Byte() % 7];
        } else {
            x = in.Int(-40000, 40000) / 16.0;
            y = in.Int(-40000, 40000) / 16.0;
            if (in.Byte() == 0xFF) {
                x = x * 1e7;
                y = -y * 1e7;
            }
        }
        r->GetSampleFloat(x, y);
        if (mode != pamUnsafe || dynamic_cast<TNearestResampler*>(r) != nullptr)
            r->GetSampleInt(static_cast<int>(std::clamp(x, -2e9, 2e9)),
                            static_cast<int>(std::clamp(y, -2e9, 2e9)));
    }
    r->FinalizeSampling();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512)
        return 0;
    raster::Startup();
    TReader in(data, size);
    TBitmap32 src(new THeapStorage), dst(new THeapStorage);
    const bool wide = in.Bit(); // large reductions now and then
    src.SetSize(in.Int(0, wide ? 1200 : 48), in.Int(0, wide ? 40 : 48));
    dst.SetSize(in.Int(0, 48), in.Int(0, 48));
    Fill(src, in);
    Fill(dst, in);
    const bool self = in.Bit();
    TBitmap32* from = self ? &dst : &src;
    from->SetResamplerClassName(kResamplers[in.Byte() % 4]);
    if (auto* k = dynamic_cast<TKernelResampler*>(from->Resampler())) {
        k->SetKernelClassName(kKernels[in.Byte() % 13]);
        SetKernelParameters(k->Kernel(), in);
        k->SetKernelMode(static_cast<TKernelMode>(in.Byte() % 3));
        try {
            k->SetTableSize(in.Int(0, 300));
        } catch (const Exception&) {
        }
    }
    from->SetDrawMode(static_cast<TDrawMode>(in.Byte() % 4));
    from->SetCombineMode(static_cast<TCombineMode>(in.Byte() % 2));
    from->SetMasterAlpha(in.Byte());
    from->SetOuterColor(in.Byte() * 0x01010101u);
    if (from->DrawMode() == dmCustom && in.Bit())
        from->OnPixelCombine = TPixelCombineEvent(&Combine);
    const TRect dstRect = in.Byte() % 8 == 0 ? HugeRect(in) : AnyRect(in, 48);
    const TRect clip = AnyRect(in, 48);
    TRect srcRect = AnyRect(in, 48);
    if (in.Bit()) // mostly inside, sometimes anywhere
        srcRect = TRect{in.Int(0, from->Width()), in.Int(0, from->Height()), 0, 0};
    if (srcRect.Right == 0 && srcRect.Bottom == 0)
        srcRect = TRect{srcRect.Left, srcRect.Top, in.Int(srcRect.Left, from->Width()),
                        in.Int(srcRect.Top, from->Height())};
    try {
        StretchTransfer(&dst, dstRect, clip, from, srcRect, from->Resampler(), from->DrawMode(),
                        from->OnPixelCombine);
    } catch (const Exception&) {
    }
    try {
        Sample(*from, in);
    } catch (const Exception&) {
    }
    return 0;
}
