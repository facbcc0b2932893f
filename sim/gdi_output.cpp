// Output DCs (the printer-like devices that hosts lend the engine) and the
// pictures tests take of surfaces.
#include <memory>

#include "sim/gdi_objects.h"

namespace sim {

// Pixels lie row by row, three bytes each in the order red, green, blue. With width 4, the pixel
// at x 1, y 2 starts at byte (2 * 4 + 1) * 3 = 27. Coordinates are not checked here, so the caller
// keeps them within width and height.
std::uint32_t Image::At(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

// Index8 pixels are resolved to colours during the call, so a later palette realization does not
// alter an Image already taken.
Image gdi::ImageOf(const Surface& s) {
    Image image;
    image.width = s.width;
    image.height = s.height;
    image.rgb.resize(s.px.size() * 3);
    for (std::size_t i = 0; i < s.px.size(); ++i) {
        std::uint32_t c = RgbOfPixel(s.format, s.px[i]);
        image.rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
        image.rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        image.rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
    }
    return image;
}

HDC CreateOutputDC(int width, int height) {
    // The sign tests come first, so CheckedBytes only sees positive sizes, and the limit applies
    // before the surface is allocated.
    if (width <= 0 || height <= 0 || gdi::CheckedBytes(std::int64_t{width} * 4, height) < 0) {
        RecordMisuse("CreateOutputDC: unusable size");
        return nullptr;
    }
    auto dc = std::make_unique<gdi::OutputDc>();
    gdi::SetUpForOutput(*dc, width, height);
    dc->surface.format = PixelFormat::Rgb;
    dc->surface.Resize(width, height, 0xFFFFFF);
    return HDC(Register(std::move(dc)));
}

void DeleteOutputDC(HDC hdc) {
    // Asking for the exact kind keeps window and memory DCs from being unregistered through this
    // call.
    if (!FindAs<gdi::OutputDc>(hdc.value, Kind::OutputDc)) {
        RecordBadHandle("DeleteOutputDC", hdc.value);
        return;
    }
    Unregister(hdc.value);
}

Image Snapshot(HDC outputDc) {
    auto* dc = FindAs<gdi::OutputDc>(outputDc.value, Kind::OutputDc);
    if (!dc) {
        RecordBadHandle("Snapshot", outputDc.value);
        return Image{};
    }
    return gdi::ImageOf(dc->surface);
}

// The stock bitmap is accepted too; a bad handle is recorded by FindBitmap and gives an empty
// Image.
Image SnapshotBitmap(HBITMAP bitmap) {
    gdi::Bitmap* b = gdi::FindBitmap("SnapshotBitmap", bitmap.value);
    return b ? gdi::ImageOf(b->surface) : Image{};
}

}  // namespace sim
