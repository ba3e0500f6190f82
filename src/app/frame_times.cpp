/*
 * Counts frame times in a histogram and reads the percentiles back from the counts, so memory
 * stays fixed however long the run. add files a time under the bin binOf gives and keeps the
 * longest one exactly; percentileMs turns a bin back into a time with middleOf, and summary feeds
 * both the report object and the console line.
 */
#include "app/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/run_report.h"
#include "platform/json/json_value.h"

namespace wobble {
namespace {

// Two decimals are finer than any frame time means.
double rounded(double ms) { return std::round(ms * 100.0) / 100.0; }

}  // namespace

// Bins 0 to 4999 are fine, 5000 to 6899 coarse, and 6900 takes the rest: 16.67 ms goes to bin 833,
// 150.5 ms to 5050. The min keeps a quotient that rounds up within its range.
std::size_t FrameTimes::binOf(double ms) {
    if (ms < kFineEndMs) return std::min(kFineBins - 1, static_cast<std::size_t>(ms / kFineMs));
    if (ms < kCoarseEndMs) return std::min(kBins - 1, kFineBins + static_cast<std::size_t>((ms - kFineEndMs) / kCoarseMs));
    return kBins;
}

double FrameTimes::middleOf(std::size_t bin) {
    if (bin < kFineBins) return (static_cast<double>(bin) + 0.5) * kFineMs;
    return kFineEndMs + (static_cast<double>(bin - kFineBins) + 0.5) * kCoarseMs;
}

void FrameTimes::add(double seconds) {
    // A negative time counts as 0, since binOf converts to an unsigned index.
    const double ms = std::max(0.0, seconds * 1000.0);
    ++bins_[binOf(ms)];
    ++frames_;
    if (ms > kSlowFrameMs) ++over16ms_;
    maxMs_ = std::max(maxMs_, ms);
}

double FrameTimes::percentileMs(double fraction) const {
    if (frames_ == 0) return 0;
    // Nearest rank: the smallest time at least `fraction` of the frames took no longer than.
    const auto rank = static_cast<std::uint64_t>(std::max(1.0, std::ceil(fraction * static_cast<double>(frames_))));
    // With 150 frames and a fraction of 0.99 the rank is 149, the second longest time.
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBins; ++i) {
        seen += bins_[i];
        // The middle of the bin, never past the longest frame seen.
        if (seen >= rank) return std::min(maxMs_, middleOf(i));
    }
    // Reached when the rank falls in the last bin, which has no middle.
    return maxMs_;
}

FrameTimes::Summary FrameTimes::summary() const {
    Summary s;
    s.frames = frames_;
    s.p50Ms = percentileMs(0.50);
    s.p99Ms = percentileMs(0.99);
    s.maxMs = maxMs_;
    s.over16ms = over16ms_;
    return s;
}

platform::Json FrameTimes::toJson() const {
    const Summary s = summary();
    platform::Json json = platform::Json::object();
    json.set("p50", rounded(s.p50Ms));
    json.set("p99", rounded(s.p99Ms));
    json.set("max", rounded(s.maxMs));
    json.set("over16ms", s.over16ms);
    json.set("frames", s.frames);
    return json;
}

std::string FrameTimes::line() const {
    const Summary s = summary();
    char text[160];
    std::snprintf(text, sizeof text, "frame times: p50 %.2f ms, p99 %.2f ms, max %.2f ms, %llu of %llu frames over %.1f ms",
                  s.p50Ms, s.p99Ms, s.maxMs, static_cast<unsigned long long>(s.over16ms),
                  static_cast<unsigned long long>(s.frames), kSlowFrameMs);
    return text;
}

void FrameTimes::registerReportSection() {
    platform::RunReport::registerSection("frameTimes",
                                         [](platform::RunReport& report) { report.set("frameTimes", FrameTimes().toJson()); });
}

}  // namespace wobble
