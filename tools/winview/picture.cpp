/*
 * Carries pixels from GDI into a plain RGB buffer and from there to disk. Drawing goes through a
 * DibCanvas's DC into memory the canvas can read directly, and Read copies that out as a Picture;
 * CaptureClient uses the same route for a window. Red and blue are swapped on reading and swapped
 * back for a BMP, since both bitmap layouts store blue first.
 */
#include "tools/winview/picture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "host/image.h"
#include "tools/view/failure.h"
#include "tools/view/png_write.h"

namespace winview {
namespace {

// DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) / 4 *
// 4 gives 16.
std::size_t DibStride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

bool EndsWithBmp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".bmp";
}

}  // namespace

DibCanvas::DibCanvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;  // top-down: rows in picture order
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = dc_ ? CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap_) {
        // The destructor does not run when a constructor throws, so the DC is released here.
        if (dc_) DeleteDC(dc_);
        view::Failed("no bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels to draw into");
    }
    bits_ = static_cast<std::uint8_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

DibCanvas::~DibCanvas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

Picture DibCanvas::Read() const {
    // GDI may batch drawing calls; they must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    Picture p{width_, height_, {}};
    p.rgb.resize(static_cast<std::size_t>(width_) * height_ * 3);
    const std::size_t stride = DibStride(width_);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = bits_ + y * stride;
        // The output rows are packed without padding, so at width 5 this advances 15 bytes a row
        // where the DIB advances 16.
        std::uint8_t* out = p.rgb.data() + static_cast<std::size_t>(y) * width_ * 3;
        for (int x = 0; x < width_; ++x) {  // blue, green, red in the DIB
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return p;
}

Picture CaptureClient(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    DibCanvas canvas(rc.right, rc.bottom, RGB(0, 0, 0));
    HDC window = GetDC(hwnd);
    const BOOL ok = BitBlt(canvas.Dc(), 0, 0, rc.right, rc.bottom, window, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, window);
    if (!ok) view::Failed("cannot read the view window's pixels");
    return canvas.Read();
}

void WritePicture(const std::string& path, const Picture& picture) {
    if (!EndsWithBmp(path)) {
        view::WriteRgbPng(path, picture.width, picture.height, picture.rgb.data(), picture.rgb.size());
        return;
    }
    host::Image image;
    image.width = picture.width;
    image.height = picture.height;
    image.bitsPerPixel = 24;
    // The resize zeroes the buffer, so any padding after a row's pixels is written as zeros.
    image.bits.resize(static_cast<std::size_t>(image.Stride()) * image.height);
    for (int y = 0; y < picture.height; ++y) {  // bottom row first
        // With a height of 3, picture row 0 lands in stored row 2.
        std::uint8_t* row = image.bits.data() + static_cast<std::size_t>(picture.height - 1 - y) * image.Stride();
        const std::uint8_t* in = picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x) {
            row[3 * x] = in[3 * x + 2];
            row[3 * x + 1] = in[3 * x + 1];
            row[3 * x + 2] = in[3 * x];
        }
    }
    const std::vector<std::uint8_t> bytes = host::EncodeBmp(image);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes out buffered bytes, so a failed open, write or flush all show in this one
    // test.
    if (!file.flush()) view::Failed(path + ": cannot write the BMP");
}

}  // namespace winview
