// 1-bit images: black and white ones in monochrome bitmaps, any other pair
// of colours in colour bitmaps, each shown in its colours on both devices
// and in every rotation; and a monochrome bitmap whose bits cannot be set
// counts as not made.
#include <algorithm>
#include <string>
#include <vector>

#include "display/render.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace {

namespace ts = testing_support;
using ts::ExpectedWindow;
using ts::NothingLive;
using ts::SameImage;

constexpr std::uint32_t kBackground = 0x808080;

struct TwoColours {
    const char* name;
    RGBQUAD c0, c1;  // blue, green, red
    bool monochrome;
};

const TwoColours kPairs[] = {
    {"blue and yellow", {255, 0, 0, 0}, {0, 255, 255, 0}, false},
    // Both nearer white than black: a monochrome bitmap would show them both white.
    {"light grey and pale yellow", {211, 211, 211, 0}, {192, 255, 255, 0}, false},
    {"black and white", {0, 0, 0, 0}, {255, 255, 255, 0}, true},
    {"white and black", {255, 255, 255, 0}, {0, 0, 0, 0}, true},
};

// 13 x 23 in chunks of 8 x 8: tiles 8 and 5 wide, 8 and 7 high, so that
// turned rows end inside a byte.
host::Image TwoColourImage(const TwoColours& pair) {
    host::Image image = ts::RandomImage(13, 23, 1, 61);
    image.palette = {pair.c0, pair.c1};
    return image;
}

std::string DeviceName(sim::Device d) { return d == sim::Device::Palette256 ? "palette device" : "true colour"; }

class OneBitTest : public ts::EngineTest {};

TEST_F(OneBitTest, TilesShowTheImagesColoursInEveryRotationOnBothDevices) {
    for (const TwoColours& pair : kPairs) {
        for (const sim::Device device : {sim::Device::TrueColor, sim::Device::Palette256}) {
            for (int rotation = 0; rotation < 4; ++rotation) {
                SCOPED_TRACE(std::string(pair.name) + ", " + DeviceName(device) + ", rotation " +
                             std::to_string(rotation));
                UseDevice(device);
                const host::Image image = TwoColourImage(pair);
                host::ViewHost& v = MakeView(image, {8, 8});
                v.Open();
                if (rotation != 0) {
                    EXPECT_EQ(v.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + rotation), 0);
                }
                InvalidateRect(v.Window(), nullptr, TRUE);
                v.Paint();

                const host::Image turned = ts::Turned(image, rotation);
                const sim::Image expected = device == sim::Device::Palette256
                                                ? ts::ExpectedPaletteWindow(turned, 640, 480, 0, 0, kBackground)
                                                : ExpectedWindow(turned, 640, 480, 0, 0, kBackground);
                EXPECT_TRUE(SameImage(expected, sim::Snapshot(v.Window())));
                // Black and white keep the monochrome bitmaps; other colours never make one.
                EXPECT_EQ(sim::TraceNamed("CreateBitmap").empty(), !pair.monochrome);
                EXPECT_EQ(sim::TraceNamed("CreateDIBitmap").empty(), pair.monochrome);
                // The half turn happens in memory: no bitmap is mirrored onto itself.
                for (const sim::Call& blit : sim::TraceNamed("StretchBlt"))
                    EXPECT_TRUE(blit.args[3] > 0 && blit.args[4] > 0) << blit.ToString();
                EXPECT_TRUE(host::BailOuts().empty());
                v.Close();
                EXPECT_TRUE(NothingLive(sim::Caller::Engine));
                sim::ClearTrace();
            }
        }
    }
}

// Rendering draws the chunks straight from the host with their own colours,
// whatever device the view window has.
TEST_F(OneBitTest, RenderShowsTheImagesColours) {
    for (const sim::Device device : {sim::Device::TrueColor, sim::Device::Palette256}) {
        SCOPED_TRACE(DeviceName(device));
        UseDevice(device);
        const host::Image image = TwoColourImage(kPairs[1]);
        host::ViewHost& v = MakeView(image, {8, 8});
        HDC out = sim::CreateOutputDC(image.width, image.height);
        ts::RenderBand(v, out, RECT{0, 0, image.width, image.height}, true);
        EXPECT_TRUE(SameImage(ExpectedWindow(image, image.width, image.height, 0, 0, 0), sim::Snapshot(out)));
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
        sim::DeleteOutputDC(out);
    }
}

// A failed SetDIBits is a bitmap that could not be made: the bitmap is
// deleted, and ingestion's budget and painting's bail-out rules follow.
TEST_F(OneBitTest, MonochromeBitmapWhoseBitsCannotBeSetIsNotKept) {
    struct Case {
        const char* name;
        int nth;
        bool persistent;
        const char* afterOpen;  // which of the three tiles hold bitmaps
        std::vector<LONG> openBailOuts;
        std::vector<LONG> paintBailOuts;
    };
    const Case cases[] = {
        // The first tile of the ingestion: a bail-out, and the others still come.
        {"first tile", 1, false, "011", {1}, {}},
        // A later tile: the budget closes, no bail-out; painting realizes the rest.
        {"second tile", 2, false, "100", {}, {}},
        // Never: a bail-out for every tile of the ingestion and of the paint.
        {"every tile", 1, true, "000", {1, 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseDevice(sim::Device::TrueColor);
        const host::Image image = TwoColourImage(kPairs[2]);
        host::ViewHost& v = MakeView(image, {8, 0});
        sim::FailNth(sim::Fn::SetDIBits, c.nth, c.persistent);
        v.Open();
        EXPECT_TRUE(sim::FaultFired());
        EXPECT_EQ(ts::BitmapMask(v.View()), c.afterOpen);
        EXPECT_EQ(sim::LiveObjects(sim::Kind::Bitmap, sim::Caller::Engine).count,
                  std::count(c.afterOpen, c.afterOpen + 3, '1'))
            << "the bitmap whose bits were not set is deleted";
        EXPECT_EQ(host::BailOuts(), c.openBailOuts);

        host::ClearBailOuts();
        InvalidateRect(v.Window(), nullptr, TRUE);
        v.Paint();
        EXPECT_EQ(host::BailOuts(), c.paintBailOuts);
        if (!c.persistent) {
            EXPECT_TRUE(SameImage(ExpectedWindow(image, 640, 480, 0, 0, kBackground), sim::Snapshot(v.Window())));
        }
        sim::ClearFaults();
        v.Close();
        EXPECT_TRUE(NothingLive(sim::Caller::Engine));
        host::ClearBailOuts();
    }
}

}  // namespace
