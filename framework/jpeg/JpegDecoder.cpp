/*
 * Wraps the C shim in C++ exceptions. ReadJpegHeader asks the shim for the header and copies it
 * into a TJpegHeader. DecodeJpeg reads that header, checks the pixel limit and allocates a zeroed
 * buffer of bottom-up, 4-byte-padded B, G, R rows. DecodeJpegInto then lets the shim fill that
 * buffer. Any status other than QV_JPEG_OK passes through Fail, which always throws
 * EInvalidGraphic.
 */
#include "framework/jpeg/JpegDecoder.h"

#include <string>

#include "framework/core/Exceptions.h"
#include "framework/jpeg/JpegShim.h"

namespace {

// Size of the buffer the shim writes its error text into; the shim truncates the text and ends it
// with a NUL.
constexpr std::size_t kMessageSize = 200;

// Three statuses get fixed text. Any other status uses the shim's message, or "invalid data" when
// that message is empty.
[[noreturn]] void Fail(int status, const char* message) {
    switch (status) {
    case QV_JPEG_TOO_LARGE: throw EInvalidGraphic("JPEG image is too large");
    case QV_JPEG_UNSUPPORTED: throw EInvalidGraphic("Unsupported JPEG colour format");
    case QV_JPEG_TOO_MANY_SCANS: throw EInvalidGraphic("JPEG image has too many scans");
    default: break;
    }
    std::string text = "JPEG error: ";
    text += message[0] != '\0' ? message : "invalid data";
    throw EInvalidGraphic(text);
}

}  // namespace

// Rounds up: side 101, denom 8 gives (101 + 7) / 8 = 13. The sum is done in long long so that a
// side near INT_MAX cannot overflow.
int JpegScaledSide(int side, int denom) {
    if (side <= 0 || denom <= 0) return 0;
    return static_cast<int>((static_cast<long long>(side) + denom - 1) / denom);
}

TJpegHeader ReadJpegHeader(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) throw EInvalidGraphic("JPEG error: empty data");
    QvJpegHeader h{};
    char message[kMessageSize];
    const int status = qv_jpeg_read_header(data, size, &h, message, sizeof message);
    if (status != QV_JPEG_OK) Fail(status, message);
    TJpegHeader header;
    header.Width = static_cast<int>(h.width);
    header.Height = static_cast<int>(h.height);
    header.Components = h.components;
    header.Grayscale = h.colour == QV_JPEG_GRAY;
    header.Cmyk = h.colour == QV_JPEG_CMYK;
    header.AdobeInverted = header.Cmyk && h.adobe != 0;
    header.Progressive = h.progressive != 0;
    return header;
}

void DecodeJpegInto(const std::uint8_t* data, std::size_t size, const TJpegHeader& header, std::uint8_t* out,
                    std::size_t outSize, std::size_t stride, const TJpegDecodeOptions& options) {
    if (data == nullptr || size == 0) throw EInvalidGraphic("JPEG error: empty data");
    char message[kMessageSize];
    // A scale libjpeg does not offer is refused by the shim ("unsupported scale").
    const int denom = options.ScaleDenom;
    // The shim compares these sizes with libjpeg's own output size and fails with
    // QV_JPEG_BAD_BUFFER if they differ. top_down 0 selects bottom-up rows.
    const int status = qv_jpeg_decode(data, size, static_cast<unsigned>(denom),
                                      static_cast<unsigned>(JpegScaledSide(header.Width, denom)),
                                      static_cast<unsigned>(JpegScaledSide(header.Height, denom)),
                                      options.MaxPixels, options.MaxScans, out, outSize, stride, 0, message,
                                      sizeof message);
    if (status != QV_JPEG_OK) Fail(status, message);
}

TJpegPixels DecodeJpeg(const std::uint8_t* data, std::size_t size, const TJpegDecodeOptions& options) {
    const TJpegHeader header = ReadJpegHeader(data, size);
    // The limit is checked here before allocating, and again by the shim before
    // decompression starts.
    const std::uint64_t pixels = static_cast<std::uint64_t>(header.Width) * static_cast<std::uint64_t>(header.Height);
    // A zero side is refused as too large, before any allocation.
    if (header.Width <= 0 || header.Height <= 0 || pixels > options.MaxPixels)
        Fail(QV_JPEG_TOO_LARGE, "");
    TJpegPixels out;
    out.Width = JpegScaledSide(header.Width, options.ScaleDenom);
    out.Height = JpegScaledSide(header.Height, options.ScaleDenom);
    // Rows are padded to 4 bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    out.Stride = (static_cast<std::size_t>(out.Width) * 3 + 3) & ~std::size_t{3};
    out.Bits.assign(out.Stride * static_cast<std::size_t>(out.Height), 0);
    DecodeJpegInto(data, size, header, out.Bits.data(), out.Bits.size(), out.Stride, options);
    return out;
}
