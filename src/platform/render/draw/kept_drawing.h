#pragma once
// What a drawable drew last frame, kept in the draw list: its key and its span of commands.
#include <cstdint>

namespace platform {

struct KeptDrawing {
    std::uint64_t key = 0;
    std::uint64_t recording = 0;  // the draw list's recording that holds the span (0: none)
    std::uint32_t firstCommand = 0, commands = 0;
    std::uint32_t firstVertex = 0, vertices = 0;
    std::uint32_t firstIndex = 0, indices = 0;
    void clear() { recording = 0; }
};

}  // namespace platform
