// A pack's level template, through what the pack loader does with it: the size limit,
// the parse, the budget and parts rule, and the off-scene build of a level that passes.
#include <cstdlib>

#include "game/pack_levels.h"
#include "platform/core/engine.h"
#include "platform/core/template.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::scratchFolder();  // silences the log
    static platform::Engine engine;
    if (size > wobble::packLevelBudget().maxTextBytes) return 0;
    auto level = platform::parseTemplate("Wobble0.unity3d:fuzz", std::string(fuzzing::text(data, size)));
    if (!level) return 0;
    const std::string problem = wobble::packLevelProblem(engine, **level, 10);
    // A level left out always says why, naming where it came from.
    if (!problem.empty() && problem.rfind("Wobble0.unity3d:fuzz", 0) != 0) std::abort();
    // One that passed builds again, as play will build it.
    if (problem.empty() && !engine.buildOffScene(**level)) std::abort();
    return 0;
}
