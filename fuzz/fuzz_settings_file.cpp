// A hand-edited settings file: it merges or is refused whole with a short message, and
// what the game may log of it never holds the secret.
#include <cstdlib>

#include "platform/app/settings_store.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInput("settings.json", data, size);
    platform::Settings settings;
    if (platform::Result<void> merged = settings.mergeFile(path); !merged) {
        if (merged.error().message.size() > 512) std::abort();
        return 0;
    }
    if (settings.describe()[platform::Settings::kSecretKey] != (settings.appSecret().empty() ? "" : "***"))
        std::abort();
    return 0;
}
