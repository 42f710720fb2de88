#pragma once

// The number of allocations the program has made so far, for benchmarks that
// report allocations per frame. A program that uses it links the
// BenchAllocationCount library, which replaces the global operator new (once
// per program).
namespace benchalloc {
long count();
}
