// A cached pack file: opening it as a bundle and loading every template it lists.
#include <cstdlib>

#include "platform/storage/bundle.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInput("Wobble0.unity3d", data, size);
    std::string error;
    // Small limits keep each run quick; the checks are the same at any size.
    std::unique_ptr<platform::Bundle> bundle =
        platform::Bundle::open(path, error, {.maxEntries = 64, .maxEntrySize = 1 << 20, .maxTotalSize = 4 << 20});
    if (!bundle) return 0;
    for (const std::string& name : bundle->assetNames()) {
        platform::TemplatePtr level = bundle->loadTemplate(name, error);
        if (level && level->source.empty()) std::abort();
    }
    bundle->release();
    return 0;
}
