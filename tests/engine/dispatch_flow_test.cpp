// The dispatcher driven as the host drives it: a BMP file read through the
// host into a section, a view window whose window procedure passes messages
// to DEProc, and the open, read-ahead, paint, keyboard, command and close
// flow checked in the record, the trace and the window's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/render.h"
#include "engine/view.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::CoordinateImage;
using testing_support::EngineTest;
using testing_support::ExpectedWindow;
using testing_support::SameImage;

constexpr std::uint32_t kGrey = 0x808080;  // the host's default background

std::vector<std::string> EngineCallNames() {
    std::vector<std::string> names;
    for (const sim::Call& c : sim::TraceOf(sim::Caller::Engine)) names.push_back(c.name);
    return names;
}

int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class DispatchFlowTest : public EngineTest {
protected:
    // The image written as a BMP file and read back as the host reads files.
    host::Image FromBmpFile(const host::Image& image) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
            ("tessera-dispatch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp");
        const std::vector<std::uint8_t> bytes = host::EncodeBmp(image);
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        host::ReadResult read = host::ReadImageFile(path.string());
        std::filesystem::remove(path);
        EXPECT_TRUE(read.ok) << read.error;
        return read.image;
    }
    // An image larger than the 200 x 150 client on both axes: maxima 100 and 70.
    host::ViewHost& Large(host::Readiness readiness = host::Readiness::AllAtOnce) {
        image_ = FromBmpFile(CoordinateImage(300, 220));
        return MakeView(image_, {.rows = 32}, readiness, {.clientWidth = 200, .clientHeight = 150});
    }
    sim::Image Shown() {
        view_->Paint();
        return sim::Snapshot(view_->Window());
    }

    host::Image image_;
};

// The done-when: a real file through the host, opened, painted,
// moved with the keyboard through the window and queried.
TEST_F(DispatchFlowTest, BmpFileOpensPaintsAndScrollsWithTheKeyboard) {
    host::ViewHost& v = Large();
    v.Open();
    const DEViewState& s = v.View();
    EXPECT_TRUE(s.dwFlags & DEF_READY);
    EXPECT_EQ(sim::CurrentCursor(), 32512);
    EXPECT_EQ(s.nHScrollMax, 100);
    EXPECT_EQ(s.nVScrollMax, 70);
    EXPECT_TRUE(SameImage(ExpectedWindow(image_, 200, 150, 0, 0, kGrey), Shown()));

    v.SendToWindow(WM_KEYDOWN, VK_END);
    EXPECT_EQ(s.nScrollX, 100);
    EXPECT_EQ(s.nScrollY, 70);
    EXPECT_TRUE(SameImage(ExpectedWindow(image_, 200, 150, -100, -70, kGrey), Shown()));

    v.SendToWindow(WM_KEYDOWN, VK_LEFT);
    v.SendToWindow(WM_KEYDOWN, VK_UP);
    EXPECT_TRUE(SameImage(ExpectedWindow(image_, 200, 150, -90, -60, kGrey), Shown()));

    LONG pair[2] = {};
    EXPECT_EQ(v.Engine(DEM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(pair)), 1);
    EXPECT_EQ(pair[0], 90);
    EXPECT_EQ(pair[1], 60);
    EXPECT_EQ(v.Engine(DEM_GETIMAGESIZE, 0, reinterpret_cast<LPARAM>(pair)), 1);
    EXPECT_EQ(pair[0], 300);
    EXPECT_EQ(pair[1], 220);

    v.SendToWindow(WM_KEYDOWN, VK_HOME);
    EXPECT_TRUE(SameImage(ExpectedWindow(image_, 200, 150, 0, 0, kGrey), Shown()));
    v.Close();
}

// Opening disables the controls (emptying the range of those enabled) and
// shows the wait cursor; passes that do not finish the section leave the view
// not ready and the cursor alone; the finishing pass makes it ready.
TEST_F(DispatchFlowTest, ReadAheadMakesTheViewReadyOnlyWhenFinished) {
    host::ViewHost& v = Large(host::Readiness::OneAtATime);
    sim::ClearTrace();
    v.Open();
    const std::vector<sim::Call> calls = sim::TraceOf(sim::Caller::Engine);
    ASSERT_GE(calls.size(), 8u);
    const std::int64_t h = v.HorzScroll().value, vs = v.VertScroll().value;
    struct Expected {
        std::string name;
        std::vector<std::int64_t> args;
    };
    const Expected expected[] = {
        {"IsWindowEnabled", {h}}, {"SetScrollRange", {h, SB_CTL, 0, 0, TRUE}},
        {"IsWindowEnabled", {vs}}, {"SetScrollRange", {vs, SB_CTL, 0, 0, TRUE}},
        {"EnableWindow", {h, FALSE}}, {"EnableWindow", {vs, FALSE}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(calls[i].name, expected[i].name) << calls[i].ToString();
        EXPECT_EQ(calls[i].args, expected[i].args) << calls[i].ToString();
    }
    EXPECT_EQ(sim::CurrentCursor(), 32514);
    EXPECT_FALSE(v.View().dwFlags & DEF_READY);
    EXPECT_FALSE(sim::ScrollBar(v.HorzScroll()).enabled);

    while (!host::Finished(v.Section())) {
        sim::ClearTrace();
        v.ReadAhead();
        if (host::Finished(v.Section())) break;
        EXPECT_FALSE(v.View().dwFlags & DEF_READY);
        EXPECT_EQ(Count(EngineCallNames(), "SetCursor"), 0);
        EXPECT_EQ(sim::CurrentCursor(), 32514);
    }
    EXPECT_TRUE(v.View().dwFlags & DEF_READY);
    EXPECT_EQ(sim::CurrentCursor(), 32512);
    const sim::ScrollBarState bar = sim::ScrollBar(v.VertScroll());
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.max, 70);

    // A pass after readiness adds nothing but again sets the arrow and the bars.
    sim::ClearTrace();
    const WORD tiles = v.View().wTileCount;
    EXPECT_EQ(v.Engine(DEM_READAHEAD), 0);
    EXPECT_EQ(v.View().wTileCount, tiles);
    EXPECT_EQ(Count(EngineCallNames(), "SetCursor"), 1);
    EXPECT_TRUE(v.View().dwFlags & DEF_READY);
    v.Close();
}

// Only a control that is enabled has its range emptied at open: after a view
// whose image fits across, reopening touches the horizontal range no more.
TEST_F(DispatchFlowTest, ReopeningEmptiesOnlyTheEnabledControlsRange) {
    image_ = CoordinateImage(120, 300);
    host::ViewHost& v = MakeView(image_, {.rows = 64}, host::Readiness::AllAtOnce,
                                 {.clientWidth = 200, .clientHeight = 150});
    v.Open();
    ASSERT_FALSE(sim::ScrollBar(v.HorzScroll()).enabled);
    ASSERT_TRUE(sim::ScrollBar(v.VertScroll()).enabled);
    v.Close();
    sim::ClearTrace();
    v.Open();
    std::vector<std::int64_t> ranged;
    for (const sim::Call& c : sim::TraceNamed("SetScrollRange")) {
        if (c.args.at(3) == 0) ranged.push_back(c.args.at(0));  // the emptied ranges
    }
    EXPECT_EQ(ranged, std::vector<std::int64_t>{v.VertScroll().value});
    v.Close();
}

// A render that opens the record for rendering alone: its passes never make
// the view ready, and the next display open keeps the controls and cursor as
// they were and gives no display size until the scale is reset.
TEST_F(DispatchFlowTest, RenderOnlyRecordIsNeverReadyAndReopensWithoutDisplaySize) {
    host::ViewHost& v = Large();
    RECT extent{};
    DERenderRequest request{};
    request.lprcRender = &extent;
    request.bRenderOnly = TRUE;
    EXPECT_EQ(v.Engine(DEM_GETRENDEREXTENT, 0, reinterpret_cast<LPARAM>(&request)), 1);
    ASSERT_TRUE(v.View().dwFlags & DEF_RENDERONLY);
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(DEM_READAHEAD), 0);
    EXPECT_FALSE(v.View().dwFlags & DEF_READY) << "the section is finished, but no display was opened";
    EXPECT_EQ(Count(EngineCallNames(), "SetCursor"), 0);
    v.Close();

    sim::ClearTrace();
    v.Open();
    const std::vector<std::string> names = EngineCallNames();
    // Readiness disables both controls (the display size is 0); the open itself touched none.
    EXPECT_EQ(Count(names, "SetScrollRange"), 0);
    EXPECT_EQ(Count(names, "EnableWindow"), 2);
    EXPECT_EQ(Count(names, "SetCursor"), 1) << "only the arrow of readiness";
    EXPECT_EQ(sim::CurrentCursor(), 32512);
    EXPECT_EQ(v.View().dwFlags & DEF_RENDERONLY, 0u);
    EXPECT_TRUE(v.View().dwFlags & DEF_READY);
    EXPECT_EQ(v.View().wDisplayWidth, 0);
    EXPECT_EQ(v.View().nHScrollMax, 0);
    v.Close();
}

// The three render messages reach their operations with the request and
// give back their answers.
TEST_F(DispatchFlowTest, RenderMessagesReachTheirOperations) {
    host::ViewHost& v = Large();
    v.Open();
    RECT extent{};
    DERenderRequest request{};
    request.lprcRender = &extent;
    request.dwRenderReply = 7;
    const LPARAM lp = reinterpret_cast<LPARAM>(&request);
    EXPECT_EQ(v.Engine(DEM_GETRENDEREXTENT, 0, lp), 1);
    EXPECT_EQ(extent.right, 300);
    EXPECT_EQ(extent.bottom, 220);
    EXPECT_EQ(v.Engine(DEM_SETRENDERRECT, 0, lp), 0);
    EXPECT_EQ(request.nRenderRight, 300);
    EXPECT_EQ(request.nRenderBottom, 220);
    HDC out = sim::CreateOutputDC(300, 220);
    const HDC saved = v.View().hDC;
    v.View().hDC = out;
    EXPECT_EQ(v.Engine(DEM_RENDERBAND, 0, lp), 0);
    v.View().hDC = saved;
    EXPECT_EQ(request.dwRenderReply, 0u);
    EXPECT_TRUE(SameImage(ExpectedWindow(image_, 300, 220, 0, 0, 0xFFFFFF), sim::Snapshot(out)));
    sim::DeleteOutputDC(out);
    v.Close();
}

// A rotation command that changes the rotation turns the view; the command is
// still the host's to answer.
TEST_F(DispatchFlowTest, RotationCommandTurnsAndPassesOn) {
    host::ViewHost& v = Large();
    v.Open();
    sim::SetDefWindowProcResult(31);
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(DEM_DOCOMMAND, 4, DECMD_ROTATE2), 31);
    EXPECT_EQ(v.View().wRotation, 2);
    const std::vector<sim::Call> passed = sim::TraceNamed("DefWindowProcA");
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].args, (std::vector<std::int64_t>{v.Window().value, DEM_DOCOMMAND, 4, DECMD_ROTATE2}));
    EXPECT_TRUE(SameImage(ExpectedWindow(testing_support::Turned(image_, 2), 200, 150, 0, 0, kGrey), Shown()));
    v.Close();
}

// Both close messages free everything the engine made; the record opens again.
TEST_F(DispatchFlowTest, BothCloseMessagesFreeEverything) {
    for (UINT close : {DEM_CLOSEDISPLAY, DEM_CLOSEDISPLAY2}) {
        SCOPED_TRACE(testing::Message() << "message " << close);
        UseDevice(sim::Device::Palette256);  // so that there is a palette to free
        host::ViewHost& v = Large();
        v.Open();
        ASSERT_TRUE(v.View().hPalette);
        EXPECT_EQ(v.Engine(close), 0);
        const DEViewState& s = v.View();
        EXPECT_FALSE(s.hPalette);
        EXPECT_FALSE(s.hLogPalette);
        EXPECT_FALSE(s.hSourceBmi);
        EXPECT_FALSE(s.hDisplayBmi);
        EXPECT_FALSE(s.hTileTable);
        EXPECT_EQ(s.lpTiles, nullptr);
        EXPECT_EQ(s.wTileCount, 0);
        EXPECT_EQ(sim::BytesHeld(sim::Caller::Engine), 0) << sim::DescribeLive(sim::Caller::Engine);
        EXPECT_EQ(v.Engine(close), 0) << "a second close frees nothing";
        v.Open();
        EXPECT_TRUE(v.View().dwFlags & DEF_READY);
        v.Close();
    }
}

// DEM_PAINTTODC draws the requested part of the image with its top-left
// corner at the DC's origin, draws nothing outside it, and leaves the DC's
// window origin as it found it. Edges count by their low 16 bits.
TEST_F(DispatchFlowTest, PaintToDcDrawsTheRectangleAtTheOrigin) {
    const RECT rects[] = {{10, 5, 60, 45}, {0x1000A, 5, 0x1003C, -0x10000 + 45}};
    for (const RECT& r : rects) {
        host::ViewHost& v = Large();
        v.Open();
        HDC out = sim::CreateOutputDC(80, 60);
        SetWindowOrgEx(out, 3, 4, nullptr);
        const HDC saved = v.View().hDC;
        v.View().hDC = out;
        RECT rc = r;
        EXPECT_EQ(v.Engine(DEM_PAINTTODC, 0, reinterpret_cast<LPARAM>(&rc)), 0);
        v.View().hDC = saved;
        POINT org{};
        GetWindowOrgEx(out, &org);
        EXPECT_EQ(org.x, 3);
        EXPECT_EQ(org.y, 4);

        sim::Image expected = ExpectedWindow(image_, 80, 60, -10, -5, 0xFFFFFF);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                if (x < 50 && y < 40) continue;
                std::memset(&expected.rgb[(static_cast<std::size_t>(y) * 80 + x) * 3], 0xFF, 3);
            }
        }
        EXPECT_TRUE(SameImage(expected, sim::Snapshot(out)));
        sim::DeleteOutputDC(out);
        v.Close();
    }
}

// Without a DC whose origin can be kept, nothing is drawn, so nothing is
// left moved.
TEST_F(DispatchFlowTest, PaintToDcWithoutAUsableDcDrawsNothing) {
    host::ViewHost& v = Large();
    v.Open();
    const HDC saved = v.View().hDC;
    v.View().hDC = nullptr;
    RECT rc = {0, 0, 50, 50};
    sim::ClearTrace();
    EXPECT_EQ(v.Engine(DEM_PAINTTODC, 0, reinterpret_cast<LPARAM>(&rc)), 0);
    v.View().hDC = saved;
    EXPECT_TRUE(sim::TraceNamed("SetWindowOrgEx").empty());
    EXPECT_TRUE(sim::TraceNamed("StretchBlt").empty());
    // The one call that meets the null DC is the query that fails.
    ASSERT_EQ(sim::Misuse().size(), 1u);
    EXPECT_NE(sim::Misuse()[0].find("GetWindowOrgEx"), std::string::npos) << sim::Misuse()[0];
    sim::ClearMisuse();
    v.Close();
}

// The host's own bytes of the record are never written, whatever happens.
TEST_F(DispatchFlowTest, EngineNeverWritesTheHostPart) {
    host::ViewHost& v = Large(host::Readiness::OneAtATime);
    DEViewState& s = v.View();
    std::memset(s.abHost6, 0xA5, sizeof s.abHost6);
    std::memset(s.abHost136, 0x5A, sizeof s.abHost136);
    std::memset(s.abHost204, 0xC3, sizeof s.abHost204);
    std::memset(s.abHost236, 0x3C, sizeof s.abHost236);
    std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t*>(&s),
                                     reinterpret_cast<std::uint8_t*>(&s) + offsetof(DEViewState, hDC));
    std::vector<std::uint8_t> tailBefore(s.abHost236, s.abHost236 + sizeof s.abHost236);

    v.Open();
    v.ReadAheadUntilFinished();
    v.Paint();
    for (WPARAM key = VK_PRIOR; key <= VK_DOWN; ++key) v.SendToWindow(WM_KEYDOWN, key);
    v.Resize(260, 100);
    v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE1);
    v.Paint();
    v.Close();

    EXPECT_TRUE(std::equal(before.begin(), before.end(), reinterpret_cast<std::uint8_t*>(&s)));
    EXPECT_TRUE(std::equal(tailBefore.begin(), tailBefore.end(), s.abHost236));
}

}  // namespace
