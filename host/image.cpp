// The host's image value and the choice of reader by file signature.
#include "host/image.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace host {

std::uint32_t Image::PixelAt(int x, int y) const {
    const std::uint8_t* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * Stride();
    switch (bitsPerPixel) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8: return row[x];
    default: {
        const std::uint8_t* p = row + 3 * x;  // blue, green, red
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    }
}

std::uint32_t Image::ColorAt(int x, int y) const {
    std::uint32_t v = PixelAt(x, y);
    if (bitsPerPixel == 24) return v;
    // An index past the colour table shows black rather than reading past it.
    if (v >= palette.size()) return 0;
    const RGBQUAD& q = palette[v];
    return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

ReadResult ReadImage(std::span<const std::uint8_t> data, std::uint32_t background) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return ReadBmp(data);
    if (data.size() >= sizeof kPng && std::memcmp(data.data(), kPng, sizeof kPng) == 0)
        return ReadPng(data, background);
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ReadJpeg(data);
    ReadResult r;
    r.error = "not a BMP, PNG or JPEG file";
    return r;
}

ReadResult ReadImageFile(const std::string& path, std::uint32_t background) {
    ReadResult r;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        r.error = "cannot read " + path + ": it is a directory";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "cannot open " + path;
        return r;
    }
    std::vector<std::uint8_t> data;
    try {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        // The stream library reports a failed read (a device, a vanished file) by throwing.
        in.setstate(std::ios::badbit);
    }
    if (in.bad()) {
        r.error = "cannot read " + path;
        return r;
    }
    return ReadImage(data, background);
}

}  // namespace host
