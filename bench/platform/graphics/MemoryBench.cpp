// The memory reference of the frame benchmarks: one full frame of a phone's screen copied from
// one warm buffer to another. Frame benchmarks report their medians in these units too
// (`memcpy_x`, measured beside them), so figures taken while other work runs still compare.

#include "bench/FrameTiming.h"

namespace {

void BM_FullFrameCopy(benchmark::State& state) {
    bench::FullFrameCopy copy;
    bench::timeFrames(state, copy);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench::kFullFrameBytes));
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMillisecond);

} // namespace
