// MD5 throughput over a 64 MiB buffer; the MB/s figure is the bytes_per_second counter.
#include "MD5Generator.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_MD5Of64MiB(benchmark::State& state) {
    std::string buffer(64u << 20, '\0');
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = char(i * 2654435761u >> 24);
    MD5Generator& generator = *MD5Generator::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(generator.digestString(buffer));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_MD5Of64MiB)->Unit(benchmark::kMillisecond);
