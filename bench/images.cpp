/*
 * Builds a repeatable image: one generator with a fixed seed supplies the palette first, at 8
 * bits, and then the pixel bytes.
 */
#include "bench/images.h"

#include <cstring>
#include <random>

namespace bench {

host::Image RandomImage(int width, int height, int bitsPerPixel)
{
    host::Image image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bitsPerPixel;
    std::mt19937 random(1);
    if (bitsPerPixel == 8)
        for (int c = 0; c < 256; ++c)
            image.palette.push_back(RGBQUAD{static_cast<BYTE>(random()), static_cast<BYTE>(random()),
                                            static_cast<BYTE>(random()), 0});
    image.bits.resize(static_cast<std::size_t>(image.Stride()) * height);
    // Runs only while four whole bytes remain, so the copy never passes the end and empty bits get
    // none.
    for (std::size_t k = 0; k + 4 <= image.bits.size(); k += 4) {
        const std::uint32_t r = random();
        std::memcpy(&image.bits[k], &r, 4);
    }
    return image;
}

}  // namespace bench
