#pragma once
// The WebAssembly toolchain's C++ library has <charconv> for integers only. Its floating-
// point forms, for the build that uses that library: the shortest text that reads back as
// the same value, and a parse of the whole plain decimal form, as the standard's do.
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

namespace wobble_charconv {

template <typename T>
inline to_chars_result shortest(char* first, char* last, T value) {
    char text[64];
    int n = 0;
    for (int digits = 1; digits <= (sizeof(T) == 4 ? 9 : 17); ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(text, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(n));
    return {first + n, errc()};
}

template <typename T>
inline from_chars_result parse(const char* first, const char* last, T& value) {
    // The standard form takes no leading space or '+', and no hexadecimal.
    if (first == last || *first == '+' || *first == ' ' || (last - first > 1 && first[1] == 'x')) return {first, errc::invalid_argument};
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && std::isinf(parsed)) return {stop, errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, errc()};
}

}  // namespace wobble_charconv

inline to_chars_result to_chars(char* first, char* last, float value) { return wobble_charconv::shortest(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, double value) { return wobble_charconv::shortest(first, last, value); }
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return wobble_charconv::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return wobble_charconv::parse(first, last, value);
}

}  // namespace std
#endif
