/*
 * Drives one host::ViewHost per test through the simulated window system and reads the outcome
 * back from its view record, its scroll bars or a snapshot of its window. The fixture builds the
 * section and the view over it; a test then opens the view and sends it messages, paints,
 * read-aheads or a new size. Sections, simulated objects and the call trace live outside the
 * fixture, so they are cleared around each test. The last test does without a view and calls the
 * window procedure on a bare window.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/view_host.h"
#include "sim/sim.h"
#include "test_images.h"
#include "tests/support/fixture.h"

namespace {

using host::Readiness;

class ViewHostTest : public ::testing::Test {
protected:
    // Cleared here as well as at the end, because the paint test counts calls and the teardown
    // demands zero live windows.
    void SetUp() override {
        host::RemoveAllSections();
        sim::Reset();
        host::ClearBailOuts();
    }
    // The view goes before the sections it reads, and both before the checks, which would
    // otherwise count what they still hold. Misuse().front() is evaluated only when the check
    // fails, so never on an empty list.
    void TearDown() override {
        view_.reset();
        host::RemoveAllSections();
        EXPECT_EQ(sim::BytesHeld(sim::Caller::Engine), 0) << sim::DescribeLive(sim::Caller::Engine);
        EXPECT_EQ(sim::LiveObjects(sim::Kind::Window).count, 0);
        EXPECT_TRUE(sim::Misuse().empty()) << sim::Misuse().front();
    }

    host::ViewHost& Make(const host::Image& image, Readiness readiness = Readiness::AllAtOnce,
                         host::ViewOptions options = {}) {
        // Kept so that a test can ask what colour a pixel should have without going through the
        // engine.
        section_ = image;
        // Chunks are bands of 16 rows; 0 columns leaves each band as wide as the image.
        const host::SectionId id = host::AddSection(image, {16, 0}, readiness);
        view_ = std::make_unique<host::ViewHost>(id, options);
        return *view_;
    }

    // An image larger than the client on both axes: maxima 250 and 160.
    host::ViewHost& MakeScrollable() {
        // The maxima are image less client: 300 - 50 = 250 across and 200 - 40 = 160 down.
        host::ViewOptions options;
        options.clientWidth = 50;
        options.clientHeight = 40;
        host::ViewHost& v = Make(testing_support::RandomImage(300, 200, 8, 1), Readiness::AllAtOnce, options);
        v.Open();
        return v;
    }

    host::Image section_;
    std::unique_ptr<host::ViewHost> view_;
};

TEST_F(ViewHostTest, FillsTheHostPartAndLeavesTheEnginePartZero) {
    host::ViewHost& v = Make(testing_support::RandomImage(20, 10, 8, 1));
    const DEViewState& r = v.View();
    EXPECT_EQ(r.hFilter, v.Section().hFilter);
    EXPECT_EQ(r.wSection, v.Section().wSection);
    const DEREADAHEADPROC readAhead = r.pfnReadAhead;  // a copy: the field is packed
    EXPECT_TRUE(readAhead == &host::ReadAheadRoutine);
    // The second operand rejects a null handle, since two nulls would compare equal.
    EXPECT_TRUE(r.hWnd == v.Window() && r.hWnd);
    EXPECT_TRUE(r.hHorzScroll == v.HorzScroll() && r.hHorzScroll);
    EXPECT_TRUE(r.hVertScroll == v.VertScroll() && r.hVertScroll);
    EXPECT_FALSE(r.hDC);
    // Reads the raw bytes, so that fields and any gaps between them are covered alike; the view is
    // not opened, so the engine has had no chance to fill them.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    for (std::size_t i = DE_ENGINE_PART_OFFSET; i < DE_VIEW_RECORD_SIZE; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(ViewHostTest, PaintErasesWithTheBackgroundAndDrawsThroughThePaintDc) {
    host::ViewOptions options;
    options.clientWidth = 48;
    options.clientHeight = 40;
    options.background = RGB(0x10, 0x80, 0xF0);
    host::ViewHost& v = Make(testing_support::RandomImage(30, 20, 24, 1), Readiness::AllAtOnce, options);
    v.Open();
    v.Paint();
    const sim::Image shown = sim::Snapshot(v.Window());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            // The 30 x 20 image sits at the top left of the 48 x 40 client: (29, 19) is its last
            // pixel and (30, 19) is background. RGB() keeps red in the low byte while a snapshot
            // has it high, hence 0x1080F0.
            const std::uint32_t want = x < 30 && y < 20 ? section_.ColorAt(x, y) : 0x1080F0u;
            ASSERT_EQ(shown.At(x, y), want) << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_FALSE(v.View().hDC);  // the paint DC is not kept past EndPaint
    // The window procedure's calls are the host's, the drawing the engine's.
    EXPECT_EQ(sim::TraceNamed("BeginPaint", sim::Caller::Host).size(), 1u);
    EXPECT_TRUE(sim::TraceNamed("BeginPaint", sim::Caller::Engine).empty());
    EXPECT_FALSE(sim::TraceNamed("StretchBlt", sim::Caller::Engine).empty());
    // An empty update area: the paint has validated the whole window.
    EXPECT_EQ(sim::UpdateBounds(v.Window()).right, 0);
}

TEST_F(ViewHostTest, ScrollBarNotificationsReachTheEngineWithThePositionInLParam) {
    host::ViewHost& v = MakeScrollable();
    ASSERT_TRUE(v.View().dwFlags & DEF_READY);
    sim::NotifyScroll(v.HorzScroll(), SB_THUMBPOSITION, 123);
    sim::NotifyScroll(v.VertScroll(), SB_THUMBPOSITION, 77);
    EXPECT_EQ(v.View().nScrollX, 123);
    EXPECT_EQ(v.View().nScrollY, 77);
    // A line is 10 pixels, 123 + 10 = 133; the 0 passed as position plays no part.
    sim::NotifyScroll(v.HorzScroll(), SB_LINERIGHT, 0);
    EXPECT_EQ(v.View().nScrollX, 133);
    sim::NotifyScroll(v.VertScroll(), SB_THUMBTRACK, 5);  // dragging does not move the view
    EXPECT_EQ(v.View().nScrollY, 77);
}

TEST_F(ViewHostTest, TheEnginesOwnScrollRequestsPassUnchanged) {
    host::ViewHost& v = MakeScrollable();
    // End makes the engine send WM_HSCROLL and WM_VSCROLL to the window with
    // the maxima in lParam; they come back through the window procedure.
    v.SendToWindow(WM_KEYDOWN, VK_END);
    EXPECT_EQ(v.View().nScrollX, 250);
    EXPECT_EQ(v.View().nScrollY, 160);
    v.SendToWindow(WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(v.View().nScrollX, 0);
    EXPECT_EQ(v.View().nScrollY, 0);
}

TEST_F(ViewHostTest, ReadAheadMakesTheViewReadyWithTheLastChunk) {
    // 50 rows in bands of 16 make 16 + 16 + 16 + 2.
    host::ViewHost& v = Make(testing_support::RandomImage(20, 50, 4, 1), Readiness::OneAtATime);  // 4 bands
    v.Open();
    EXPECT_FALSE(v.View().dwFlags & DEF_READY);
    v.ReadAhead();
    EXPECT_EQ(v.View().wTileCount, 1);
    EXPECT_FALSE(v.View().dwFlags & DEF_READY);
    v.ReadAheadUntilFinished();
    EXPECT_EQ(v.View().wTileCount, 4);
    EXPECT_TRUE(v.View().dwFlags & DEF_READY);
    EXPECT_TRUE(host::Finished(v.Section()));
}

TEST_F(ViewHostTest, ResizeTellsTheEngineTheNewClientSize) {
    host::ViewHost& v = Make(testing_support::RandomImage(300, 200, 24, 1));
    v.Open();
    v.Resize(123, 45);
    EXPECT_EQ(v.View().nClientWidth, 123);
    EXPECT_EQ(v.View().nClientHeight, 45);
    EXPECT_EQ(v.View().nHScrollMax, 300 - 123);
    // The bar itself must agree with the record: 177 in both.
    EXPECT_EQ(sim::ScrollBar(v.HorzScroll()).max, 300 - 123);
}

TEST_F(ViewHostTest, MessagesBeforeTheRecordIsAttachedGetTheDefaultAnswer) {
    sim::WindowDesc desc;
    desc.wndProc = host::ViewWndProc;
    // No ViewHost is behind this window, so the procedure finds no record and has to fall back on
    // DefWindowProc, whose answer is set to 42 to be recognisable.
    HWND bare = sim::CreateWindow(desc);
    sim::SetDefWindowProcResult(42);
    EXPECT_EQ(SendMessageA(bare, WM_KEYDOWN, VK_END, 0), 42);
    EXPECT_EQ(SendMessageA(bare, WM_USER + 7, 0, 0), 42);
    // Destroyed by hand, as no view_ owns it and the teardown expects no window left.
    DestroyWindow(bare);
}

}  // namespace
