// TBitmap32's Windows side under Wine: the DIB storage and its failures, the exchange with the
// class library's bitmaps, icons and pictures, picture files, the canvas, and that every DIB and
// DC goes back.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BitmapTestSupport.h"
#include "framework/core/Exceptions.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Icon_win.h"
#include "framework/graphics/JPEGImage_win.h"
#include "framework/graphics/Metafile_win.h"
#include "framework/graphics/Picture_win.h"
#include "raster/DibStorage_win.h"
#include "tests/fixtures/BmpKinds.h"
#include "tests/framework/graphics/GraphicsTestData.h"

using namespace BitmapTest;

namespace {

// Creates a class-library object through Create<T> and calls Free on it when the scope ends, so
// each test gives back its bitmaps, pictures and metafiles even when an ASSERT returns from the
// test early.
template <class T> struct Scoped {
    T* p = Create<T>();
    ~Scoped() { p->Free(); }
    T* operator->() const { return p; }
};

// Writes the bytes to a file in the temp directory and returns its path; the process ID in the
// name keeps concurrent test processes apart, an empty vector gives an empty file, and the caller
// deletes the file.
std::string TempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path =
        std::string(dir) + "raster_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        throw std::runtime_error("cannot write " + path);
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Compares all four bytes, alpha included, each within the tolerance: 0xFFFE0000 against
// 0xFFFF0000 differs by 1 in red and passes, while 0x80FF0000 against 0xFFFF0000 differs by 127 in
// alpha and fails.
bool Near(TColor32 a, TColor32 b, int tolerance = 24) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

class BitmapWin : public StartedTest {};

TEST_F(BitmapWin, DefaultStorageIsADibSelectedIntoItsOwnDC) {
    Owned b;
    EXPECT_EQ(b->Handle(), nullptr);
    b->SetSize(3, 2);
    ASSERT_NE(b->Handle(), nullptr);
    auto& dib = dynamic_cast<TDibStorage&>(b->Storage());
    // 40 is sizeof(BITMAPINFOHEADER), and the negative height makes the DIB top-down, so row 0 is
    // the first row in memory.
    EXPECT_EQ(dib.Info().bmiHeader.biSize, 40u);
    EXPECT_EQ(dib.Info().bmiHeader.biWidth, 3);
    EXPECT_EQ(dib.Info().bmiHeader.biHeight, -2);
    EXPECT_EQ(dib.Info().bmiHeader.biBitCount, 32);
    // The bitmap the DC has selected is the DIB itself, so GDI calls on Handle() write straight
    // into the pixels that Pixel reads.
    EXPECT_EQ(GetCurrentObject(b->Handle(), OBJ_BITMAP), dib.BitmapHandle());
    // GDI drawing lands in the same pixels, top row first.
    SetPixel(b->Handle(), 2, 0, RGB(0x11, 0x22, 0x33));
    // GDI may batch drawing calls, so they are flushed before the DIB memory is read directly; the
    // alpha byte is masked off because SetPixel does not set it.
    GdiFlush();
    EXPECT_EQ(b->Pixel(2, 0) & 0xFFFFFF, 0x112233u);
}

// The bitmap's font selected into its DC: the DC holds the font's own handle; a change of the
// font puts the stock system font back before the old handle is deleted (the DC never holds a
// deleted font), and so does a change of size. The font changes under the bitmap's own lock: a
// change from another thread waits while the bitmap is locked for painting.
TEST_F(BitmapWin, TheFontInTheDCIsGivenBackOnEveryChangeAndChangesUnderTheBitmapsLock) {
    Owned b;
    b->SetSize(8, 8);
    // The font shares the bitmap's lock object, which is what makes the other thread's SetHeight
    // below wait on Lock.
    EXPECT_EQ(b->Font()->OwnerLock(), &b->LockObject());
    b->Font()->SetHeight(-20);
    b->UpdateFont();
    const HGDIOBJ first = GetCurrentObject(b->Handle(), OBJ_FONT);
    EXPECT_EQ(first, b->Font()->Handle());
    b->Font()->SetHeight(-30);
    EXPECT_EQ(GetCurrentObject(b->Handle(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(first), 0u) << "the old font is deleted once out of the DC";
    b->UpdateFont();
    EXPECT_EQ(GetCurrentObject(b->Handle(), OBJ_FONT), b->Font()->Handle());
    b->SetSize(4, 4);
    EXPECT_EQ(GetCurrentObject(b->Handle(), OBJ_FONT), GetStockObject(SYSTEM_FONT));

    std::atomic<bool> changed{false};
    b->Lock();
    // The other thread's SetHeight has to take the bitmap's lock, so changed stays false until
    // Unlock; join then waits for the change to finish before the height is checked.
    std::thread other([&] {
        b->Font()->SetHeight(-12);
        changed = true;
    });
    Sleep(150);
    EXPECT_FALSE(changed.load()) << "the font changed while the bitmap was locked";
    b->Unlock();
    other.join();
    EXPECT_TRUE(changed.load());
    EXPECT_EQ(b->Font()->Height(), -12);
}

TEST_F(BitmapWin, HugeSizeFailsWithTheMessageAndLeavesAnEmptyBitmap) {
    Owned b;
    b->SetSize(4, 4);
    Counters n;
    n.Attach(*b.b);
    try {
        // 50000 x 50000 pixels at 4 bytes each is 10,000,000,000 bytes, more than the DIB section
        // can be given, so the allocation fails.
        b->SetSize(50000, 50000);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Can't allocate the DIB handle");
    }
    EXPECT_TRUE(b->Empty());
    EXPECT_EQ(b->Width(), 0);
    EXPECT_EQ(b->Height(), 0);
    EXPECT_EQ(b->Handle(), nullptr);
    EXPECT_EQ(b->ClipRect(), TRect{});
    // The attached counter records exactly one handle notification across the failed resize.
    EXPECT_EQ(n.handle, 1);
    b->SetSize(2, 2); // still usable
    EXPECT_FALSE(b->Empty());
}

TEST_F(BitmapWin, AssignFrom24BitBitmapIsOpaque) {
    Scoped<TBitmap> src;
    src->SetPixelFormat(pf24bit);
    src->SetSize(5, 3);
    src->Canvas()->SetPixel(0, 0, clRed);
    src->Canvas()->SetPixel(4, 2, clBlue);
    Owned b;
    b->Assign(src.p);
    ASSERT_EQ(b->Width(), 5);
    ASSERT_EQ(b->Height(), 3);
    // clRed as a TColor is 0x0000FF (blue in the high byte), and it reads back as ARGB 0xFFFF0000
    // with full alpha.
    EXPECT_EQ(b->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b->Pixel(4, 2), 0xFF0000FFu);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(AlphaComponent(b->Pixel(x, y)), 255u) << x << "," << y;
}

TEST_F(BitmapWin, AssignFromTransparentBitmapClearsAlphaExactlyAtTheKey) {
    Scoped<TBitmap> src;
    src->SetPixelFormat(pf24bit);
    src->SetSize(4, 1);
    src->Canvas()->SetPixel(0, 0, clRed);
    // 0x0000FE reads back as red 0xFE, so only exact matches of the key lose their alpha; the RGB
    // of keyed pixels is kept, giving 0x00FF0000.
    src->Canvas()->SetPixel(1, 0, 0x0000FE); // one unit off the key
    src->Canvas()->SetPixel(2, 0, clRed);
    src->Canvas()->SetPixel(3, 0, clBlue);
    src->SetTransparentColor(clRed);
    src->SetTransparent(true);
    Owned b;
    b->Assign(src.p);
    EXPECT_EQ(b->Pixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(b->Pixel(1, 0), 0xFFFE0000u);
    EXPECT_EQ(b->Pixel(2, 0), 0x00FF0000u);
    EXPECT_EQ(b->Pixel(3, 0), 0xFF0000FFu);
}

TEST_F(BitmapWin, AssignFromIconPictureGivesAnAlphaMask) {
    // Left half opaque (mask bit 0) in 0x336699, right half transparent.
    std::vector<std::uint8_t> andBits(16 * 2);
    for (int y = 0; y < 16; ++y) {
        andBits[y * 2] = 0x00;
        andBits[y * 2 + 1] = 0xFF;
    }
    // The colour pixels carry alpha 0, so the 0xFF alpha expected on the left half has to come
    // from the mask.
    std::vector<std::uint32_t> color(16 * 16, 0x00336699);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, andBits.data());
    HBITMAP colour = CreateBitmap(16, 16, 1, 32, color.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of the mask and colour bitmaps, so these can be
    // deleted at once.
    DeleteObject(mask);
    DeleteObject(colour);
    ASSERT_NE(icon, nullptr);
    Scoped<TPicture> picture;
    picture->Icon()->AdoptHandle(icon);
    ASSERT_EQ(picture->Width(), 16);
    Owned b;
    b->Assign(picture.p);
    ASSERT_EQ(b->Width(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (x < 8) {
                EXPECT_EQ(b->Pixel(x, y), 0xFF336699u);
            } else {
                EXPECT_EQ(AlphaComponent(b->Pixel(x, y)), 0u);
            }
        }
}

// A picture holding a metafile that paints only its left half: two renderings tell painted
// pixels (opaque) from the background (alpha 0), as for icons.
TEST_F(BitmapWin, AssignFromMetafilePictureGivesAnAlphaMask) {
    HDC screen = GetDC(nullptr);
    // The frame, in hundredths of a millimetre, of 16 x 8 pixels of the reference device.
    const RECT frame{0, 0, MulDiv(16, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES)),
                     MulDiv(8, GetDeviceCaps(screen, VERTSIZE) * 100, GetDeviceCaps(screen, VERTRES))};
    HDC dc = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(dc, nullptr);
    // COLORREF 0x00996633 is R 0x33, G 0x66, B 0x99, which reads back as ARGB 0xFF336699.
    HBRUSH brush = CreateSolidBrush(0x00996633);
    const RECT left{0, 0, 8, 8};
    FillRect(dc, &left, brush);
    DeleteObject(brush);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_NE(emf, nullptr);
    Scoped<TMetafile> metafile;
    metafile->SetHandle(emf);
    EXPECT_NEAR(metafile->Width(), 16, 1) << "the size comes from the header's frame";
    EXPECT_NEAR(metafile->Height(), 8, 1);
    // The size derived from the frame is only within one pixel of 16 x 8 after MulDiv's rounding,
    // so it is set exactly before rendering.
    metafile->SetWidth(16);
    metafile->SetHeight(8);
    Scoped<TPicture> picture;
    picture->SetGraphic(metafile.p);
    ASSERT_NE(dynamic_cast<TMetafile*>(picture->Graphic()), nullptr);
    Owned b;
    b->Assign(picture.p);
    ASSERT_EQ(b->Width(), 16);
    ASSERT_EQ(b->Height(), 8);
    // Only rows 1..6 are checked, and only columns 1..6 and 9..15; the border and the columns at
    // the painted edge (0, 7, 8) are left unchecked.
    for (int y = 1; y < 7; ++y)
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (x >= 1 && x <= 6) {
                EXPECT_EQ(AlphaComponent(b->Pixel(x, y)), 255u);
                EXPECT_TRUE(Near(b->Pixel(x, y), 0xFF336699u, 2)) << std::hex << b->Pixel(x, y);
            } else if (x >= 9) {
                EXPECT_EQ(AlphaComponent(b->Pixel(x, y)), 0u);
            }
        }
}

TEST_F(BitmapWin, CopyToAClassLibraryBitmapAndBack) {
    Owned a, c;
    a->SetSize(6, 4);
    Encode(*a.b);
    Scoped<TBitmap> bmp;
    bmp->Assign(a.b);
    EXPECT_EQ(bmp->PixelFormat(), pf32bit);
    EXPECT_EQ(bmp->Width(), 6);
    c->Assign(bmp.p);
    EXPECT_TRUE(c->Equal(a.b));
    Scoped<TPicture> picture;
    // AssignTo gives the picture a TBitmap graphic, and assigning that picture back must reproduce
    // a exactly.
    a->AssignTo(picture.p);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture->Graphic()), nullptr);
    c->Assign(picture.p);
    EXPECT_TRUE(c->Equal(a.b));
}

TEST_F(BitmapWin, LoadPictureFileOfBmpAndJpeg) {
    // JPEG files load only while the JPEG image class is registered, and the test unregisters it
    // again at the end.
    RegisterJPEGImage();
    Owned b;
    b->LoadPictureFile(GraphicsFixturePath("rgb16x8.bmp"));
    ASSERT_EQ(b->Width(), 16);
    ASSERT_EQ(b->Height(), 8);
    EXPECT_EQ(b->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b->Pixel(15, 0), 0xFF0000FFu);
    b->LoadPictureFile(GraphicsFixturePath("rgb16x8.jpg"));
    ASSERT_EQ(b->Width(), 16);
    // JPEG compression is lossy, so the colours are compared with Near's default tolerance of 24
    // per byte.
    EXPECT_TRUE(Near(b->Pixel(0, 0), 0xFFFF0000u)) << std::hex << b->Pixel(0, 0);
    EXPECT_TRUE(Near(b->Pixel(15, 7), 0xFF0000FFu)) << std::hex << b->Pixel(15, 7);
    EXPECT_EQ(AlphaComponent(b->Pixel(7, 4)), 255u);
    UnregisterJPEGImage();
}

// The kinds of BMP that common tools write load with their colours and their rows the right way
// up (a 32-bit file's fourth byte is its alpha, whatever it holds).
TEST_F(BitmapWin, LoadPictureFileOfTheBmpKindsCommonToolsWrite) {
    for (const bmp_kinds::TKind& kind : bmp_kinds::Kinds()) {
        SCOPED_TRACE(kind.Name);
        // With the odd width of 33, a 24-bit row is 99 bytes and must be padded to 100, so any
        // error in the row stride shows up as shifted pixels.
        const int w = 33, h = 10;
        const std::string f = TempFile("kind.bmp", bmp_kinds::Make(kind, w, h));
        Owned b;
        EXPECT_NO_THROW(b->LoadPictureFile(f));
        DeleteFileA(f.c_str());
        ASSERT_EQ(b->Width(), w);
        ASSERT_EQ(b->Height(), h);
        // Four corners plus the two pixels on either side of the middle, (15,4) and (16,5) for 33
        // x 10, so a file whose rows load upside down or mirrored lands in the wrong quadrant.
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1},
                                   std::pair{w / 2 - 1, h / 2 - 1}, {w / 2, h / 2}}) {
            const bmp_kinds::TRgb c = bmp_kinds::kQuadrants[bmp_kinds::QuadrantOf(x, y, w, h)];
            // The expected colour is built as 0x00RRGGBB and compared with the pixel's alpha
            // masked off, so Near's alpha bytes are both 0.
            const TColor32 want = (TColor32{c.r} << 16) | (TColor32{c.g} << 8) | c.b;
            EXPECT_TRUE(Near(b->Pixel(x, y) & 0xFFFFFF, want, 8))
                << x << "," << y << ": " << std::hex << b->Pixel(x, y) << " for " << want;
        }
    }
}

TEST_F(BitmapWin, LoadPictureFileOfBadFilesRaises) {
    std::vector<std::uint8_t> cut = ReadGraphicsFixture("rgb16x8.bmp");
    // A prefix of 60 bytes keeps the start of the file but drops the rest of the pixel data.
    cut.resize(60);
    const std::string files[] = {TempFile("cut.bmp", cut), TempFile("text.bmp", {'h', 'i'}),
                                 TempFile("what.xyz", {1, 2, 3})};
    const int dibs = TDibStorage::LiveDibs();
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        Owned b;
        b->SetSize(2, 2);
        EXPECT_THROW(b->LoadPictureFile(f), Exception);
        // A failed load leaves the 2 x 2 bitmap as it was rather than emptying it.
        EXPECT_EQ(b->Width(), 2) << "the bitmap keeps its pixels";
        DeleteFileA(f.c_str());
    }
    // Each Owned bitmap is destroyed at the end of its loop pass, so the DIB count matches the
    // starting count only if the failed loads left no DIB behind.
    EXPECT_EQ(TDibStorage::LiveDibs(), dibs);
}

TEST_F(BitmapWin, CanvasDrawsIntoThePixelsAndNotifies) {
    Owned b;
    b->SetSize(4, 4);
    Counters n;
    n.Attach(*b.b);
    TCanvas* canvas = b->Canvas();
    // Repeated calls return the same canvas while the size stays the same.
    EXPECT_EQ(b->Canvas(), canvas);
    canvas->SetPixel(1, 2, clBlue);
    GdiFlush();
    EXPECT_EQ(b->Pixel(1, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_GE(n.change, 1);
    // A resize frees the canvas (the DC it had is gone).
    b->SetSize(8, 8);
    TCanvas* again = b->Canvas();
    again->SetPixel(7, 7, clRed);
    GdiFlush();
    EXPECT_EQ(b->Pixel(7, 7) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(BitmapWin, CopyOntoADeviceContext) {
    Owned a, c;
    a->SetSize(3, 3);
    Encode(*a.b);
    c->SetSize(5, 5);
    a->CopyOnto(c->Handle(), 1, 1);
    GdiFlush();
    EXPECT_EQ(c->Pixel(1, 1) & 0xFFFFFF, a->Pixel(0, 0) & 0xFFFFFF);
    EXPECT_EQ(c->Pixel(3, 3) & 0xFFFFFF, a->Pixel(2, 2) & 0xFFFFFF);
    // Outside the copied block, c keeps its cleared pixels, so (0,0) is still 0.
    EXPECT_EQ(c->Pixel(0, 0), 0u);
}

TEST_F(BitmapWin, SystemColourThroughColor32) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF is laid out as 0x00BBGGRR, so its bytes are reordered into ARGB and given full
    // alpha.
    const TColor32 expect = 0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) |
                            GetBValue(face);
    EXPECT_EQ(Color32(clBtnFace), expect);
}

TEST_F(BitmapWin, EveryDibAndDcGoesBack) {
    const int dibs = TDibStorage::LiveDibs(), dcs = TDibStorage::LiveDCs();
    {
        Owned a, c;
        a->SetSize(10, 10);
        a->SetSize(20, 5);
        a->Canvas();
        c->Assign(a.b);
        a->CopyOnto(c.b, TRect{0, 0, 3, 3});
        c->CopyOnto(c.b, TRect{1, 1, 9, 9});
        // a and c each hold one DIB and one DC; the canvas on a and the copies, including c onto
        // itself over an overlapping rectangle, add none.
        EXPECT_EQ(TDibStorage::LiveDibs(), dibs + 2);
        EXPECT_EQ(TDibStorage::LiveDCs(), dcs + 2);
        try {
            c->SetSize(50000, 50000);
        } catch (const Exception&) {
        }
        // After the failed resize c is empty and has given its DIB back, so only a's DIB is still
        // counted.
        EXPECT_EQ(TDibStorage::LiveDibs(), dibs + 1);
    }
    EXPECT_EQ(TDibStorage::LiveDibs(), dibs);
    EXPECT_EQ(TDibStorage::LiveDCs(), dcs);
}

} // namespace
