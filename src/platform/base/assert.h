#pragma once
// Checks at the calls that would corrupt the engine's state if made wrongly (an empty
// reference followed, a child index out of range, a scene swapped while the frame walks
// its objects). On in Debug and sanitizer builds: prints file:line, the condition and the
// message, then stops the program, so the fault shows where it is made rather than frames
// later. Off in Release, where the condition is not even evaluated.
#if !defined(NDEBUG) || defined(WOBBLE_ASSERTS)
#define WOBBLE_ASSERTS_ON 1
#define WOBBLE_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::platform::detail::assertionFailed(#cond, message, __FILE__, __LINE__))
#else
#define WOBBLE_ASSERTS_ON 0
#define WOBBLE_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif

namespace platform::detail {
[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line) noexcept;
}  // namespace platform::detail
