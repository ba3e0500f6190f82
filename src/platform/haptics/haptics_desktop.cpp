// A desktop computer has no vibration motor.
#include "platform/haptics/haptics.h"

namespace platform {
namespace {

class NoMotor final : public HapticsOutput {
public:
    bool available() const override { return false; }
    void vibrate(int) override {}
};

}  // namespace

std::unique_ptr<HapticsOutput> openHapticsOutput() { return std::make_unique<NoMotor>(); }

}  // namespace platform
