// Memory DCs, bitmap selection and deletion, bitmap formats and sizes,
// output DCs, bad handles and injected faults.
#include "tests/sim/gdi_fixture.h"

namespace gdi_test {
namespace {

using DcTest = GdiTest;

// Asks GetDIBits for the header alone. With no bits buffer and a biBitCount of zero, left by the
// empty initializer, it fills in the bitmap's format and writes no colour table, for which
// BITMAPINFO would have too little room. Returns 0 if the call fails.
int BitsOf(HBITMAP bm) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    return GetDIBits(nullptr, bm, 0, 0, nullptr, &info, DIB_RGB_COLORS) ? info.bmiHeader.biBitCount : 0;
}

TEST_F(DcTest, CompatibleBitmapsFollowTheBitmapSelectedInAMemoryDc) {
    for (auto device : {sim::Device::TrueColor, sim::Device::Palette256}) {
        sim::Reset(device);
        int screenBits = device == sim::Device::TrueColor ? 32 : 8;
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP fresh = CreateCompatibleBitmap(mem, 4, 4);
        EXPECT_EQ(BitsOf(fresh), 1) << "a fresh memory DC holds a 1x1 mono bitmap";
        HBITMAP screen = CreateBitmap(4, 4, 1, static_cast<UINT>(screenBits), nullptr);
        // The stock bitmap is kept because it is selected again below, which makes the DC
        // monochrome once more.
        HGDIOBJ stock = SelectObject(mem, screen);
        EXPECT_TRUE(stock);
        EXPECT_EQ(BitsOf(CreateCompatibleBitmap(mem, 4, 4)), screenBits);
        // CreateDIBitmap makes bitmaps of the device, whatever is selected.
        SelectObject(mem, stock);
        Dib dib = MakeDib(2, 2, 24, false, {}, Coord);
        EXPECT_EQ(BitsOf(CreateDIBitmap(mem, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS)),
                  screenBits);
        HDC out = sim::CreateOutputDC(10, 10);
        // An output DC has its own depth of 24 bits, whichever screen device is simulated.
        EXPECT_EQ(BitsOf(CreateCompatibleBitmap(out, 4, 4)), 24);
    }
}

TEST_F(DcTest, BitmapsCountTheDeviceBytesWindowsKeeps) {
    // A row is rounded up to whole 16-bit words and multiplied by the height: 17 mono pixels need
    // two words, 4 bytes, while 13 pixels of 32 bits need 52.
    struct Case {
        int w, h;
        UINT bits;
        std::int64_t bytes;
    } cases[] = {
        {13, 5, 1, 2 * 5},   // 13 bits round up to one 16-bit word
        {16, 5, 1, 2 * 5},
        {17, 1, 1, 4},
        {13, 5, 32, 52 * 5},  // the true-colour screen keeps 4 bytes a pixel
        {2, 3, 32, 8 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
        sim::Reset();
        CreateCompatibleDC(nullptr);  // its stock bitmap counts for nobody
        ASSERT_TRUE(CreateBitmap(c.w, c.h, 1, c.bits, nullptr));
        // Counting only the test's own objects leaves out the DC's stock bitmap, so exactly one
        // remains.
        EXPECT_EQ(sim::LiveObjects(sim::Kind::Bitmap, sim::Caller::Test).count, 1);
        EXPECT_EQ(sim::BytesHeld(sim::Caller::Test), c.bytes);
    }
}

TEST_F(DcTest, ABitmapLivesInOneDcAndCannotBeDeletedThere) {
    HBITMAP bm = CreateBitmap(4, 4, 1, 1, nullptr);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = SelectObject(a, bm);
    ASSERT_TRUE(stock);
    // The refusal leaves bm in the first DC, as the failed deletion after it and the later swap
    // back to stock both confirm.
    EXPECT_FALSE(SelectObject(b, bm));
    ExpectMisuse("already selected");
    EXPECT_FALSE(DeleteObject(bm));
    ExpectMisuse("still selected");
    // Selecting the stock bitmap returns bm and releases it, so the other DC can now take it.
    EXPECT_EQ(SelectObject(a, stock), HGDIOBJ(bm));
    EXPECT_TRUE(SelectObject(b, bm));
    EXPECT_TRUE(DeleteDC(b));  // deleting the DC lets go of its bitmap
    EXPECT_TRUE(DeleteObject(bm));
    // No caller is given here, so the count is not limited to the test's objects. It is read
    // before the next statement creates another bitmap.
    EXPECT_EQ(sim::LiveObjects(sim::Kind::Bitmap).count, 0);
    EXPECT_FALSE(SelectObject(sim::CreateOutputDC(4, 4), CreateBitmap(1, 1, 1, 1, nullptr)));
    ExpectMisuse("only be selected into a memory DC");
}

TEST_F(DcTest, StaleAndWrongHandlesFailAsWin32Does) {
    HBITMAP bm = CreateBitmap(1, 1, 1, 1, nullptr);
    DeleteObject(bm);
    EXPECT_FALSE(DeleteObject(bm));
    ExpectMisuse("DeleteObject: freed handle");
    HDC dc = CreateCompatibleDC(nullptr);
    DeleteDC(dc);
    // Each function has its own failure value: 0 for the capabilities and the stretch mode, all
    // ones for colours and pixels, GDI_ERROR for the palette.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
    EXPECT_EQ(SetTextColor(dc, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(RealizePalette(dc), GDI_ERROR);
    EXPECT_FALSE(CreateCompatibleDC(dc));
    // Five more calls on the dead handle have followed GetDeviceCaps, and its record must still be
    // found.
    ExpectMisuse("GetDeviceCaps: freed handle");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(DcTest, RefusesBitmapsOfUnusableShape) {
    struct Case {
        int w, h;
        UINT planes, bits;
    } cases[] = {{0, 5, 1, 1}, {5, -1, 1, 1}, {4, 4, 2, 1}, {4, 4, 1, 8}, {4, 4, 1, 24}, {0x7FFFFFFF, 0x7FFFFFFF, 1, 1}};
    // The cases are zero width, negative height, two planes, depths of 8 and 24 bits, and a size
    // near 2^62 pixels, which would overflow 32-bit arithmetic. The 8-bit depth is refused here
    // although the palette device accepts it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << ", " << c.planes << " planes of " << c.bits);
        EXPECT_FALSE(CreateBitmap(c.w, c.h, c.planes, c.bits, nullptr));
    }
    EXPECT_FALSE(CreateCompatibleBitmap(CreateCompatibleDC(nullptr), 0, 1));
    ExpectMisuse("CreateBitmap: only 1 plane");
    ExpectMisuse("must be positive");
}

TEST_F(DcTest, InjectedFaultsReturnWin32sFailureValues) {
    Dib dib = MakeDib(2, 2, 24, false, {}, Coord);
    auto lp = LogPalette({0xFF0000}, 0);
    HDC out = sim::CreateOutputDC(4, 4);
    // Each fails callback makes one call and returns true if it gave its failure value. It runs
    // three times per case, so it has to be repeatable; the SetDIBits one creates a new bitmap
    // each time.
    struct Case {
        sim::Fn fn;
        const char* name;
        std::function<bool()> fails;
    } cases[] = {
        {sim::Fn::CreateBitmap, "CreateBitmap", [] { return !CreateBitmap(2, 2, 1, 1, nullptr); }},
        {sim::Fn::CreateDIBitmap, "CreateDIBitmap",
         [&] { return !CreateDIBitmap(out, dib.Header(), CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS); }},
        {sim::Fn::CreatePalette, "CreatePalette", [&] { return !CreatePalette(AsLogPalette(lp)); }},
        {sim::Fn::CreateCompatibleDC, "CreateCompatibleDC", [] { return !CreateCompatibleDC(nullptr); }},
        {sim::Fn::SetDIBits, "SetDIBits",
         [&] { return SetDIBits(out, CreateBitmap(2, 2, 1, 1, nullptr), 0, 2, dib.bits.data(), dib.Info(), DIB_RGB_COLORS) == 0; }},
        {sim::Fn::StretchDIBits, "StretchDIBits",
         [&] { return StretchDIBits(out, 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arming the second call shows that calls are counted: the first succeeds, the second
        // fails, the third succeeds again.
        sim::FailNth(c.fn, 2);
        EXPECT_FALSE(c.fails()) << "the first call goes through";
        EXPECT_FALSE(sim::FaultFired());
        EXPECT_TRUE(c.fails());
        EXPECT_TRUE(sim::FaultFired());
        // This must precede the third call, or the last trace entry would be a success.
        EXPECT_EQ(sim::TraceNamed(c.name, sim::Caller::Test).back().result, 0);
        EXPECT_FALSE(c.fails()) << "a fault that is not persistent fires once";
        // Disarms whatever is left, so that a failed check in one case cannot disturb the next.
        sim::ClearFaults();
    }
}

TEST_F(DcTest, OutputDcStartsWhiteAtItsOwnSize) {
    HDC out = sim::CreateOutputDC(5, 3);
    EXPECT_EQ(GetDeviceCaps(out, HORZRES), 5);
    EXPECT_EQ(GetDeviceCaps(out, VERTRES), 3);
    EXPECT_TRUE(SamePicture(Picture(5, 3, [](int, int) { return 0xFFFFFFu; }), sim::Snapshot(out)));
    // Pixel (4, 2) is the last one of a 5 x 3 surface. Column 5 is already outside and gives the
    // invalid colour, all ones, which differs from white, 0x00FFFFFF.
    EXPECT_EQ(GetPixel(out, 4, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(out, 5, 2), 0xFFFFFFFFu);
    sim::DeleteOutputDC(out);
    EXPECT_EQ(sim::LiveObjects(sim::Kind::OutputDc).count, 0);
}

}  // namespace
}  // namespace gdi_test
