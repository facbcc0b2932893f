// Writes a picture as an 8-bit RGB PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {
struct Image;
}

namespace view {

// rgb holds width x height pixels, three bytes each, top row first. Throws a
// Failed Failure naming the file and libpng's reason.
void WriteRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb, std::size_t size);
void WritePng(const std::string& path, const sim::Image& picture);

}  // namespace view
