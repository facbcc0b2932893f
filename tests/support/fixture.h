// What the engine's test suites share: synthetic images, a test fixture
// that starts every test on a fresh simulated machine, and comparisons of
// pictures that name the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/image.h"
#include "host/section.h"
#ifndef _WIN32
#include "host/view_host.h"
#include "sim/sim.h"
#endif

namespace testing_support {

// A seeded image: random indices into a palette of `colors` distinct colours
// below 24 bits (colors 0: the full 2^bits), random colours at 24 bits.
host::Image RandomImage(int width, int height, int bitsPerPixel, std::uint32_t seed, int colors = 0);
// An image whose every pixel tells where it is (x in the high 12 bits of its
// colour, y in the low 12), so that a wrong turn or offset shows in the first
// differing pixel. 24 bits.
host::Image CoordinateImage(int width, int height);

#ifndef _WIN32
// The rest stands on the simulated platform, which the Windows test
// programs do without.

// Frees every section, then starts a new simulated machine on the device
// with no bail-outs and an empty trace. Destroy view hosts before: their
// windows belong to the old machine.
void FreshMachine(sim::Device device);

// Every test starts on a new simulated machine (true colour unless the test
// says otherwise) with no sections, no bail-outs and an empty trace.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;  // fails on misuse the test did not expect

    // Drops the view and the host's sections, then fails on misuse the test
    // did not expect (a block the engine left locked shows once freed).
    void EndMachine();

    // A new machine on the given device (also clears sections).
    void UseDevice(sim::Device device);
    // A section of the image and a view host for it.
    host::ViewHost& MakeView(const host::Image& image, host::ChunkGeometry geometry = {},
                             host::Readiness readiness = host::Readiness::AllAtOnce,
                             host::ViewOptions options = {});

    bool expectMisuse_ = false;
    std::unique_ptr<host::ViewHost> view_;
};

// Compares two pictures; on a mismatch the message names the first pixel
// that differs, with both colours.
::testing::AssertionResult SameImage(const sim::Image& expected, const sim::Image& actual);

// The image as the true-colour window would show it at 1:1 with its top-left
// corner at (left, top) of a client area of the given size, background
// elsewhere (background as 0xRRGGBB, the form sim::Image::At gives). Every
// depth shows its own colours.
sim::Image ExpectedWindow(const host::Image& image, int clientWidth, int clientHeight, int left, int top,
                          std::uint32_t background);

#endif

// The image turned by k quarter turns clockwise, written pixel by pixel.
host::Image Turned(const host::Image& image, int k);

}  // namespace testing_support
