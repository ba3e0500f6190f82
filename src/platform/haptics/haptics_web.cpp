// A phone's browser vibrates through navigator.vibrate; a desktop browser has no motor and
// most leave the call out, so the settings offer haptics only where it exists.
#include <emscripten/emscripten.h>

#include "platform/haptics/haptics.h"

namespace platform {
namespace {

class BrowserMotor final : public HapticsOutput {
public:
    bool available() const override {
        return EM_ASM_INT({ return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' &&
                                    ('ontouchstart' in window || navigator.maxTouchPoints > 0)) ? 1 : 0; }) != 0;
    }
    void vibrate(int milliseconds) override {
        EM_ASM({ try { navigator.vibrate($0); } catch (e) {} }, milliseconds);
    }
};

}  // namespace

std::unique_ptr<HapticsOutput> openHapticsOutput() { return std::make_unique<BrowserMotor>(); }

}  // namespace platform
