// Frame times: the median, the 99th percentile and the longest frame from the histogram,
// the frames a 60 Hz display misses, nothing allocated per frame; and a run reports them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_times.h"
#include "platform/json/json_nlohmann.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"
#include "wobble_process.h"

namespace {

using wobble::FrameTimes;

// Each case lists runs of equal frames, and the expected values follow from their sorted order. In
// the steady case 98 frames of 1 ms, one of 20 and one of 150 make 100, so the 99th in order is 20
// ms, the longest is 150, and two count as slow.
TEST(FrameTimes, PercentilesMaxAndSlowFramesFromTheFramesSeen) {
    const struct {
        const char* what;
        std::vector<std::pair<int, double>> frames;  // count, milliseconds
        double p50, p99, max;
        std::uint64_t over16ms;
    } cases[] = {
        {"none", {}, 0, 0, 0, 0},
        {"one", {{1, 4.0}}, 4.0, 4.0, 4.0, 0},
        {"steady with two slow ones", {{98, 1.0}, {1, 20.0}, {1, 150.0}}, 1.0, 20.0, 150.0, 2},
        {"just under and over a refresh", {{50, 16.6}, {50, 16.8}}, 16.6, 16.8, 16.8, 50},
        {"long frames in coarser steps", {{10, 250.0}, {10, 400.0}}, 250.0, 400.0, 400.0, 20},
        {"longer than the histogram", {{10, 1.0}, {10, 5000.0}}, 1.0, 5000.0, 5000.0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameTimes times;
        std::uint64_t count = 0;
        for (const auto& [n, ms] : c.frames)
            for (int i = 0; i < n; ++i, ++count) times.add(ms / 1000.0);
        // The percentiles may be off by one histogram step, 0.02 ms below 100 ms and 1 ms from
        // there up.
        const FrameTimes::Summary s = times.summary();
        EXPECT_EQ(s.frames, count);
        // Within the step of the histogram at that time.
        const auto step = [](double ms) { return ms < 100 ? 0.02 : 1.0; };
        EXPECT_NEAR(s.p50Ms, c.p50, step(c.p50));
        EXPECT_NEAR(s.p99Ms, c.p99, step(c.p99));
        // The longest frame gets no such allowance: a value rounded to a histogram step would fail
        // here.
        EXPECT_NEAR(s.maxMs, c.max, 1e-9);
        EXPECT_EQ(s.over16ms, c.over16ms);
    }
}

TEST(FrameTimes, NotingAFrameAllocatesNothing) {
    FrameTimes times;
    // Counting starts once the object exists and stops before summary(), so only add() is held to
    // zero allocations.
    testsupport::startCountingAllocations();
    // The durations cycle through 0 to 39 ms, so zero-length and slow frames are both covered.
    for (int i = 0; i < 10000; ++i) times.add(0.001 * (i % 40));
    EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
    EXPECT_EQ(times.summary().frames, 10000u);
}

TEST(FrameTimes, ARunReportsThemAndSaysThemOnceAtExit) {
    testsupport::TempDir dir;
    const std::string report = dir.file("r.json");
    apptest::ProcessResult run =
        apptest::runWobble({"--headless", "--gallery", "--report", report, "--data-dir", dir.file("d")}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json written = nlohmann::json::parse(apptest::readText(report));
    const nlohmann::json& times = written.at("frameTimes");
    for (const char* field : {"p50", "p99", "max"}) {
        ASSERT_TRUE(times.at(field).is_number()) << field;
        EXPECT_GE(times.at(field).get<double>(), 0) << field;
    }
    EXPECT_LE(times["p50"].get<double>(), times["p99"].get<double>());
    EXPECT_LE(times["p99"].get<double>(), times["max"].get<double>());
    EXPECT_TRUE(times.at("over16ms").is_number_unsigned());
    // Both counts must agree, so a frame left out of the times or noted twice shows up here.
    EXPECT_EQ(times.at("frames"), written.at("frames"));
    const std::string line = "frame times: p50 ";
    const auto at = run.err.find(line);
    EXPECT_NE(at, std::string::npos) << run.err;
    // If the line is missing, at is npos and at + 1 wraps to 0; this search then finds nothing and
    // passes, leaving the check above to fail.
    EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "one line: " << run.err;
}

}  // namespace
