// Buffers for the kernel benchmarks: 16-byte aligned, as the engine's own
// blocks are (GlobalAlloc), and, like the C heap's large blocks, 16 bytes
// past a cache line, so that the copy and the kernels meet the alignment
// the engine gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bench {

class Buffer {
public:
    explicit Buffer(std::size_t size);
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> data_;
    std::size_t size_;
};

// Every byte from a seeded generator.
Buffer RandomBuffer(std::size_t size, std::uint32_t seed);

}  // namespace bench
