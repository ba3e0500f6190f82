#pragma once
// Files in the game's data folder: existence, folders, whole-file reads and durable writes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace platform {

// The user's data folder for the game (store, pack cache), without a trailing slash:
// SDL's pref path for "Kavro"/"Wobble", else $XDG_DATA_HOME/Kavro/Wobble
// (or ~/.local/share/Kavro/Wobble). The folder may not exist yet.
std::string defaultDataFolder();

bool fileExists(const std::string& path);

// Creates `path` and any missing parents; succeeds if it exists as a folder afterwards.
Result<void> createDirectories(const std::string& path);

// Replaces `path` with the given bytes so that a crash at any moment leaves either the old
// content or the new one: writes a temp file in the same folder, flushes it to disk,
// renames it over `path` and flushes the folder. On failure the temp file is removed,
// the old file is left as it was, and the error says what went wrong.
Result<void> writeFileAtomic(const std::string& path, const void* data, std::size_t size);

// The whole file, or nothing if it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);

// Unreadable: there but not readable (no permission, an I/O error; errno says which);
// NotAFile: a folder, FIFO, device or socket, never opened for reading.
enum class ReadResult { Ok, Missing, TooLarge, Unreadable, NotAFile };

// The whole file into `out` if it holds at most `maxBytes`. A larger file is refused from
// its size before anything is read, and reading stops should it grow meanwhile, so a huge
// file costs no memory. A FIFO or device is never waited on. `out` is cleared unless the
// result is Ok.
ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// Removes what interrupted writeFileAtomic calls left in `folder`: files named
// "<target>.tmp-XXXXXX" whose target name `ownsTarget` accepts. Returns how many went.
// Call it at start, before anything in this run writes there. Nothing is removed while
// another process holds the folder's lock (see folder_lock.h): those files may be its.
int removeLeftoverTempFiles(const std::string& folder, const std::function<bool(std::string_view target)>& ownsTarget);

// The folder part of `path` ("a/b/c.json" -> "a/b", "c.json" -> ".", "/c" -> "/").
std::string directoryOf(const std::string& path);

}  // namespace platform
