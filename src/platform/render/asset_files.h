#pragma once
// Fonts and pictures are read from regular files only: a FIFO or a device would hang the
// open, so what is there is looked at before it is opened.
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

inline bool regularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Something is there, and it is not a file (a folder, a pipe, a device).
inline bool otherThanAFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace platform
