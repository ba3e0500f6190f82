#pragma once
// A fast 64-bit hash of the bytes that decide a drawing: the draw list's commands and the
// drawables' keys. Eight bytes a step in two lanes: a frame hashes tens of kilobytes of
// vertices, and a byte-wise hash cost more than the rest of an unchanged frame.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace platform {

struct DrawHasher {
    std::uint64_t h = 0x9E3779B97F4A7C15ull, g = 0xC2B2AE3D27D4EB4Full;

    static std::uint64_t mix(std::uint64_t v) {
        v ^= v >> 33;
        v *= 0xFF51AFD7ED558CCDull;
        v ^= v >> 33;
        v *= 0xC4CEB9FE1A85EC53ull;
        return v ^ (v >> 33);
    }
    static std::uint64_t rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
    void word(std::uint64_t& lane, std::uint64_t w) { lane = rotl(lane ^ (w * 0x87C37B91114253D5ull), 31) * 0x4CF5AD432745937Full; }
    void word(std::uint64_t w) { word(h, w); }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) {
            std::uint64_t a, c;
            std::memcpy(&a, b + i, 8);
            std::memcpy(&c, b + i + 8, 8);
            word(h, a);
            word(g, c);
        }
        if (i + 8 <= n) {
            std::uint64_t a;
            std::memcpy(&a, b + i, 8);
            word(h, a);
            i += 8;
        }
        if (i < n) {
            std::uint64_t a = 0;
            std::memcpy(&a, b + i, n - i);
            word(g, a ^ (static_cast<std::uint64_t>(n - i) << 56));
        }
        h ^= n;
    }
    // Plain values only: padding of a struct would hash whatever the bytes hold.
    template <class T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // Strings hash their length too, so "ab"+"c" differs from "a"+"bc".
    void text(std::string_view s) {
        word(h, s.size());
        bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return mix(h ^ rotl(g, 17)) ^ g; }
};

}  // namespace platform
