#include "bench/block.h"

#include <cstring>
#include <new>
#include <random>

namespace bench {

namespace {
constexpr std::align_val_t kLine{64};
constexpr std::size_t kPast = 16;  // bytes past the line
}

Buffer::Buffer(std::size_t size)
    : data_(static_cast<std::uint8_t*>(::operator new(size + kPast, kLine)) + kPast), size_(size)
{
    // Touched once, so that no timed run pays for the first use of a page.
    std::memset(data_.get(), 0, size);
}

void Buffer::Free::operator()(std::uint8_t* p) const
{
    ::operator delete(p - kPast, kLine);
}

Buffer RandomBuffer(std::size_t size, std::uint32_t seed)
{
    Buffer buffer(size);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < size; ++i)
        buffer.data()[i] = static_cast<std::uint8_t>(random());
    return buffer;
}

}  // namespace bench
