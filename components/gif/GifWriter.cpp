/*
 * Writes a GIF file into a byte vector from frames that already hold LZW-coded data, and reads
 * uncompressed 1-, 4- and 8-bit BMP files into pixel sources for GifEncodeLzw. GifSaveToBytes
 * first encodes any frame lacking data through a caller-supplied callback and prepares each
 * frame's extensions, which settles the version and screen size. It then writes, through ByteSink,
 * the signature, screen descriptor and global table, an optional loop block, each frame's
 * extensions, descriptor, local table and data, the file comment and the trailer. Positions and
 * sizes pass CheckedWord, so geometry beyond 16 bits raises kGifEncodingError instead of being
 * cut.
 */
#include "components/gif/GifWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "components/gif/GifEncoder.h"
#include "components/gif/GifErrors.h"
#include "framework/core/Exceptions.h"

namespace {

// Block introducers of the GIF format: extension, image descriptor and the single trailer byte
// that ends the file.
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
// Largest value a 16-bit field holds; it also bounds BMP width and height.
constexpr std::int64_t kMaxWord = 0xFFFF;

// Appends to a vector the caller owns, which must outlive the sink; Word writes the low byte
// first, as GIF and BMP fields are little-endian.
class ByteSink {
public:
    explicit ByteSink(std::vector<std::uint8_t>& out) : out_(out) {}
    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Word(std::uint16_t w) {
        out_.push_back(std::uint8_t(w));
        out_.push_back(std::uint8_t(w >> 8));
    }
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void Fill(std::uint8_t b, std::size_t n) { out_.insert(out_.end(), n, b); }

private:
    std::vector<std::uint8_t>& out_;
};

// A position or size that the 16-bit fields cannot hold would be cut silently.
std::uint16_t CheckedWord(std::int64_t value) {
    if (value < 0 || value > kMaxWord) {
        GifRaise(kGifEncodingError);
    }
    return std::uint16_t(value);
}

// Smallest bit count from 1 to 8 whose power of two reaches count, e.g. 5 colours give 3 (8
// entries), 0 or 1 give 1, and anything above 256 stays at 8.
int BitsReaching(std::int32_t count) {
    int bits = 1;
    while (bits < 8 && (1 << bits) < count) {
        ++bits;
    }
    return bits;
}

// Each string becomes one sub-block cut to its first 255 bytes; empty strings are skipped because
// a zero length byte would end the sequence early. The closing zero is always written, so an empty
// list yields only the terminator.
void WriteSubBlocks(ByteSink& sink, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const std::size_t n = std::min<std::size_t>(line.size(), 255);
        if (n == 0) {
            continue;
        }
        sink.Byte(std::uint8_t(n));
        sink.Bytes(line.data(), n);
    }
    sink.Byte(0);
}

// Writes each extension in list order with its label and the fixed bytes its kind carries: 6 for
// graphic control, 13 for plain text, 12 for application and none for a comment; only the last
// three carry sub-blocks.
void WriteExtensions(ByteSink& sink, const std::vector<GifExtension>& extensions) {
    for (const GifExtension& extension : extensions) {
        sink.Byte(kExtensionIntroducer);
        switch (extension.Kind) {
        case GifExtensionKind::ekGraphicControl:
            sink.Byte(0xF9);
            sink.Bytes(extension.Fixed, 6);
            break;
        case GifExtensionKind::ekPlainText:
            sink.Byte(0x01);
            sink.Bytes(extension.Fixed, 13);
            WriteSubBlocks(sink, extension.Data);
            break;
        case GifExtensionKind::ekApplication:
            sink.Byte(0xFF);
            sink.Bytes(extension.Fixed, 12);
            WriteSubBlocks(sink, extension.Data);
            break;
        case GifExtensionKind::ekComment:
            sink.Byte(0xFE);
            WriteSubBlocks(sink, extension.Data);
            break;
        }
    }
}

// The stored data up to its last whole sub-block, then the terminator: a
// frame read from a file cut short lacks it, and without it every block after
// the frame would be misread.
void WriteEncodedData(ByteSink& sink, const std::vector<std::uint8_t>& data) {
    // Byte 0 is the LZW minimum code size, so sub-blocks start at 1. Example: {2, 3, a, b, c, 5,
    // x} keeps the 3-byte block, stops at the 5-byte block that claims more than the one byte
    // left, and writes five bytes plus a zero.
    std::size_t pos = 1;
    while (pos < data.size()) {
        const std::size_t n = data[pos];
        // A terminator already present is copied along with everything before it, and nothing is
        // appended.
        if (n == 0) {
            sink.Bytes(data.data(), pos + 1);
            return;
        }
        if (n > data.size() - pos - 1) {
            break;
        }
        pos += 1 + n;
    }
    // Reached both when a block overruns the data and when whole blocks run to the end without a
    // terminator.
    sink.Bytes(data.data(), std::min(pos, data.size()));
    sink.Byte(0);
}

// Index of the first entry equal to the colour's low 24 bits, so a duplicated colour maps to its
// first index; -1 for kGifNoColor, for an absent colour or for an empty table. Count is clamped to
// 0..256 before searching.
int TableIndexOf(const GifColorTable& table, GifColor color) {
    if (color == kGifNoColor) {
        return -1;
    }
    const GifColor rgb = color & 0xFFFFFF;
    const int count = std::clamp(table.Count, 0, 256);
    for (int i = 0; i < count; ++i) {
        if (table.Color(i) == rgb) {
            return i;
        }
    }
    return -1;
}

// Writes the frame's extensions, then its image descriptor, optional local colour table and coded
// data. With a local table it also rewrites item.BitsPerPixel from the table's count, so the item
// matches the size the packed byte announces.
void WriteFrame(ByteSink& sink, GifFrameInfo& frame) {
    GifItem& item = *frame.Item;
    WriteExtensions(sink, frame.Extensions);
    sink.Byte(kImageSeparator);
    sink.Word(CheckedWord(frame.Left));
    sink.Word(CheckedWord(frame.Top));
    sink.Word(CheckedWord(item.Width));
    sink.Word(CheckedWord(item.Height));
    // Packed byte: the top bit flags a local table and its low three bits hold the size as bits -
    // 1; 0x40 flags interlaced rows. With the global table only the interlace bit can be set.
    std::uint8_t packed = 0;
    const GifColorTable& colors = item.ColorTable();
    const std::int32_t count = std::clamp(colors.Count, 0, 256);
    if (frame.LocalColors) {
        item.BitsPerPixel = std::uint8_t(BitsReaching(count));
        packed = std::uint8_t(0x80 + item.BitsPerPixel - 1);
    }
    if (frame.Interlaced) {
        packed |= 0x40;
    }
    sink.Byte(packed);
    if (frame.LocalColors) {
        // Example: 5 colours give 3 bits, so 15 colour bytes are followed by 9 zero bytes to reach
        // 8 entries.
        sink.Bytes(colors.Entries, std::size_t(count) * 3);
        // The descriptor announces 2^bits entries; a short table would shift
        // everything after it.
        sink.Fill(0, (std::size_t(1) << item.BitsPerPixel) * 3 - std::size_t(count) * 3);
    }
    // A frame without data gets no data section at all; GifSaveToBytes raises kGifNoData before
    // such a frame reaches this point.
    if (item.EncodedData && !item.EncodedData->empty()) {
        WriteEncodedData(sink, *item.EncodedData);
    }
}

// The screen is the largest right and bottom edge over all frames, e.g. a 100-wide frame at Left
// 20 and a 110-wide frame at 0 give 120; sums are taken in 64 bits so CheckedWord, not wraparound,
// catches edges above 65535.
void RecomputeScreen(GifImageState& image) {
    std::int64_t width = 0;
    std::int64_t height = 0;
    for (const GifFrameInfo& frame : image.Frames) {
        width = std::max(width, std::int64_t(frame.Item->Width) + frame.Left);
        height = std::max(height, std::int64_t(frame.Item->Height) + frame.Top);
    }
    image.ScreenWidth = CheckedWord(width);
    image.ScreenHeight = CheckedWord(height);
}

// Logical screen descriptor followed by the global table, if any. The background byte is the first
// matching index of BackgroundColor, or 0 when that colour is not in the table.
void WriteScreen(ByteSink& sink, const GifImageState& image) {
    const GifData& data = *image.Data;
    const GifColorTable& global = data.GlobalColors;
    sink.Word(image.ScreenWidth);
    sink.Word(image.ScreenHeight);
    std::uint8_t packed = 0;
    std::uint8_t background = 0;
    if (global.Count > 0) {
        // A result of 0 rejects the count with kGifWrongColorCount before any byte of the
        // descriptor is written.
        const int bits = GifBitsForColorCount(global.Count);
        if (bits == 0) {
            GifRaise(kGifWrongColorCount);
        }
        // The table size comes from the count: a stale bits field would make
        // readers take a table of another length.
        packed = std::uint8_t(0x80 | ((bits - 1) << 4) | (bits - 1));
        background = std::uint8_t(std::max(TableIndexOf(global, image.BackgroundColor), 0));
    }
    sink.Byte(packed);
    sink.Byte(background);
    sink.Byte(data.AspectRatio);
    if (global.Count > 0) {
        // Written at its exact count, with no padding as local tables get.
        sink.Bytes(global.Entries, std::size_t(global.Count) * 3);
    }
}

// Application extension: the 11-byte identifier and authentication code, then a 3-byte sub-block
// holding 1 and the repeat count low byte first, then a terminator; 19 bytes in all.
void WriteLoopBlock(ByteSink& sink, std::uint16_t repeatCount) {
    sink.Byte(kExtensionIntroducer);
    sink.Byte(0xFF);
    sink.Byte(11);
    sink.Bytes("NETSCAPE2.0", 11);
    sink.Byte(3);
    sink.Byte(1);
    sink.Word(repeatCount);
    sink.Byte(0);
}

} // namespace

// Brings the frame's last graphic control extension in line with its delay, transparency and
// disposal, adding one only when any of them is set, drops comment extensions without text, and
// sets version to 2 when any extension remains; it never lowers the version.
void PrepareFrameExtensions(GifFrameInfo& frame, std::uint8_t& version) {
    auto& extensions = frame.Extensions;
    GifExtension* control = nullptr;
    for (auto it = extensions.rbegin(); it != extensions.rend(); ++it) {
        if (it->Kind == GifExtensionKind::ekGraphicControl) {
            control = &*it;
            break;
        }
    }
    if (control == nullptr && (frame.AnimationInterval != 0 ||
                               frame.TransparentColor != kGifNoColor || frame.Disposal != 0)) {
        // Fixed[0] is the block size byte, 4 for this extension; the remaining fields are filled
        // just below.
        GifExtension created;
        created.Kind = GifExtensionKind::ekGraphicControl;
        created.Fixed[0] = 4;
        extensions.push_back(created);
        control = &extensions.back();
    }
    if (control != nullptr) {
        // The interval divided by 10 and cut to 16 bits, stored low byte first; e.g. 250 gives 25.
        const std::uint16_t delay = std::uint16_t(frame.AnimationInterval / 10);
        control->Fixed[2] = std::uint8_t(delay);
        control->Fixed[3] = std::uint8_t(delay >> 8);
        std::uint8_t packed = control->Fixed[1];
        // Transparency is looked up in the frame's own table; a colour not found clears the flag
        // bit and leaves the stored index as it was.
        const int index = TableIndexOf(frame.Item->ColorTable(), frame.TransparentColor);
        if (index >= 0) {
            control->Fixed[4] = std::uint8_t(index);
            packed |= 1;
        } else {
            packed &= std::uint8_t(~1u);
        }
        // Mask 0xE3 clears bits 2 to 4 and the disposal's low three bits go there, e.g. disposal 2
        // gives 0x08; the other bits of the packed byte are kept.
        control->Fixed[1] = std::uint8_t((packed & 0xE3) | ((frame.Disposal & 7) << 2));
    }
    std::erase_if(extensions, [](const GifExtension& extension) {
        return extension.Kind == GifExtensionKind::ekComment && extension.Data.empty();
    });
    if (!extensions.empty()) {
        version = 2;
    }
}

// Raises kGifNoData with no frames, when a frame lacks data and no encoder is given, or when
// encoding leaves it empty; encode receives the frame's index and must fill Item->EncodedData.
// With sizePrefix the result starts with the file's length as a 4-byte little-endian number.
std::vector<std::uint8_t> GifSaveToBytes(GifImageState& image, const GifFrameEncoder& encode,
                                         bool sizePrefix) {
    if (image.Frames.empty()) {
        GifRaise(kGifNoData);
    }
    // All frames are encoded and prepared before any byte is written, because the version and
    // screen size written first depend on every frame.
    for (std::size_t i = 0; i < image.Frames.size(); ++i) {
        GifFrameInfo& frame = image.Frames[i];
        if (!frame.Item->EncodedData || frame.Item->EncodedData->empty()) {
            frame.Item->EncodedData.reset();
            if (!encode) {
                GifRaise(kGifNoData);
            }
            encode(i, frame);
            // An aborted encoding leaves the frame empty: a descriptor without image data
            // would make a file no reader takes.
            if (!frame.Item->EncodedData || frame.Item->EncodedData->empty()) {
                GifRaise(kGifNoData);
            }
        }
        PrepareFrameExtensions(frame, image.Version);
    }
    if (!image.Data->Comment.empty()) {
        image.Version = 2;
    }
    RecomputeScreen(image);

    std::vector<std::uint8_t> out;
    try {
        // Room for the whole file at once: the frames' data, their colour tables and blocks, and
        // the comment, so that a long animation is not copied again each time the file grows.
        std::size_t expected = 4 + 6 + 7 + 3 * 256 + 19 + image.Data->Comment.size() * 2 + 16;
        // The fixed 4, 6, 7, 768 and 19 bytes cover the size prefix, signature, screen descriptor,
        // largest global table and loop block; each frame adds its data, a largest local table and
        // 64 bytes for its descriptor and extensions.
        for (const GifFrameInfo& frame : image.Frames) {
            expected += frame.Item->EncodedData->size() + 3 * 256 + 64;
        }
        out.reserve(expected);
        if (sizePrefix) {
            // Placeholder bytes for the length, filled in once the trailer is written.
            out.resize(4);
        }
        ByteSink sink(out);
        sink.Bytes(image.Version == 2 ? "GIF89a" : "GIF87a", 6);
        WriteScreen(sink, image);
        // The loop block is written only for an animation with more than one frame.
        if (image.Looping && image.Frames.size() > 1) {
            WriteLoopBlock(sink, image.RepeatCount);
        }
        for (GifFrameInfo& frame : image.Frames) {
            WriteFrame(sink, frame);
        }
        if (!image.Data->Comment.empty()) {
            sink.Byte(kExtensionIntroducer);
            sink.Byte(0xFE);
            WriteSubBlocks(sink, image.Data->Comment);
        }
        sink.Byte(kTrailer);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    if (sizePrefix) {
        // The length excludes the prefix itself, e.g. a 1000-byte file gives E8 03 00 00.
        const auto size = std::uint32_t(out.size() - 4);
        for (int i = 0; i < 4; ++i) {
            out[std::size_t(i)] = std::uint8_t(size >> (8 * i));
        }
    }
    return out;
}

namespace {

// Little-endian reads; the caller keeps at + 4 inside the span, which GifReadBmpForEncoding does
// by requiring 54 bytes before reading fields at offsets up to 46.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

} // namespace

// Validates an uncompressed BMP of 1, 4 or 8 bits and describes it without copying pixels: Pixels
// views into bmp, so bmp must outlive every use of the frame. Any header value out of range raises
// kGifEncodingError.
GifBmpFrame GifReadBmpForEncoding(std::span<const std::uint8_t> bmp) {
    constexpr std::size_t kFileHeader = 14;
    if (bmp.size() < kFileHeader + 40 || bmp[0] != 'B' || bmp[1] != 'M') {
        GifRaise(kGifEncodingError);
    }
    const std::uint64_t headerSize = U32(bmp, 14);
    // The information header and its later, longer forms; not the old core header.
    if (headerSize < 40 || headerSize > bmp.size() - kFileHeader) {
        GifRaise(kGifEncodingError);
    }
    GifBmpFrame frame;
    // Width must be positive; a negative height marks top-down rows, and the range -65535..65535
    // keeps the negation below from overflowing.
    const std::int32_t width = std::int32_t(U32(bmp, 18));
    const std::int32_t height = std::int32_t(U32(bmp, 22));
    frame.Depth = U16(bmp, 28);
    const std::uint32_t compression = U32(bmp, 30);
    const std::uint32_t colorsUsed = U32(bmp, 46);
    if (frame.Depth != 1 && frame.Depth != 4 && frame.Depth != 8) {
        GifRaise(kGifEncodingError);
    }
    if (compression != 0 || width <= 0 || width > kMaxWord || height == 0 || height < -kMaxWord ||
        height > kMaxWord) {
        GifRaise(kGifEncodingError);
    }
    // A colours-used field of 0 means the full 2^depth palette; any count larger than that is
    // rejected.
    const std::uint32_t entries = 1u << frame.Depth;
    const std::uint32_t given = colorsUsed == 0 ? entries : colorsUsed;
    if (given > entries) {
        GifRaise(kGifEncodingError);
    }
    const std::uint64_t paletteAt = kFileHeader + headerSize;
    // Palette entries are 4 bytes each and start right after the information header.
    if (std::uint64_t(given) * 4 > bmp.size() - paletteAt) {
        GifRaise(kGifEncodingError);
    }
    frame.Width = width;
    frame.TopDown = height < 0;
    frame.Height = height < 0 ? -height : height;
    // Rows are padded to 4 bytes, e.g. width 10 at 4 bits is 40 bits, rounded up to 64, so 8
    // bytes.
    const std::uint64_t rowSize = (std::uint64_t(width) * std::uint64_t(frame.Depth) + 31) / 32 * 4;
    const std::uint64_t pixelsAt = U32(bmp, 10);
    const std::uint64_t imageSize = rowSize * std::uint64_t(frame.Height);
    // Both tests compare against remaining space instead of adding offsets, so a huge pixel offset
    // cannot wrap past the check.
    if (pixelsAt > bmp.size() || imageSize > bmp.size() - pixelsAt) {
        GifRaise(kGifEncodingError);
    }
    frame.RowSize = std::size_t(rowSize);
    frame.Pixels = bmp.subspan(std::size_t(pixelsAt), std::size_t(imageSize));
    // Count is the full 2^depth even when fewer entries are given; only the given ones are copied,
    // reordered from blue-green-red into red-green-blue.
    frame.Colors.Count = std::int32_t(entries);
    for (std::uint32_t i = 0; i < given; ++i) {
        const std::size_t at = std::size_t(paletteAt) + 4 * i;
        frame.Colors.Entries[i][0] = bmp[at + 2];
        frame.Colors.Entries[i][1] = bmp[at + 1];
        frame.Colors.Entries[i][2] = bmp[at];
    }
    return frame;
}

// Encodes one BMP into the frame and reports progress from start to end. Item fields, colours and
// screen size change only after encoding succeeds, so a failure leaves the frame as it was; an
// Exception is reported with its message at the ending stage and rethrown.
void EncodeFrameFromBmp(GifImageState& image, GifFrameInfo& frame,
                        std::span<const std::uint8_t> bmp, GifProgress* progress) {
    if (progress) {
        progress->Progress(GifProgressStage::psStarting, 0, std::string());
    }
    try {
        const GifBmpFrame source = GifReadBmpForEncoding(bmp);
        // Edges are taken in 64 bits so the frame must fit the 16-bit screen at its position, e.g.
        // Left 65000 with width 600 is rejected.
        const std::int64_t right = std::int64_t(source.Width) + frame.Left;
        const std::int64_t bottom = std::int64_t(source.Height) + frame.Top;
        CheckedWord(frame.Left);
        CheckedWord(frame.Top);
        CheckedWord(right);
        CheckedWord(bottom);

        GifPixelSource pixels;
        pixels.Pixels = source.Pixels;
        pixels.Width = source.Width;
        pixels.Height = source.Height;
        pixels.Depth = source.Depth;
        pixels.RowSize = source.RowSize;
        pixels.TopDown = source.TopDown;
        std::vector<std::uint8_t> encoded;
        try {
            GifEncodeLzw(pixels, encoded, progress);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }

        GifItem& item = *frame.Item;
        auto colors = std::make_shared<GifColorTable>(source.Colors);
        item.EncodedData = std::move(encoded);
        item.Colors = colors;
        item.BitsPerPixel = std::uint8_t(BitsReaching(colors->Count));
        item.Width = source.Width;
        item.Height = source.Height;
        frame.Interlaced = false;
        GifData& data = *image.Data;
        // The first frame encoded while there is no global table supplies it; later frames keep
        // their palette as a local table.
        if (data.GlobalColors.Count > 0) {
            frame.LocalColors = true;
        } else {
            data.GlobalColors = *colors;
            data.BitsPerPixel = item.BitsPerPixel;
            frame.LocalColors = false;
        }
        // right and bottom already passed CheckedWord, so the casts keep their values; the screen
        // only grows here.
        image.ScreenWidth = std::max<std::uint16_t>(image.ScreenWidth, std::uint16_t(right));
        image.ScreenHeight = std::max<std::uint16_t>(image.ScreenHeight, std::uint16_t(bottom));
        if (progress) {
            progress->Progress(GifProgressStage::psEnding, 100, std::string());
        }
    } catch (const Exception& e) {
        if (progress) {
            progress->Progress(GifProgressStage::psEnding, 0, e.Message());
        }
        throw;
    }
}
