#include "bench/cold.h"

#include <cstdint>
#include <vector>

namespace bench {

void FlushCaches()
{
    static std::vector<std::uint64_t> buffer(std::size_t{64} << 20 >> 3, 1);
    std::uint64_t sum = 0;
    // One read per cache line is enough to claim it.
    for (std::size_t i = 0; i < buffer.size(); i += 8)
        sum += buffer[i];
    benchmark::DoNotOptimize(sum);
}

}  // namespace bench
