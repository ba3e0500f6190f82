// A cached pack file: opening it as a bundle and loading every template it lists.
#include <cstdlib>

#include "platform/storage/bundle.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInput("Wobble0.unity3d", data, size);
    // Small limits keep each run quick; the checks are the same at any size.
    auto opened = platform::Bundle::open(path, {.maxEntries = 64, .maxEntrySize = 1 << 20, .maxTotalSize = 4 << 20});
    if (!opened) {
        if (opened.error().message.empty()) std::abort();
        return 0;
    }
    platform::Bundle& bundle = **opened;
    for (const std::string& name : bundle.assetNames()) {
        auto level = bundle.loadTemplate(name);
        if (level && (!*level || (*level)->source.empty())) std::abort();
    }
    bundle.release();
    return 0;
}
