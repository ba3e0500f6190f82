#pragma once
// Shared by the fuzz targets: a private scratch folder and the input as a file in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzing {

// A folder of this process's own, on tmpfs when there is one (file-reading targets run
// hundreds of thousands of times). Created on first use; the log is silenced then too.
const std::string& scratchFolder();

// Writes the input to `name` in the scratch folder and returns its path.
std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size);

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzing
