// Scroll-bar controls as a user sees and works them: the thumb drawn where
// the position puts it, on both devices, and the mouse on the arrows, the
// trough and the thumb turned into Win32's notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim.h"

namespace {

// A vertical bar 16 wide and 100 long: arrows of 16 at each end, a trough
// from 16 to 84 and a thumb of 16, so that the thumb runs 52 pixels.
constexpr int kThick = 16;
constexpr int kLong = 100;
constexpr int kRun = kLong - 3 * kThick;

constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kLight = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0x808080;

struct Notice {
    UINT msg;
    int code;
    int pos;
    bool operator==(const Notice&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << (n.msg == WM_VSCROLL ? "V" : "H") << "(" << n.code << "," << n.pos << ")";
}

std::vector<Notice> notices;

LRESULT CALLBACK Parent(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_HSCROLL || msg == WM_VSCROLL)
        notices.push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
    return 0;
}

class ScrollBarLook : public ::testing::TestWithParam<sim::Device> {
protected:
    void SetUp() override {
        sim::Reset(GetParam());
        notices.clear();
        sim::WindowDesc desc;
        desc.wndProc = Parent;
        parent_ = sim::CreateWindow(desc);
        bar_ = sim::CreateScrollBar(parent_, false);
        sim::ResizeClient(bar_, kThick, kLong);
    }
    void TearDown() override {
        for (const std::string& m : sim::Misuse()) ADD_FAILURE() << "unexpected misuse: " << m;
    }
    void Range(int max, int pos) {
        SetScrollRange(bar_, SB_CTL, 0, max, TRUE);
        SetScrollPos(bar_, SB_CTL, pos, TRUE);
    }
    // The top of the thumb as the pixels show it: the light edge of a face
    // run in the middle column, below the top arrow; -1 when there is none.
    int ThumbTopInPixels() const {
        const sim::Image shot = sim::Snapshot(bar_);
        for (int y = kThick; y < kLong - kThick - 1; ++y)
            if (shot.At(kThick / 2, y) == kLight && shot.At(kThick / 2, y + 1) == kFace &&
                shot.At(kThick / 2 + 1, y + 1) == kFace)
                return y;
        return -1;
    }
    void Click(int y) {
        sim::ScrollBarMouse(bar_, sim::MouseAction::Down, kThick / 2, y);
        sim::ScrollBarMouse(bar_, sim::MouseAction::Up, kThick / 2, y);
    }

    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_P(ScrollBarLook, ThumbStandsWhereThePositionPutsItAndOnlyWhenThereIsARange) {
    struct Case {
        const char* what;
        int max, pos;
        bool enabled;
        int thumbTop;  // -1: no thumb
    } cases[] = {
        {"start", 520, 0, true, kThick},
        {"end", 520, 520, true, kThick + kRun},
        {"a quarter, rounded to the nearest pixel", 520, 125, true, kThick + 13},
        {"range of one, at its end", 1, 1, true, kThick + kRun},
        {"empty range", 0, 0, true, -1},
        {"disabled", 520, 260, false, -1},
    };
    for (const Case& c : cases) {
        EnableWindow(bar_, c.enabled);
        Range(c.max, c.pos);
        const sim::ScrollBarParts parts = sim::ScrollBarLayout(bar_);
        EXPECT_EQ(parts.lineUp.bottom, kThick) << c.what;
        EXPECT_EQ(parts.lineDown.top, kLong - kThick) << c.what;
        if (c.thumbTop < 0) {
            EXPECT_EQ(parts.thumb.bottom - parts.thumb.top, 0) << c.what;
        } else {
            EXPECT_EQ(parts.thumb.top, c.thumbTop) << c.what;
            EXPECT_EQ(parts.thumb.bottom, c.thumbTop + kThick) << c.what;
            EXPECT_EQ(parts.pageUp.bottom, c.thumbTop) << c.what;
        }
        EXPECT_EQ(ThumbTopInPixels(), c.thumbTop) << c.what;
        // The arrows' glyphs are black, grey when the control is disabled.
        const sim::Image shot = sim::Snapshot(bar_);
        EXPECT_EQ(shot.At(kThick / 2, kThick / 2), c.enabled ? 0u : kShadow) << c.what;
    }
}

TEST_P(ScrollBarLook, RedrawsOnlyWhenAskedAndAtANewSize) {
    Range(520, 0);
    SetScrollPos(bar_, SB_CTL, 520, FALSE);
    EXPECT_EQ(ThumbTopInPixels(), kThick) << "no redraw asked for: the pixels stay";
    sim::ResizeClient(bar_, kThick, kLong + 40);
    const sim::ScrollBarParts parts = sim::ScrollBarLayout(bar_);
    EXPECT_EQ(parts.thumb.bottom, kLong + 40 - kThick);
    EXPECT_EQ(sim::Snapshot(bar_).At(kThick / 2, kLong + 40 - kThick / 2), 0u) << "the bottom arrow moved along";
}

TEST_P(ScrollBarLook, MouseOnEachPartNotifiesTheParent) {
    Range(520, 260);  // the thumb from 42 to 58
    Click(5);
    Click(kLong - 5);
    Click(30);
    Click(70);
    const std::vector<Notice> expected = {
        {WM_VSCROLL, SB_LINEUP, 0},   {WM_VSCROLL, SB_ENDSCROLL, 0}, {WM_VSCROLL, SB_LINEDOWN, 0},
        {WM_VSCROLL, SB_ENDSCROLL, 0}, {WM_VSCROLL, SB_PAGEUP, 0},    {WM_VSCROLL, SB_ENDSCROLL, 0},
        {WM_VSCROLL, SB_PAGEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0},
    };
    EXPECT_EQ(notices, expected);

    // A disabled control, and a press beside the control, send nothing.
    notices.clear();
    sim::ScrollBarMouse(bar_, sim::MouseAction::Down, kThick + 3, 30);
    sim::ScrollBarMouse(bar_, sim::MouseAction::Up, kThick + 3, 30);
    EnableWindow(bar_, FALSE);
    Click(30);
    EXPECT_TRUE(notices.empty());
}

TEST_P(ScrollBarLook, ThumbDragTracksThenSetsThePositionOnRelease) {
    Range(520, 0);
    sim::ScrollBarMouse(bar_, sim::MouseAction::Down, 8, kThick + 4);  // 4 into the thumb
    sim::ScrollBarMouse(bar_, sim::MouseAction::Move, 8, kThick + 4);  // no change: nothing sent
    sim::ScrollBarMouse(bar_, sim::MouseAction::Move, 30, kThick + 4 + 26);
    EXPECT_EQ(ThumbTopInPixels(), kThick + 26) << "the thumb follows the drag";
    sim::ScrollBarMouse(bar_, sim::MouseAction::Move, 30, 500);  // far past the end, off the control
    sim::ScrollBarMouse(bar_, sim::MouseAction::Up, 30, 500);
    const std::vector<Notice> expected = {
        {WM_VSCROLL, SB_THUMBTRACK, 260},
        {WM_VSCROLL, SB_THUMBTRACK, 520},
        {WM_VSCROLL, SB_THUMBPOSITION, 520},
        {WM_VSCROLL, SB_ENDSCROLL, 0},
    };
    EXPECT_EQ(notices, expected);
    // This parent never set the position: the thumb goes back to it.
    EXPECT_EQ(sim::ScrollBar(bar_).pos, 0);
    EXPECT_EQ(ThumbTopInPixels(), kThick);
}

TEST_P(ScrollBarLook, HorizontalBarLiesAlongItsWidth) {
    HWND horz = sim::CreateScrollBar(parent_, true);
    sim::ResizeClient(horz, kLong, kThick);
    SetScrollRange(horz, SB_CTL, 0, 52, TRUE);
    SetScrollPos(horz, SB_CTL, 52, TRUE);
    const sim::ScrollBarParts parts = sim::ScrollBarLayout(horz);
    EXPECT_EQ(parts.thumb.left, kThick + kRun);
    EXPECT_EQ(parts.thumb.top, 0);
    EXPECT_EQ(parts.thumb.bottom, kThick);
    sim::ScrollBarMouse(horz, sim::MouseAction::Down, kThick + 5, 8);
    sim::ScrollBarMouse(horz, sim::MouseAction::Up, kThick + 5, 8);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0], (Notice{WM_HSCROLL, SB_PAGEUP, 0}));
}

INSTANTIATE_TEST_SUITE_P(Devices, ScrollBarLook, ::testing::Values(sim::Device::TrueColor, sim::Device::Palette256),
                         [](const auto& info) {
                             return info.param == sim::Device::TrueColor ? std::string("TrueColor")
                                                                         : std::string("Palette256");
                         });

}  // namespace
