/*
 * Computes medians and times the first touch of anonymous memory pages.
 */
#include "bench/common/stats.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include <sys/mman.h>

namespace bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Odd n takes the middle value; for 1,2,3,4 the result is (2+3)/2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double microsecondsPerFault()
{
    using Clock = std::chrono::steady_clock;
    // 32 MiB in 4096-byte pages is 8192 touches per round.
    constexpr size_t size = 32u << 20;
    constexpr size_t pages = size / 4096;
    std::vector<double> costs;
    for (int i = 0; i < 5; ++i) {
        void *memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return 0;
        const auto start = Clock::now();
        for (size_t offset = 0; offset < size; offset += 4096)
            static_cast<volatile char *>(memory)[offset] = 1;
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(pages));
        ::munmap(memory, size);
    }
    return median(costs);
}

} // namespace bench
