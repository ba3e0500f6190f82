#pragma once
// How long the game spends on each frame, from the frame's start until it is presented
// (its own work, not the display's refresh interval): the median, the 99th percentile,
// the longest, and how many took longer than a 60 Hz display gives a frame. Kept in a
// fixed histogram, so noting a frame allocates nothing.
#include <array>
#include <cstdint>
#include <string>

namespace platform {
class Json;
class RunReport;
}  // namespace platform

namespace wobble {

class FrameTimes {
public:
    // A frame longer than this misses a refresh of a 60 Hz display.
    static constexpr double kSlowFrameMs = 1000.0 / 60.0;

    void add(double seconds);

    struct Summary {
        std::uint64_t frames = 0;
        double p50Ms = 0;
        double p99Ms = 0;
        double maxMs = 0;
        std::uint64_t over16ms = 0;
    };
    Summary summary() const;

    // The report's "frameTimes" object: p50, p99, max (ms), over16ms and frames.
    platform::Json toJson() const;
    // One line for the console at the end of a run.
    std::string line() const;

    // Registers the report's "frameTimes" section (zeros until a run fills it in).
    static void registerReportSection();

private:
    // 0.02 ms steps up to 100 ms, then 1 ms steps up to 2 s; the last bin holds every
    // longer frame.
    static constexpr double kFineMs = 0.02, kFineEndMs = 100;
    static constexpr double kCoarseMs = 1, kCoarseEndMs = 2000;
    static constexpr std::size_t kFineBins = 5000, kCoarseBins = 1900;
    static constexpr std::size_t kBins = kFineBins + kCoarseBins;
    static std::size_t binOf(double ms);
    static double middleOf(std::size_t bin);
    double percentileMs(double fraction) const;

    std::array<std::uint32_t, kBins + 1> bins_{};
    std::uint64_t frames_ = 0;
    std::uint64_t over16ms_ = 0;
    double maxMs_ = 0;
};

}  // namespace wobble
