#pragma once

// Per-frame timing for frame benchmarks: each iteration's body is timed on its own, and the
// slowest frame is reported (`worst_ms`), the median (`median_ms`), the median as a multiple
// of one full-frame copy measured beside it (`memcpy_x`, see fullFrameCopyMs), and on request
// the 99th percentile (`p99_ms`). A body that returns a bool marks the frames it returns true
// for (the first frame of each step, say): their median is reported under the name the
// options give. `setUp`, when given, runs before each frame outside the frame's time (pause
// the benchmark's timing in it for work that is not a frame's).
// The two clock reads per frame (some tens of nanoseconds) are part of the figures.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace bench {

enum class Percentile { none, p99 };

struct FrameReport {
    bool p99 = false;
    // The counter for the median of the marked frames.
    std::string marked = "marked_ms";
};

namespace detail {
inline double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}
} // namespace detail

// The bytes of one frame of a phone's screen: 1170 × 2532 pixels of four bytes.
inline constexpr std::size_t kFullFrameBytes = std::size_t{1170} * 2532 * 4;

// Copies one full frame from one warm buffer to another (the pages are touched before).
class FullFrameCopy {
public:
    FullFrameCopy() : _from(new char[kFullFrameBytes]), _to(new char[kFullFrameBytes]) {
        std::memset(_from.get(), 0x5A, kFullFrameBytes);
        std::memset(_to.get(), 0, kFullFrameBytes);
    }
    void operator()() {
        std::memcpy(_to.get(), _from.get(), kFullFrameBytes);
        benchmark::DoNotOptimize(_to.get());
        benchmark::ClobberMemory();
    }

private:
    std::unique_ptr<char[]> _from, _to;
};

// The median time of one full-frame copy, in ms, measured now: the unit that frame figures
// taken on a busy machine are compared in (memory bandwidth is what a frame's copies cost, and
// what other work on the machine takes away). Measured afresh for each report, so that it
// sees the load the frames saw.
inline double fullFrameCopyMs() {
    using Clock = std::chrono::steady_clock;
    static FullFrameCopy copy;
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        const auto start = Clock::now();
        copy();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return detail::medianOf(std::move(times));
}

// Reports a frame benchmark's median, as it is (`median_ms`) and in full-frame copies
// (`memcpy_x`).
inline void reportMedian(benchmark::State& state, double medianMs) {
    state.counters["median_ms"] = medianMs;
    const double copyMs = fullFrameCopyMs();
    state.counters["memcpy_x"] = copyMs > 0 ? medianMs / copyMs : 0;
}

template <class SetUp, class Body>
void timeFrames(benchmark::State& state, SetUp&& setUp, Body&& body, const FrameReport& report) {
    using Clock = std::chrono::steady_clock;
    constexpr bool marks = std::is_same_v<std::invoke_result_t<Body&>, bool>;
    double worst = 0;
    std::vector<double> all, marked;
    all.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        setUp();
        const auto start = Clock::now();
        bool mark = false;
        if constexpr (marks)
            mark = body();
        else
            body();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        all.push_back(ms);
        if (mark) marked.push_back(ms);
    }
    state.counters["worst_ms"] = worst;
    if (marks) state.counters[report.marked] = detail::medianOf(marked);
    reportMedian(state, detail::medianOf(all));
    if (!report.p99 || all.empty()) return;
    std::sort(all.begin(), all.end());
    state.counters["p99_ms"] = all[all.size() * 99 / 100];
}

template <class Body> void timeFrames(benchmark::State& state, Body&& body, const FrameReport& report) {
    timeFrames(state, [] {}, std::forward<Body>(body), report);
}

template <class Body>
void timeFrames(benchmark::State& state, Body&& body, Percentile percentile = Percentile::none) {
    timeFrames(state, [] {}, std::forward<Body>(body), FrameReport{.p99 = percentile == Percentile::p99});
}

} // namespace bench
