/*
 * Counts and plays vibration pulses for one engine and writes availability, switch and count to
 * its run report after each change. The Haptics object is an engine service that haptics() creates
 * on first use.
 */
#include "platform/haptics/haptics.h"

#include "platform/app/run_report.h"
#include "platform/core/engine.h"

namespace platform {

Haptics::Haptics(Engine& engine, std::unique_ptr<HapticsOutput> output) : engine_(engine), output_(std::move(output)) {
    report();
}

void Haptics::pulse(int milliseconds) {
    // A pulse refused here leaves the count as it is, while one that only lacks a motor still
    // counts.
    if (!on_ || engine_.applicationPaused() || milliseconds <= 0) return;
    ++pulses_;
    if (available()) output_->vibrate(milliseconds);
    report();
}

void Haptics::setOn(bool on) {
    on_ = on;
    report();
}

void Haptics::report() {
    RunReport& run = runReport(engine_);
    run.setIn({"haptics", "available"}, available());
    run.setIn({"haptics", "on"}, on_);
    run.setIn({"haptics", "pulses"}, pulses_);
}

Haptics& haptics(Engine& engine) {
    if (Haptics* installed = engine.service<Haptics>()) return *installed;
    auto fresh = std::make_shared<Haptics>(engine, openHapticsOutput());
    engine.setService(fresh);
    return *fresh;
}

void registerHapticsReportSection() {
    // Gives the section its values even in a run that never calls haptics().
    RunReport::registerSection("haptics", [](RunReport& report) {
        report.setIn({"haptics", "available"}, false);
        report.setIn({"haptics", "on"}, true);
        report.setIn({"haptics", "pulses"}, 0);
    });
}

}  // namespace platform
