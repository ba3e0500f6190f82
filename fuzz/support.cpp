/*
 * Turns a fuzz input into a file on disk for targets that read by path. writeInput asks
 * scratchFolder for the folder; the first call also registers the component types and arranges
 * removal at exit, and later calls just return the stored path.
 */
#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_components.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace fuzzing {

const std::string& scratchFolder() {
    static const std::string folder = [] {
        platform::log::setQuiet(true);
        // Readers that build templates need the game's component types.
        wobble::registerGameComponents(platform::TypeRegistry::global());
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        // mkdtemp replaces the six X's in place, so the pattern must be writable and afterwards
        // holds the real path.
        std::string pattern = std::string(base) + "/wobble-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        // libFuzzer ends with exit(): the folder goes with the process.
        static std::string forCleanup = pattern;
        // atexit takes a plain function pointer, so the lambda can't capture the path and reads
        // the static copy.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(forCleanup, ec);
        });
        return pattern;
    }();
    return folder;
}

std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzzing
