// A pack's level template: parsed, then built whole off-scene with the game's own
// component types, as the pack loader checks it.
#include "platform/core/engine.h"
#include "platform/core/template.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::scratchFolder();  // silences the log
    static platform::Engine engine;
    auto level = platform::parseTemplate("Wobble0.unity3d:fuzz", std::string(fuzzing::text(data, size)));
    if (level) (void)engine.buildOffScene(**level);
    return 0;
}
