/*
 * Tests the toolkit image list against the plain list and the system image-list API. It covers
 * handle creation and pixel depth, stored image data and form descriptions, and images rebuilt
 * from a picture strip, from resource names or from item collections. It also checks which setters
 * keep the existing images and which replace them. Images start as solid 24-bit bitmaps from Solid
 * and are checked by drawing one over white with DrawnPixel. Bitmap layout is compared through
 * ShapeOf on lists filled by AddOne, and each test frees the bitmaps it makes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "controls/TkImageList_win.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Filer.h"
#include "framework/core/MemoryStream.h"
#include "framework/core/StringList.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Icon_win.h"
#include "framework/graphics/Picture_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

using Tm = TTkImageListTransparentMode;

// The brush colour is set before SetSize and the whole rectangle filled after it, so every pixel
// of the returned bitmap is the fill colour; the caller frees it.
TBitmap* Solid(int w, int h, TColor fill) {
    auto* b = Create<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->Canvas()->Brush()->SetColor(fill);
    b->SetSize(w, h);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

// Image index of list drawn over white: the pixel at (x, y).
TColor DrawnPixel(TCustomImageList* list, int index, int x, int y) {
    // Over white, a transparent pixel reads back as clWhite, which is how the tests tell
    // keyed-away pixels from drawn ones.
    TBitmap* canvas = Solid(list->Width(), list->Height(), clWhite);
    list->Draw(canvas->Canvas(), 0, 0, index);
    const TColor c = canvas->Canvas()->Pixel(x, y);
    // Freed before returning, so repeated checks leave no scratch bitmaps behind.
    canvas->Free();
    return c;
}

// Counts OnChange notifications; a test sets count back to zero just before the step it measures.
struct Counter : TObject {
    int count = 0;
    void Hit(TObject*) { ++count; }
};

// The bitmap layout of a list's images: size and depth of the image bitmap.
struct BitmapShape {
    // The defaulted operator== compares all four fields, so two lists match only if image width,
    // height, bits per pixel and the presence of a mask all agree.
    LONG width = 0, height = 0;
    WORD bits = 0;
    bool mask = false;
    friend bool operator==(const BitmapShape&, const BitmapShape&) = default;
};
// Reads the layout of image 0 through ImageList_GetImageInfo and GetObject on its image bitmap; a
// list with no image returns the default shape (zeros, no mask).
BitmapShape ShapeOf(HIMAGELIST list) {
    IMAGEINFO info{};
    BitmapShape s;
    if (!ImageList_GetImageInfo(list, 0, &info)) {
        // An empty list has no image 0: add one to see the bitmaps.
        return s;
    }
    BITMAP bm{};
    GetObject(info.hbmImage, sizeof bm, &bm);
    s.width = bm.bmWidth;
    s.height = bm.bmHeight;
    s.bits = bm.bmBitsPixel;
    s.mask = info.hbmMask != nullptr;
    return s;
}

// Adds one 16 x 16 red image with fuchsia as the mask colour, so no pixel is masked; the temporary
// bitmap is freed after the call.
void AddOne(HIMAGELIST list) {
    TBitmap* b = Solid(16, 16, clRed);
    ImageList_AddMasked(list, b->Handle(), RGB(255, 0, 255));
    b->Free();
}

class TkImageListTest : public ControlsTest {};

// A toolkit list is made first. Plain lists with AllocBy 4 and 40 must then match a reference made
// with ILC_COLORDDB | ILC_MASK and the same growth values, which is device-dependent colour with a
// mask. The last list shows that SetMasked(false) drops the mask.
TEST_F(TkImageListTest, PlainListsMadeAfterAToolkitListAreDeviceDependent) {
    Create<TTkImageList>(form);
    for (int allocBy : {4, 40}) {
        SCOPED_TRACE(allocBy);
        auto* plain = Create<TImageList>(form);
        plain->AllocBy = allocBy;
        AddOne(plain->Handle());
        HIMAGELIST reference = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, allocBy, allocBy);
        AddOne(reference);
        EXPECT_EQ(ShapeOf(plain->Handle()), ShapeOf(reference));
        EXPECT_TRUE(ShapeOf(plain->Handle()).mask);
        ImageList_Destroy(reference);
    }
    auto* unmasked = Create<TImageList>(form);
    unmasked->SetMasked(false);
    AddOne(unmasked->Handle());
    EXPECT_FALSE(ShapeOf(unmasked->Handle()).mask);
}

// A toolkit list set to pf32bit must lay out its bitmap like a reference made with ILC_COLOR32 |
// ILC_MASK.
TEST_F(TkImageListTest, ToolkitListsTakeTheirPixelFormat) {
    auto* deep = Create<TTkImageList>(form);
    deep->SetPixelFormat(pf32bit);
    AddOne(deep->Handle());
    HIMAGELIST reference = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    AddOne(reference);
    EXPECT_EQ(ShapeOf(deep->Handle()), ShapeOf(reference));
    ImageList_Destroy(reference);
    // Refused formats leave the property alone.
    deep->SetPixelFormat(pf1bit);
    deep->SetPixelFormat(pfCustom);
    EXPECT_EQ(deep->PixelFormat(), pf32bit);
}

// In classic mode the images come only from AddMasked, so changing to pf24bit must carry the red
// and blue images over, in order, instead of rebuilding from a source.
TEST_F(TkImageListTest, ADepthChangeKeepsTheImagesOfAListWithoutSource) {
    auto* list = Create<TTkImageList>(form);
    list->SetMode(imClassic);
    TBitmap* red = Solid(16, 16, clRed);
    TBitmap* blue = Solid(16, 16, clBlue);
    list->AddMasked(red, clFuchsia);
    list->AddMasked(blue, clFuchsia);
    list->SetPixelFormat(pf24bit);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(DrawnPixel(list, 0, 5, 5), clRed);
    EXPECT_EQ(DrawnPixel(list, 1, 5, 5), clBlue);
    red->Free();
    blue->Free();
}

// For each pixel format the data is written, read into a fresh list, and the centre pixel (8, 8)
// of each image compared with its colour, so both the count and the order must survive.
TEST_F(TkImageListTest, StoredImageDataRoundTrip) {
    auto* list = Create<TTkImageList>(form);
    const TColor colours[] = {clRed, clLime, clBlue};
    for (TColor c : colours) {
        TBitmap* b = Solid(16, 16, c);
        list->AddMasked(b, clFuchsia);
        b->Free();
    }
    for (TPixelFormat format : {pfDevice, pf32bit}) {
        SCOPED_TRACE(int(format));
        list->SetPixelFormat(format);
        TMemoryStream data;
        list->WriteImageData(data);
        data.SetPosition(0);
        auto* copy = Create<TTkImageList>(form);
        copy->ReadImageData(data);
        ASSERT_EQ(copy->Count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(DrawnPixel(copy, i, 8, 8), colours[i]) << i;
    }
}

// Bytes that are not image-list data must raise EInvalidOperation with the message Invalid
// ImageList. The list keeps its handle and its one image afterwards.
TEST_F(TkImageListTest, UnreadableImageDataIsAnInvalidImageList) {
    auto* list = Create<TTkImageList>(form);
    TBitmap* b = Solid(16, 16, clRed);
    list->AddMasked(b, clFuchsia);
    b->Free();
    TMemoryStream junk;
    junk.WriteBuffer("IL not an image list at all, just some bytes ........", 50);
    junk.SetPosition(0);
    try {
        list->ReadImageData(junk);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Invalid ImageList");
    }
    EXPECT_TRUE(list->HandleAllocated());
    EXPECT_EQ(list->Count(), 1);
}

// The desktop tree's images: stored in the form description, an empty
// picture, icons added and deleted at run time.
TEST_F(TkImageListTest, StoredImagesOfAListWithAnEmptyPictureSurvive) {
    // Grey levels are 0x101010 times 1 to 5, so image 4 is 0x101010 * 5 = 0x505050, the value
    // checked at the end.
    auto* designed = Create<TTkImageList>(form);
    for (int i = 0; i < 5; ++i) {
        TBitmap* b = Solid(16, 16, ColorFromRaw(0x101010u * (i + 1)));
        designed->AddMasked(b, clFuchsia);
        b->Free();
    }
    TMemoryStream description;
    // WriteDefinedProperties puts the images into the stream as a form description would. The tree
    // list then reads them between BeginLoading and EndLoading, as when a form loads.
    TWriter writer(description);
    writer.WriteDefinedProperties(*designed);
    description.SetPosition(0);

    auto* tree = Create<TTkImageList>(form);
    tree->BeginLoading();
    TReader reader(description);
    reader.ReadDefinedProperties(*tree);
    tree->EndLoading();
    ASSERT_EQ(tree->Count(), 5);

    // Add three icons, then delete from the last down to index 5.
    for (int i = 0; i < 3; ++i) {
        auto* icon = Create<TIcon>();
        // GetIcon copies one of the first three images into an icon and AddIcon appends it, taking
        // the count from 5 to 8.
        tree->GetIcon(i, icon);
        tree->AddIcon(icon);
        icon->Free();
    }
    ASSERT_EQ(tree->Count(), 8);
    // Deleting from the top down keeps each index valid while the count shrinks.
    for (int i = tree->Count() - 1; i >= 5; --i)
        tree->Delete(i);
    EXPECT_EQ(tree->Count(), 5);

    // Nothing that rebuilds from the empty picture takes the images.
    tree->SetPixelFormat(pf24bit);
    EXPECT_EQ(tree->Count(), 5);
    // The transparent mode and a classic-to-picture round trip are further rebuild paths; with the
    // picture empty, each must leave all five images.
    tree->SetTransparentMode(Tm::tmAuto);
    tree->SetMode(imClassic);
    tree->SetMode(imPicture);
    EXPECT_EQ(tree->Count(), 5);
    auto* copy = Create<TTkImageList>(form);
    // Assign must copy the images too, checked by the grey of the last one.
    copy->Assign(tree);
    EXPECT_EQ(copy->Count(), 5);
    EXPECT_EQ(DrawnPixel(copy, 4, 8, 8), ColorFromRaw(0x505050));
}

TEST_F(TkImageListTest, ImagesAreStoredOnlyWithoutAPicture) {
    auto* list = Create<TTkImageList>(form);
    TBitmap* b = Solid(16, 16, clRed);
    list->AddMasked(b, clFuchsia);
    // Counts as stored only when the writer puts more than one byte into the stream. The images
    // are written while the picture is empty and not once it holds a graphic.
    auto stored = [&] {
        TMemoryStream s;
        TWriter w(s);
        w.WriteDefinedProperties(*list);
        return s.Size() > 1;
    };
    EXPECT_TRUE(stored());
    list->Picture()->SetGraphic(b);
    EXPECT_FALSE(stored());
    b->Free();
}

// A 40-wide strip on a 16-wide list gives two whole cells. Under tmAuto each cell is keyed by its
// own background colour, so red and lime both vanish while the blue squares at 4 to 12 within each
// cell stay.
TEST_F(TkImageListTest, StripsAreCutIntoCellsWithTheirOwnKeys) {
    auto* list = Create<TTkImageList>(form);
    Counter changes;
    list->OnChange = TNotifyEvent(&changes, &Counter::Hit);
    list->SetTransparentMode(Tm::tmAuto);
    // Cell 0 on red, cell 1 on lime, each with a blue square; 8 columns left over.
    TBitmap* strip = Solid(40, 16, clRed);
    strip->Canvas()->Brush()->SetColor(clLime);
    strip->Canvas()->FillRect(Rect(16, 0, 40, 16));
    strip->Canvas()->Brush()->SetColor(clBlue);
    strip->Canvas()->FillRect(Rect(4, 4, 12, 12));
    strip->Canvas()->FillRect(Rect(20, 4, 28, 12));
    // Reset after the drawing above, so only the notifications from SetGraphic are counted.
    changes.count = 0;
    list->Picture()->SetGraphic(strip);
    EXPECT_EQ(changes.count, 1); // one notification for the whole rebuild
    ASSERT_EQ(list->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DrawnPixel(list, i, 0, 0), clWhite); // keyed away
        EXPECT_EQ(DrawnPixel(list, i, 8, 8), clBlue);
    }

    // Under the fixed key only fuchsia is transparent: red stays.
    list->SetTransparentMode(Tm::tmColor);
    EXPECT_EQ(DrawnPixel(list, 0, 0, 0), clRed);

    // A 10-pixel strip, narrower than one cell, still yields one image.
    TBitmap* narrow = Solid(10, 16, clRed);
    list->Picture()->SetGraphic(narrow);
    EXPECT_EQ(list->Count(), 1);

    // A strip lower than the list: the key pixel lies outside, so no key.
    list->SetTransparentMode(Tm::tmAuto);
    // Two cells still come out: keying is skipped, not the strip refused.
    TBitmap* low = Solid(40, 8, clRed);
    list->Picture()->SetGraphic(low);
    EXPECT_EQ(list->Count(), 2);
    for (TBitmap* b : {strip, narrow, low})
        b->Free();
}

// A blank name and an unknown name add nothing, so of the three names only CELL gives an image,
// drawn with its fuchsia keyed away and blue at the centre.
TEST_F(TkImageListTest, ResourceNamesSkipBlankAndMissingOnes) {
    auto* list = Create<TTkImageList>(form);
    list->SetMode(imResourceIds);
    auto* names = Create<TStringList>();
    names->Add("   ");
    names->Add("NOSUCHBITMAP");
    names->Add("CELL");
    list->SetResourceIds(names);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(DrawnPixel(list, 0, 0, 0), clWhite); // fuchsia keyed away
    EXPECT_EQ(DrawnPixel(list, 0, 8, 8), clBlue);
    // A bitmap file among the raw resources serves too.
    names->Clear();
    // Setting the names again replaces the images, so the count is 1, not 2.
    names->Add("CELLFILE");
    list->SetResourceIds(names);
    EXPECT_EQ(list->Count(), 1);
    names->Free();
}

// A 24 x 24 inline bitmap leaves item 0 with a placeholder that draws white at its centre. A 16 x
// 16 blue bitmap and the CELL resource then fill items 1 and 2.
TEST_F(TkImageListTest, Items) {
    auto* list = Create<TTkImageList>(form);
    list->SetMode(imItemList);
    TTkImageListItem* wrong = list->Items()->Add();
    wrong->SetKind(ikInlineBitmap);
    TBitmap* big = Solid(24, 24, clRed);
    wrong->SetBitmap(big);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(DrawnPixel(list, 0, 8, 8), clWhite); // the placeholder stays

    TTkImageListItem* good = list->Items()->Add();
    good->SetKind(ikInlineBitmap);
    TBitmap* blue = Solid(16, 16, clBlue);
    good->SetBitmap(blue);
    EXPECT_EQ(DrawnPixel(list, 1, 8, 8), clBlue);

    TTkImageListItem* res = list->Items()->Add();
    res->SetResourceName("CELL");
    EXPECT_EQ(DrawnPixel(list, 2, 8, 8), clBlue);
    EXPECT_EQ(res->DisplayName(), "Resource CELL");
    EXPECT_EQ(good->DisplayName(), "Bitmap pf24bit");

    try {
        // The unsupported kind throws ETkImageListError, and the item's kind stays
        // ikResourceBitmap.
        res->SetKind(ikMappedResourceBitmap);
        FAIL() << "no error";
    } catch (const ETkImageListError& e) {
        EXPECT_EQ(e.Message(), "The item kind ikMappedResourceBitmap is not supported so far.");
    }
    EXPECT_EQ(res->Kind(), ikResourceBitmap);

    // Moving the blue item to index 0 moves its image to image 0. Freeing the item removes it and
    // its image, leaving the placeholder first again.
    good->SetIndex(0);
    EXPECT_EQ(DrawnPixel(list, 0, 8, 8), clBlue);
    good->Free();
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(DrawnPixel(list, 0, 8, 8), clWhite);
    big->Free();
    blue->Free();

    // The list's own items given back change nothing: the images stay.
    list->SetItems(list->Items());
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items()->Count(), 2);
    EXPECT_EQ(DrawnPixel(list, 0, 8, 8), clWhite);
    EXPECT_EQ(DrawnPixel(list, 1, 8, 8), clBlue);
}

// A list that makes its handle its own way.
class TCountingImageList : public TTkImageList {
    FW_CLASS(TCountingImageList, TTkImageList)
public:
    using TTkImageList::TTkImageList;
    int ensured = 0;
    // Counts each call and passes it on to the base, so the list still gets a real handle.
    void EnsureHandle() override {
        ++ensured;
        TTkImageList::EnsureHandle();
    }
};

// Whenever a toolkit list needs its first handle, its own EnsureHandle makes it, also on the
// framework's way (a handle asked for by anyone).
TEST_F(TkImageListTest, TheFirstHandleIsMadeByTheListsOwnEnsureHandle) {
    auto* list = Create<TCountingImageList>(form);
    ASSERT_FALSE(list->HandleAllocated());
    // The first Handle() on a list without one must go through the override exactly once.
    HIMAGELIST handle = list->Handle();
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(list->ensured, 1);
    EXPECT_EQ(list->Handle(), handle);
    EXPECT_EQ(list->ensured, 1) << "a handle that exists is not made again";
}

} // namespace
