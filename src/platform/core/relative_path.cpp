/*
 * Judges a name purely as text, without touching the file system, and returns the first reason
 * found to refuse it, or null.
 */
#include "platform/core/relative_path.h"

namespace platform {

const char* unsafeRelativePathReason(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.front() == '/') return "is an absolute path";
    if (name.find('\\') != std::string_view::npos) return "contains a backslash";
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        return "starts with a drive letter";
    }
    // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and pass for control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "contains a control character";
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        // Compares whole components: "a/../b" is refused, "a..b" is not.
        if (name.substr(start, end - start) == "..") return "climbs out with \"..\"";
        start = end + 1;
    }
    return nullptr;
}

}  // namespace platform
