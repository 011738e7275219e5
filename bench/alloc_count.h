// Heap allocations made by the benchmark program so far (every operator new).
#pragma once

#include <atomic>

namespace bench {
extern std::atomic<long> allocations;
}
