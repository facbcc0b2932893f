// Opening and closing: the fields open sets, the render-only form, the order
// of the frees at close, a second close, opening again, a closed record that
// stays inert, an open on an open record, and a host that cannot hand out
// its section's description.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/render.h"
#include "engine/lifecycle.h"
#include "ingest/tiles.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

using testing_support::BitmapMask;
using testing_support::EngineTest;
using testing_support::ExpectedWindow;
using testing_support::NothingLive;
using testing_support::RandomImage;
using testing_support::SameImage;

class ShowLifecycleTest : public EngineTest {};

// How many objects of each kind the engine holds now.
std::map<sim::Kind, int> EngineObjects() {
    std::map<sim::Kind, int> counts;
    for (const sim::Kind kind : {sim::Kind::Global, sim::Kind::Local, sim::Kind::Bitmap, sim::Kind::Palette,
                                 sim::Kind::MemoryDc, sim::Kind::WindowDc})
        counts[kind] = sim::LiveObjects(kind, sim::Caller::Engine).count;
    return counts;
}

TEST_F(ShowLifecycleTest, OpenSetsTheFieldsAndResetScaleTheDisplaySize) {
    host::ViewHost& v = MakeView(RandomImage(640, 480, 8, 1), {64, 0}, host::Readiness::AllAtOnce, {300, 200});
    DEViewState& view = v.View();
    view.wRotation = 3;
    view.nScrollX = 9;
    {
        sim::CallerScope engine(sim::Caller::Engine);
        DEOpenView(&view, 0);
    }
    EXPECT_EQ(view.wImageWidth, 640);
    EXPECT_EQ(view.wNaturalWidth, 640);
    EXPECT_EQ(view.wImageHeight, 480);
    EXPECT_EQ(view.wNaturalHeight, 480);
    EXPECT_EQ(view.wSourceHeight, 480);
    EXPECT_EQ(view.wBitsPerPixel, 8);
    EXPECT_EQ(view.wScale, 1);
    EXPECT_EQ(view.wRotation, 0);
    EXPECT_EQ(view.wTileCacheMax, 8);
    EXPECT_EQ(view.wTileCount, 0);
    EXPECT_EQ(view.nScrollX, 0);
    EXPECT_EQ(view.dwFlags, static_cast<DWORD>(DEF_OPEN));  // only the mark of an open record
    EXPECT_EQ(view.wDevColors, 0xFFFF) << "NUMCOLORS -1 of a 32-bit screen, kept in 16 bits";
    EXPECT_EQ(view.nClientWidth, 300);
    EXPECT_EQ(view.nClientHeight, 200);
    EXPECT_EQ(view.wDisplayWidth, 0);
    EXPECT_EQ(view.wDisplayHeight, 0);
    {
        sim::CallerScope engine(sim::Caller::Engine);
        DEResetScale(&view);
    }
    EXPECT_EQ(view.wDisplayWidth, 640);
    EXPECT_EQ(view.wDisplayHeight, 480);
    v.Close();
}

TEST_F(ShowLifecycleTest, RenderOnlyOpenKeepsRotationClientAndDeviceColours) {
    host::ViewHost& v = MakeView(RandomImage(64, 48, 24, 2));
    DEViewState& view = v.View();
    view.wRotation = 2;
    view.nClientWidth = 11;
    view.nClientHeight = 12;
    view.wDevColors = 256;
    sim::ClearTrace();
    {
        sim::CallerScope engine(sim::Caller::Engine);
        DEOpenView(&view, DEF_RENDERONLY);
    }
    EXPECT_EQ(view.dwFlags & DEF_RENDERONLY, static_cast<DWORD>(DEF_RENDERONLY));
    EXPECT_EQ(view.wRotation, 2);
    EXPECT_EQ(view.nClientWidth, 11);
    EXPECT_EQ(view.nClientHeight, 12);
    EXPECT_EQ(view.wDevColors, 256);
    EXPECT_TRUE(sim::TraceNamed("GetDC").empty());
    EXPECT_TRUE(sim::TraceNamed("GetClientRect").empty());
    {
        sim::CallerScope engine(sim::Caller::Engine);
        DECloseView(&view);
    }
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

// Close frees tiles' bitmaps, the table, the palette, its LOGPALETTE, the
// display header and the source header, in that order; a second close
// frees nothing; the record then opens and paints again.
TEST_F(ShowLifecycleTest, CloseFreesEverythingInOrderAndTheRecordOpensAgain) {
    const host::Image image = RandomImage(40, 30, 8, 3);
    host::ViewHost& v = MakeView(image, {10, 0}, host::Readiness::AllAtOnce, {64, 64});
    v.Open();
    v.Paint();
    const DEViewState& view = v.View();
    const std::int64_t table = view.hTileTable.value;
    const std::int64_t palette = view.hPalette.value;
    const std::int64_t logPalette = view.hLogPalette.value;
    const std::int64_t display = view.hDisplayBmi.value;
    const std::int64_t source = view.hSourceBmi.value;
    ASSERT_NE(display, source);
    std::vector<std::int64_t> bitmaps;
    for (int i = 0; i < view.wTileCount; ++i) bitmaps.push_back(view.lpTiles[i].hBitmap.value);

    sim::ClearTrace();
    v.Close();
    std::vector<std::string> expected;
    for (std::int64_t b : bitmaps) expected.push_back("DeleteObject " + std::to_string(b));
    expected.push_back("GlobalUnlock " + std::to_string(table));
    expected.push_back("GlobalFree " + std::to_string(table));
    expected.push_back("DeleteObject " + std::to_string(palette));
    expected.push_back("LocalFree " + std::to_string(logPalette));
    expected.push_back("GlobalFree " + std::to_string(display));
    expected.push_back("GlobalFree " + std::to_string(source));
    std::vector<std::string> actual;
    for (const sim::Call& c : sim::TraceOf(sim::Caller::Engine))
        if (!c.args.empty()) actual.push_back(c.name + " " + std::to_string(c.args[0]));
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
    EXPECT_FALSE(view.hPalette || view.hLogPalette || view.hSourceBmi || view.hDisplayBmi || view.hTileTable);
    EXPECT_EQ(view.lpTiles, nullptr);
    EXPECT_EQ(view.wTileCount, 0);

    sim::ClearTrace();
    v.Close();
    EXPECT_TRUE(sim::TraceOf(sim::Caller::Engine).empty()) << sim::TraceText(sim::Caller::Engine);

    v.Open();
    InvalidateRect(v.Window(), nullptr, TRUE);
    v.Paint();
    EXPECT_TRUE(SameImage(ExpectedWindow(image, 64, 64, 0, 0, 0x808080), sim::Snapshot(v.Window())));
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

// A view whose display header is its source header frees that block once.
TEST_F(ShowLifecycleTest, SharedHeaderIsFreedOnce) {
    host::ViewHost& v = MakeView(RandomImage(40, 30, 24, 4));
    v.Open();
    ASSERT_EQ(v.View().hDisplayBmi, v.View().hSourceBmi);
    const std::int64_t source = v.View().hSourceBmi.value;
    sim::ClearTrace();
    v.Close();
    int frees = 0;
    for (const sim::Call& c : sim::TraceNamed("GlobalFree")) frees += c.args[0] == source;
    EXPECT_EQ(frees, 1);
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

// A closed record, never opened or opened and closed while the host's reader
// still runs, is inert: read-ahead and the rotation commands take no chunk,
// make no table, bail out nowhere and leave the engine part as it was; the
// commands still go to DefWindowProcA. The record then opens and closes
// leaving nothing behind.
TEST_F(ShowLifecycleTest, ClosedRecordIsInert) {
    for (const bool openedBefore : {false, true}) {
        SCOPED_TRACE(openedBefore ? "opened and closed" : "never opened");
        host::ViewHost& v = MakeView(RandomImage(20, 32, 8, 4), {8, 0}, host::Readiness::OneAtATime);
        if (openedBefore) {
            v.Open();
            v.Close();
        }
        host::MakeReady(v.Section(), 4);
        const DEViewState before = v.View();
        sim::ClearTrace();

        EXPECT_EQ(v.Engine(DEM_READAHEAD), 0);
        for (int rotation : {1, 2, 3, 0}) v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + rotation);

        std::vector<std::string> calls;
        for (const sim::Call& c : sim::TraceOf(sim::Caller::Engine)) calls.push_back(c.name);
        EXPECT_EQ(calls, std::vector<std::string>(4, "DefWindowProcA"));
        EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&before) + DE_ENGINE_PART_OFFSET,
                              reinterpret_cast<const BYTE*>(&v.View()) + DE_ENGINE_PART_OFFSET,
                              sizeof(DEViewState) - DE_ENGINE_PART_OFFSET),
                  0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(host::TakeCount(v.Section(), i), 0);
        EXPECT_TRUE(host::BailOuts().empty());

        v.Open();
        EXPECT_EQ(v.View().wTileCount, 4);
        v.Close();
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
    }
}

// An open on a record that is still open closes it first: after a second
// DEM_OPENDISPLAY, and after DEM_OPENDISPLAY on a record opened for
// rendering alone whose band never came, the engine holds what one open
// holds, the view shows its image, and close leaves nothing.
TEST_F(ShowLifecycleTest, OpenOnAnOpenRecordClosesItFirst) {
    const host::Image image = RandomImage(20, 96, 8, 3);  // 12 tiles, 8 with bitmaps
    for (const bool renderOnlyFirst : {false, true}) {
        SCOPED_TRACE(renderOnlyFirst ? "open for rendering alone first" : "display opened twice");
        host::ViewHost& v = MakeView(image, {8, 0}, host::Readiness::AllAtOnce, {20, 96});
        v.Open();
        const std::map<sim::Kind, int> once = EngineObjects();
        if (renderOnlyFirst) {
            v.Close();
            RECT rc{};
            DERenderRequest request{};
            request.lprcRender = &rc;
            request.bRenderOnly = TRUE;
            v.Engine(DEM_GETRENDEREXTENT, 0, reinterpret_cast<LPARAM>(&request));
            ASSERT_TRUE(v.View().dwFlags & DEF_RENDERONLY);
        }

        v.Engine(DEM_OPENDISPLAY);

        EXPECT_EQ(EngineObjects(), once);
        EXPECT_EQ(BitmapMask(v.View()), "111111110000");
        EXPECT_TRUE(v.View().dwFlags & DEF_READY);
        InvalidateRect(v.Window(), nullptr, TRUE);
        v.Paint();
        EXPECT_TRUE(SameImage(ExpectedWindow(image, 20, 96, 0, 0, 0x808080), sim::Snapshot(v.Window())));
        v.Close();
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
    }
}

// A host that names no section gives no description: the view opens empty.
TEST_F(ShowLifecycleTest, SectionWithoutDescriptionOpensEmpty) {
    host::ViewHost& v = MakeView(RandomImage(40, 30, 24, 5));
    v.View().hFilter ^= 0x5A5A;
    v.Open();
    EXPECT_EQ(v.View().wImageWidth, 0);
    EXPECT_EQ(v.View().wImageHeight, 0);
    EXPECT_EQ(v.View().wTileCount, 0);
    v.Paint();
    v.Close();
    EXPECT_TRUE(NothingLive(sim::Caller::Engine));
}

}  // namespace
