#pragma once
// A short vibration for the moments that deserve one (a right answer, a solved level),
// where the device has a vibration motor: a phone, a phone's browser. A desktop has none;
// the pulses asked for are still counted for the run report ("haptics").
#include <memory>

namespace platform {

class Engine;

// The device's vibration motor. One implementation per host (haptics_desktop.cpp).
class HapticsOutput {
public:
    virtual ~HapticsOutput() = default;
    virtual bool available() const = 0;
    virtual void vibrate(int milliseconds) = 0;
};

// This host's motor.
std::unique_ptr<HapticsOutput> openHapticsOutput();

class Haptics {
public:
    static constexpr int kTapMilliseconds = 25;
    static constexpr int kCelebrationMilliseconds = 60;

    Haptics(Engine& engine, std::unique_ptr<HapticsOutput> output);

    // A vibration, unless turned off or the application is paused.
    void pulse(int milliseconds);
    bool available() const { return output_ && output_->available(); }
    void setOn(bool on);
    bool on() const { return on_; }
    int pulses() const { return pulses_; }

private:
    void report();

    Engine& engine_;
    std::unique_ptr<HapticsOutput> output_;
    bool on_ = true;
    int pulses_ = 0;
};

// The engine's haptics, this host's motor behind them; installed on first use.
Haptics& haptics(Engine& engine);

// The report's "haptics" fields, as they stand before anything happened.
void registerHapticsReportSection();

}  // namespace platform
