// The progress store's file, damaged any way: the store opens (setting a bad file aside)
// and holds only 32-bit integers.
#include <cstdlib>
#include <filesystem>

#include "platform/storage/key_value_store.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInput("prefs.json", data, size);
    {
        platform::KeyValueStore store(path);
        (void)store.getInt("Level");
    }
    // A damaged file was moved aside; start the next run clean.
    std::error_code ec;
    std::filesystem::remove(path + ".corrupt", ec);
    return 0;
}
