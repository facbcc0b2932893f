// Pictures as winview writes them: 8-bit RGB, top row first, taken from a
// window's client area through its DC or from the DIB section a render drew
// into, and written as PNG or BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace winview {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3
};

// A 24-bit top-down DIB section and the memory DC it is selected into;
// everything is freed with it.
class DibCanvas {
public:
    // Throws a Failed Failure when the bitmap cannot be had.
    DibCanvas(int width, int height, COLORREF fill);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC Dc() const { return dc_; }
    Picture Read() const;

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint8_t* bits_ = nullptr;
};

// The client area of a window as its DC shows it (GetDC, BitBlt).
Picture CaptureClient(HWND hwnd);

// By the file's ending: .bmp writes a 24-bit BMP, anything else a PNG.
// Throws a Failed Failure naming the file.
void WritePicture(const std::string& path, const Picture& picture);

}  // namespace winview
