#include "platform/base/assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

void assertionFailed(const char* condition, const char* message, const char* file, int line) noexcept {
    // Straight to stderr: the log may be what is broken, and nothing here may allocate.
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform::detail
