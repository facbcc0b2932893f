// Rendering to an output device: the band loop chunk by chunk, the extent
// and the request's edges, the pixels at the host's scale, read-ahead, and a
// record opened for rendering alone that leaves nothing behind.
#include <cstring>
#include <string>
#include <vector>

#include "display/render.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::CoordinateImage;
using testing_support::EngineTest;
using testing_support::ExpectedWindow;
using testing_support::RandomImage;
using testing_support::SameImage;
using testing_support::Turned;

constexpr std::uint32_t kWhite = 0xFFFFFF;  // an output DC starts white

// One StretchDIBits call's geometry: destination x, y, width, height, then source.
struct Piece {
    int x, y, cx, cy, sx, sy, scx, scy;
    bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "(" << p.x << "," << p.y << " " << p.cx << "x" << p.cy << " from " << p.sx << "," << p.sy << " "
              << p.scx << "x" << p.scy << ")";
}

std::vector<Piece> DrawnPieces() {
    std::vector<Piece> out;
    for (const sim::Call& c : sim::TraceNamed("StretchDIBits")) {
        out.push_back(Piece{int(c.args[1]), int(c.args[2]), int(c.args[3]), int(c.args[4]), int(c.args[5]),
                            int(c.args[6]), int(c.args[7]), int(c.args[8])});
    }
    return out;
}

// What the output shows after rendering `band` of the image at `scale`:
// the image inside the band, white elsewhere, each pixel a scale x scale block.
sim::Image ExpectedOutput(const host::Image& image, RECT band, int scale) {
    const sim::Image unscaled = ExpectedWindow(image, image.width, image.height, 0, 0, kWhite);
    sim::Image out;
    out.width = image.width * scale;
    out.height = image.height * scale;
    out.rgb.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0xFF);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int ix = x / scale;
            const int iy = y / scale;
            if (ix < band.left || ix >= band.right || iy < band.top || iy >= band.bottom) continue;
            std::memcpy(&out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3],
                        &unscaled.rgb[(static_cast<std::size_t>(iy) * unscaled.width + ix) * 3], 3);
        }
    }
    return out;
}

// A printer-like device context for one test.
struct OutputDc {
    HDC dc;
    OutputDc(int width, int height) : dc(sim::CreateOutputDC(width, height)) {}
    ~OutputDc() { sim::DeleteOutputDC(dc); }
    OutputDc(const OutputDc&) = delete;
    OutputDc& operator=(const OutputDc&) = delete;
};

class RenderTest : public EngineTest {
protected:
    // The host's side of a render (tests/support), keeping the extent it got.
    void Render(host::ViewHost& v, HDC dc, RECT band, bool renderOnly) {
        extent_ = testing_support::RenderBand(v, dc, band, renderOnly);
    }

    // Nothing of the engine's is left: no memory, GDI object or DC.
    static void ExpectNothingHeld() {
        for (const sim::Kind kind : {sim::Kind::Global, sim::Kind::Local, sim::Kind::Bitmap, sim::Kind::Palette,
                                     sim::Kind::MemoryDc, sim::Kind::WindowDc}) {
            EXPECT_EQ(sim::LiveObjects(kind, sim::Caller::Engine).count, 0) << sim::DescribeLive(sim::Caller::Engine);
        }
    }

    RECT extent_{};
};

// The band loop on a 100 x 60 image, with full-width chunks (100 x 20,
// wChunkY 0, 20, 40) and with chunks split across the width (40, 40, 20
// pixels): the pieces drawn, how many chunks the loop visits (with
// bRenderOnly each visit asks the host to read ahead first), and the output.
TEST_F(RenderTest, BandsAreDrawnChunkByChunk) {
    struct Case {
        const char* name;
        int cols;  // 0: full width
        RECT band;
        std::vector<Piece> pieces;
        int visits;
    };
    const Case cases[] = {
        {"whole image", 0, {0, 0, 100, 60},
         {{0, 40, 100, 20, 0, 0, 100, 20}, {0, 20, 100, 20, 0, 0, 100, 20}, {0, 0, 100, 20, 0, 0, 100, 20}}, 3},
        {"band across two chunks", 0, {0, 30, 100, 50},
         {{0, 40, 100, 10, 0, 10, 100, 10}, {0, 30, 100, 10, 0, 0, 100, 10}}, 2},
        {"zero height", 0, {0, 30, 100, 30}, {}, 0},
        // Nothing to draw, yet every chunk is visited: the host's read-ahead runs for each.
        {"band below the image", 0, {0, 70, 100, 80}, {}, 3},
        {"band right of the image", 40, {120, 0, 130, 60}, {}, 9},
        {"rectangle larger than the image", 0, {-10, -10, 200, 200},
         {{0, 40, 100, 20, 0, 0, 100, 20}, {0, 20, 100, 20, 0, 0, 100, 20}, {0, 0, 100, 20, 0, 0, 100, 20}}, 3},
        {"split chunks, whole image", 40, {0, 0, 100, 60},
         {{0, 40, 40, 20, 0, 0, 40, 20}, {40, 40, 40, 20, 0, 0, 40, 20}, {80, 40, 20, 20, 0, 0, 20, 20},
          {0, 20, 40, 20, 0, 0, 40, 20}, {40, 20, 40, 20, 0, 0, 40, 20}, {80, 20, 20, 20, 0, 0, 20, 20},
          {0, 0, 40, 20, 0, 0, 40, 20}, {40, 0, 40, 20, 0, 0, 40, 20}, {80, 0, 20, 20, 0, 0, 20, 20}},
         9},
        {"split chunks, band across two rows of chunks", 40, {0, 30, 100, 50},
         {{0, 40, 40, 10, 0, 10, 40, 10}, {40, 40, 40, 10, 0, 10, 40, 10}, {80, 40, 20, 10, 0, 10, 20, 10},
          {0, 30, 40, 10, 0, 0, 40, 10}, {40, 30, 40, 10, 0, 0, 40, 10}, {80, 30, 20, 10, 0, 0, 20, 10}},
         6},
        // A column inside the middle chunks: done at chunk 7, chunk 8 never visited.
        {"split chunks, narrow column", 40, {50, 0, 60, 60},
         {{50, 40, 10, 20, 10, 0, 10, 20}, {50, 20, 10, 20, 10, 0, 10, 20}, {50, 0, 10, 20, 10, 0, 10, 20}}, 8},
    };
    const host::Image image = RandomImage(100, 60, 24, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::ViewHost& v = MakeView(image, {20, c.cols});
        OutputDc out(100, 60);
        sim::ClearTrace();
        const int readAheadsBefore = host::ReadAheadCalls();

        Render(v, out.dc, c.band, true);

        EXPECT_EQ(DrawnPieces(), c.pieces);
        EXPECT_EQ(host::ReadAheadCalls() - readAheadsBefore, c.visits);
        EXPECT_TRUE(SameImage(ExpectedOutput(image, c.band, 1), sim::Snapshot(out.dc)));
        for (const sim::Call& call : sim::TraceNamed("StretchDIBits")) EXPECT_EQ(call.args[11], DIB_RGB_COLORS);
        ExpectNothingHeld();
    }
}

// Chunks 128 wide in an image 100 wide (the host's record says so): each
// piece counts only its part inside the image, so the band (0, 0, 128, 100)
// is drawn from all five chunks, the top one included.
TEST_F(RenderTest, ChunksReachingPastTheImageCountOnlyTheirInside) {
    const host::Image image = RandomImage(128, 100, 24, 14);
    host::ViewHost& v = MakeView(image, {20, 0});
    host::Info(v.Section()).wWidth = 100;
    OutputDc out(128, 100);
    sim::ClearTrace();

    Render(v, out.dc, {0, 0, 128, 100}, true);

    EXPECT_EQ(DrawnPieces(), (std::vector<Piece>{{0, 80, 128, 20, 0, 0, 128, 20},
                                                 {0, 60, 128, 20, 0, 0, 128, 20},
                                                 {0, 40, 128, 20, 0, 0, 128, 20},
                                                 {0, 20, 128, 20, 0, 0, 128, 20},
                                                 {0, 0, 128, 20, 0, 0, 128, 20}}));
    EXPECT_TRUE(SameImage(ExpectedOutput(image, {0, 0, 128, 100}, 1), sim::Snapshot(out.dc)));
    ExpectNothingHeld();
}

// Rendering alone asked of a record whose display is open: the record is
// not opened again (that would lose the display, and the band would close
// the view under the host); the band is drawn from the open display, which
// stays as it was and still paints.
TEST_F(RenderTest, RenderAloneOnAnOpenDisplayLeavesTheDisplay) {
    const host::Image image = RandomImage(100, 60, 8, 15);
    host::ViewHost& v = MakeView(image, {20, 0}, host::Readiness::AllAtOnce, {60, 100});
    v.Open();
    v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
    const DEViewState before = v.View();
    const std::int64_t bytes = sim::BytesHeld(sim::Caller::Engine);
    OutputDc out(100, 60);
    const int readAheads = host::ReadAheadCalls();

    Render(v, out.dc, {0, 0, 100, 60}, true);

    EXPECT_EQ(extent_.right, 100);
    EXPECT_EQ(extent_.bottom, 60);
    EXPECT_TRUE(SameImage(ExpectedOutput(image, {0, 0, 100, 60}, 1), sim::Snapshot(out.dc)));
    EXPECT_EQ(host::ReadAheadCalls() - readAheads, 3) << "bRenderOnly still reads ahead before every chunk";
    const DEViewState& after = v.View();
    EXPECT_EQ(after.dwFlags, before.dwFlags);
    EXPECT_EQ(after.wTileCount, 3);
    EXPECT_EQ(after.hTileTable, before.hTileTable);
    EXPECT_EQ(after.hPalette, before.hPalette);
    EXPECT_EQ(sim::BytesHeld(sim::Caller::Engine), bytes);
    v.View().hDC = nullptr;
    InvalidateRect(v.Window(), nullptr, TRUE);
    v.Paint();
    EXPECT_TRUE(SameImage(ExpectedWindow(Turned(image, 1), 60, 100, 0, 0, 0x808080), sim::Snapshot(v.Window())));
    v.Close();
    ExpectNothingHeld();
}

// A whole render at every depth, at scale 1 and through an MM_ANISOTROPIC
// mapping of 1:3, where each pixel becomes an exact 3 x 3 block; also from
// a displayed view turned a quarter, which still renders the stored image.
TEST_F(RenderTest, PixelsAtTheHostsScale) {
    for (const int bits : {1, 4, 8, 24}) {
        for (const int scale : {1, 3}) {
            for (const int rotation : {0, 1}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, scale " + std::to_string(scale) + ", rotation " +
                             std::to_string(rotation));
                host::Image image = RandomImage(45, 30, bits, 9 + bits);
                if (bits == 1) image.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
                host::ViewHost& v = MakeView(image, {8, 0});
                v.Open();
                if (rotation) v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
                OutputDc out(45 * scale, 30 * scale);
                if (scale != 1) {
                    SetMapMode(out.dc, MM_ANISOTROPIC);
                    SetWindowExtEx(out.dc, 1, 1, nullptr);
                    SetViewportExtEx(out.dc, scale, scale, nullptr);
                }
                sim::ClearTrace();

                Render(v, out.dc, {0, 0, 45, 30}, false);

                EXPECT_EQ(extent_.right, 45);
                EXPECT_EQ(extent_.bottom, 30);
                EXPECT_TRUE(SameImage(ExpectedOutput(image, {0, 0, 45, 30}, scale), sim::Snapshot(out.dc)));
                EXPECT_EQ(GetStretchBltMode(out.dc), COLORONCOLOR);
                // The display is left as it was: still open, ready, with its tiles.
                EXPECT_TRUE(v.View().dwFlags & DEF_READY);
                EXPECT_EQ(v.View().wTileCount, 4);
                v.View().hDC = nullptr;
            }
        }
    }
}

// The extent is the stored size, whatever the display shows: a displayed
// view at each rotation, a record never displayed, and a record displayed
// turned, closed and opened again for rendering alone (it keeps its
// rotation, but its sizes are the stored ones then).
TEST_F(RenderTest, ExtentIsTheStoredSize) {
    const host::Image image = RandomImage(100, 60, 8, 2);
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        host::ViewHost& v = MakeView(image, {20, 0});
        v.Open();
        v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + rotation);
        RECT rc{1, 2, 3, 4};
        DERenderRequest request{};
        request.lprcRender = &rc;
        EXPECT_EQ(v.Engine(DEM_GETRENDEREXTENT, 0, reinterpret_cast<LPARAM>(&request)), 1);
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.top, 0);
        EXPECT_EQ(rc.right, 100);
        EXPECT_EQ(rc.bottom, 60);
        v.Close();

        // Opened again for rendering alone: the extent, then the stored image drawn.
        OutputDc out(100, 60);
        Render(v, out.dc, {0, 0, 100, 60}, true);
        EXPECT_EQ(v.View().wRotation, rotation);
        EXPECT_EQ(extent_.right, 100);
        EXPECT_EQ(extent_.bottom, 60);
        EXPECT_TRUE(SameImage(ExpectedOutput(image, {0, 0, 100, 60}, 1), sim::Snapshot(out.dc)));
        ExpectNothingHeld();
    }
}

// DERectToStored inverts the placement of each rotation: every displayed
// pixel, as a 1 x 1 rectangle, turns into the stored pixel that the
// fixture's reference turn puts there (a coordinate image names it).
TEST_F(RenderTest, RectToStoredInvertsEachRotation) {
    const host::Image stored = CoordinateImage(7, 5);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const host::Image shown = Turned(stored, k);
        DEViewState view{};
        view.wImageWidth = static_cast<WORD>(shown.width);
        view.wImageHeight = static_cast<WORD>(shown.height);
        view.wRotation = static_cast<WORD>(k);
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                RECT rc{x, y, x + 1, y + 1};
                DERectToStored(&view, &rc);
                const std::uint32_t named = shown.PixelAt(x, y);
                const RECT expected{int(named >> 12), int(named & 0xFFF), int(named >> 12) + 1, int(named & 0xFFF) + 1};
                ASSERT_TRUE(rc.left == expected.left && rc.top == expected.top && rc.right == expected.right &&
                            rc.bottom == expected.bottom)
                    << "displayed (" << x << ", " << y << ") gave (" << rc.left << ", " << rc.top << ", " << rc.right
                    << ", " << rc.bottom << ")";
            }
        }
    }
    // A whole rectangle: W 60, rotation 1.
    DEViewState view{};
    view.wImageWidth = 60;
    view.wImageHeight = 100;
    view.wRotation = 1;
    RECT rc{10, 20, 30, 40};
    DERectToStored(&view, &rc);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(rc.right, 40);
    EXPECT_EQ(rc.bottom, 50);
}

// The edges lie at 28, 32, 36 and 40 in the order top, left, bottom, right.
TEST_F(RenderTest, SetRenderRectWritesTheEdgesInTheRequestsOrder) {
    RECT rc{5, 6, 7, 8};
    DERenderRequest request{};
    request.lprcRender = &rc;
    DEViewState view{};
    EXPECT_EQ(DESetRenderRect(&request, &view), 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&request);
    const auto at = [&](int offset) {
        LONG value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(at(28), 6);
    EXPECT_EQ(at(32), 5);
    EXPECT_EQ(at(36), 8);
    EXPECT_EQ(at(40), 7);
}

// pfnReadAhead before each chunk that is not ready yet, before every chunk
// with bRenderOnly; either way the whole image is drawn.
TEST_F(RenderTest, ReadAheadBeforeChunksThatAreNotReady) {
    struct Case {
        const char* name;
        host::Readiness readiness;
        bool display;      // opened for display first (else for rendering alone)
        int readyBefore;   // read-ahead messages before the render, on a display
        bool renderOnly;
        int calls;
    };
    const Case cases[] = {
        {"display, all ready", host::Readiness::AllAtOnce, true, 0, false, 0},
        {"display, one of three ready", host::Readiness::OneAtATime, true, 1, false, 2},
        {"rendering alone, all ready", host::Readiness::AllAtOnce, false, 0, true, 3},
        {"rendering alone, none ready", host::Readiness::OneAtATime, false, 0, true, 3},
    };
    const host::Image image = RandomImage(100, 60, 8, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::ViewHost& v = MakeView(image, {20, 0}, c.readiness);
        if (c.display) v.Open();
        for (int i = 0; i < c.readyBefore; ++i) v.ReadAhead();
        OutputDc out(100, 60);
        const int before = host::ReadAheadCalls();

        Render(v, out.dc, {0, 0, 100, 60}, c.renderOnly);

        EXPECT_EQ(host::ReadAheadCalls() - before, c.calls);
        EXPECT_TRUE(SameImage(ExpectedOutput(image, {0, 0, 100, 60}, 1), sim::Snapshot(out.dc)));
        v.View().hDC = nullptr;
    }
}

// A failing StretchDIBits ends the band after that chunk; the render-only
// record is still closed and the message still answers 0.
TEST_F(RenderTest, FailedDrawEndsTheBand) {
    struct Case {
        int failing;  // the nth StretchDIBits call fails
        int calls;
        RECT drawn;  // what is on the output afterwards
    };
    const Case cases[] = {
        {1, 1, {0, 0, 0, 0}},
        {2, 2, {0, 40, 100, 60}},
    };
    const host::Image image = RandomImage(100, 60, 24, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        host::ViewHost& v = MakeView(image, {20, 0});
        OutputDc out(100, 60);
        sim::ClearTrace();
        const int before = host::ReadAheadCalls();
        sim::FailNth(sim::Fn::StretchDIBits, c.failing);

        Render(v, out.dc, {0, 0, 100, 60}, true);

        EXPECT_TRUE(sim::FaultFired());
        EXPECT_EQ(sim::TraceNamed("StretchDIBits").size(), static_cast<std::size_t>(c.calls));
        EXPECT_EQ(host::ReadAheadCalls() - before, c.calls) << "no chunk visited after the failure";
        EXPECT_TRUE(SameImage(ExpectedOutput(image, c.drawn, 1), sim::Snapshot(out.dc)));
        ExpectNothingHeld();
        sim::ClearFaults();
    }
}

// A record opened for rendering alone frees everything at the end of its
// band, also with a palette (8 bits) and with the cube palette of a 24-bit
// image on a palette device.
TEST_F(RenderTest, RenderOnlyRecordLeavesNothingBehind) {
    struct Case {
        sim::Device device;
        int bits;
    };
    for (const Case c : {Case{sim::Device::TrueColor, 8}, Case{sim::Device::Palette256, 24},
                         Case{sim::Device::TrueColor, 24}}) {
        SCOPED_TRACE(c.bits);
        UseDevice(c.device);
        host::ViewHost& v = MakeView(RandomImage(30, 20, c.bits, 4), {8, 0});
        OutputDc out(30, 20);

        Render(v, out.dc, {0, 0, 30, 20}, true);

        EXPECT_EQ(sim::TraceNamed("StretchDIBits").size(), 3u);
        ExpectNothingHeld();
        EXPECT_EQ(v.View().hSourceBmi, nullptr);
        EXPECT_EQ(v.View().hPalette, nullptr);
        v.View().hDC = nullptr;
    }
}

// Every allocation of a render-only render failing in turn, until a run in
// which no fault fires: each run ends with nothing of the engine's held and
// no misuse, and the run without a fault draws the whole image.
TEST_F(RenderTest, FaultLoopLeavesNothingBehind) {
    const host::Image image = RandomImage(30, 20, 8, 12);
    for (const sim::Fn fn : {sim::Fn::GlobalAlloc, sim::Fn::LocalAlloc, sim::Fn::CreatePalette}) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE("call " + std::to_string(nth) + " of fn " + std::to_string(static_cast<int>(fn)));
            host::ViewHost& v = MakeView(image, {8, 0});
            OutputDc out(30, 20);
            sim::FailNth(fn, nth);

            Render(v, out.dc, {0, 0, 30, 20}, true);

            const bool fired = sim::FaultFired();
            sim::ClearFaults();
            ExpectNothingHeld();
            v.View().hDC = nullptr;
            if (!fired) {
                EXPECT_TRUE(SameImage(ExpectedOutput(image, {0, 0, 30, 20}, 1), sim::Snapshot(out.dc)));
                break;
            }
            ASSERT_LT(nth, 50) << "the fault loop does not end";
        }
    }
}

// Host values that would have the engine read outside a block: a chunk
// block one row short is not drawn; a null rectangle draws nothing and
// still closes a record opened for rendering alone.
TEST_F(RenderTest, BadHostDataIsNotRead) {
    const host::Image image = RandomImage(100, 60, 24, 6);
    {
        SCOPED_TRACE("short chunk block");
        host::ViewHost& v = MakeView(image, {20, 0});
        host::FaultsOf(v.Section()).shortChunkBlock = 1;
        OutputDc out(100, 60);
        sim::ClearTrace();

        Render(v, out.dc, {0, 0, 100, 60}, true);

        EXPECT_EQ(DrawnPieces(), (std::vector<Piece>{{0, 40, 100, 20, 0, 0, 100, 20}, {0, 0, 100, 20, 0, 0, 100, 20}}));
        sim::Image expected = ExpectedOutput(image, {0, 0, 100, 60}, 1);
        std::fill(expected.rgb.begin() + 20 * 100 * 3, expected.rgb.begin() + 40 * 100 * 3, 0xFF);
        EXPECT_TRUE(SameImage(expected, sim::Snapshot(out.dc)));
        ExpectNothingHeld();
    }
    {
        // The count says 3, the block holds 2 records: chunk 2 is not read.
        SCOPED_TRACE("chunk table shorter than its count");
        host::ViewHost& v = MakeView(image, {20, 0});
        const testing_support::ShortChunkTable table(v.Section(), 2);
        OutputDc out(100, 60);
        sim::ClearTrace();

        Render(v, out.dc, {0, 0, 100, 60}, true);

        EXPECT_EQ(DrawnPieces(), (std::vector<Piece>{{0, 40, 100, 20, 0, 0, 100, 20}, {0, 20, 100, 20, 0, 0, 100, 20}}));
        ExpectNothingHeld();
    }
    {
        SCOPED_TRACE("null rectangle");
        host::ViewHost& v = MakeView(image, {20, 0});
        OutputDc out(100, 60);
        v.View().hDC = out.dc;
        DERenderRequest request{};
        request.bRenderOnly = TRUE;
        sim::ClearTrace();
        EXPECT_EQ(v.Engine(DEM_GETRENDEREXTENT, 0, reinterpret_cast<LPARAM>(&request)), 1);
        EXPECT_EQ(v.Engine(DEM_SETRENDERRECT, 0, reinterpret_cast<LPARAM>(&request)), 0);
        EXPECT_EQ(v.Engine(DEM_RENDERBAND, 0, reinterpret_cast<LPARAM>(&request)), 0);
        EXPECT_TRUE(sim::TraceNamed("StretchDIBits").empty());
        ExpectNothingHeld();
        v.View().hDC = nullptr;
    }
}

// A read-ahead after which the host reports fewer chunks than the index the
// loop has reached: the loop ends there instead of running on past the table.
host::SectionId g_shrinking;
int g_shrinkCalls = 0;

LONG WINAPI ShrinkingReadAhead(DEViewState* view) {
    host::ReadAheadRoutine(view);
    if (++g_shrinkCalls == 2) host::Info(g_shrinking).wChunkCount = 1;
    return 0;
}

TEST_F(RenderTest, ChunkCountShrunkByReadAheadEndsTheLoop) {
    const host::Image image = RandomImage(100, 60, 24, 6);
    host::ViewHost& v = MakeView(image, {20, 0}, host::Readiness::OneAtATime);
    g_shrinking = v.Section();
    g_shrinkCalls = 0;
    v.View().pfnReadAhead = ShrinkingReadAhead;
    OutputDc out(100, 60);
    sim::ClearTrace();

    Render(v, out.dc, {0, 0, 100, 60}, true);

    EXPECT_EQ(g_shrinkCalls, 2);
    EXPECT_EQ(DrawnPieces(), (std::vector<Piece>{{0, 40, 100, 20, 0, 0, 100, 20}}));
    ExpectNothingHeld();
    host::Info(g_shrinking).wChunkCount = 3;
    v.View().hDC = nullptr;
}

}  // namespace
