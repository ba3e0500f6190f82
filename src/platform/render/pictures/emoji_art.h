#pragma once
// Vector emoji: the Twemoji SVGs kept in assets/emoji/ (made by tools/art/make_emoji_subset.py),
// rasterised at the size they are drawn so that a figure filling the screen stays crisp.
// Sizes go in steps of about 19 % (a pulsing figure uses two rasters, never one a frame);
// the rasters live in a bounded cache, least recently used first out, like text.
// A glyph without an SVG is left to the colour emoji font (Graphics does that).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SDL.h>

#include "platform/render/sdl/owned_surface.h"
#include "platform/render/texture.h"

namespace platform {

class EmojiArt {
public:
    static constexpr int kMinPx = 16;
    static constexpr int kMaxPx = 2048;

    explicit EmojiArt(std::string folder) : folder_(std::move(folder)) {}
    ~EmojiArt();
    EmojiArt(const EmojiArt&) = delete;
    EmojiArt& operator=(const EmojiArt&) = delete;

    // Twemoji's file name of a glyph: code points in lower-case hex joined by '-', without
    // U+FE0F unless the sequence joins with U+200D ("2764-fe0f-200d-1f525", "2764").
    static std::string fileName(std::string_view utf8);
    // The raster size used for a figure drawn `px` pixels across.
    static int stepPx(float px);

    // True when the glyph has an SVG (looked up once per glyph).
    bool has(std::string_view utf8);
    // A new RGBA32 surface of the glyph, `px` pixels square; null without an SVG or on a
    // broken file (warned about once). The caller frees it.
    OwnedSurface rasterise(std::string_view utf8, int px);

    // The cache of textures made from rasters: a hit moves the entry to the front.
    struct Texture {
        platform::Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    const Texture* find(std::string_view utf8, int px, std::uint64_t frame);
    const Texture& insert(std::string_view utf8, int px, Texture texture, std::uint64_t frame);
    // Keeps an entry through trims until it is next found (a picture rasterised ahead of
    // the screen that draws it) or releaseHeld(); false when there is no such entry.
    bool hold(std::string_view utf8, int px);
    void releaseHeld();
    // Drops the least recently used textures beyond the limits; entries used in `keepFrame`
    // and held ones stay (a caller may still hold them this frame).
    // `destroy` lets go of each texture dropped.
    void trim(std::uint64_t keepFrame, const std::function<void(platform::Texture*)>& destroy);
    // Lets go of every entry of `minBytes` and more last used before `frame`, but the held ones.
    void dropUnusedSince(std::uint64_t frame, std::size_t minBytes, const std::function<void(platform::Texture*)>& destroy);
    void setLimits(std::size_t maxEntries, std::size_t maxBytes);
    std::size_t entries() const { return lru_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Source {
        std::string svg;  // file contents; empty: no such glyph
        bool warned = false;
    };
    struct Key {
        std::string glyph;
        int px;
        bool operator==(const Key&) const = default;
    };
    struct KeyView {
        std::string_view glyph;
        int px;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.glyph, k.px}); }
        std::size_t operator()(const KeyView& k) const {
            return std::hash<std::string_view>{}(k.glyph) * 31u + static_cast<std::size_t>(k.px);
        }
    };
    struct KeyEq {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::string_view(a.glyph) == std::string_view(b.glyph) && a.px == b.px;
        }
    };
    struct Entry {
        Key key;
        Texture texture;
        std::uint64_t lastFrame = 0;
        bool held = false;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Source& source(std::string_view utf8);

    std::string folder_;
    std::unordered_map<std::string, Source, StringHash, std::equal_to<>> sources_;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash, KeyEq> index_;
    std::size_t bytes_ = 0;
    std::size_t maxEntries_ = 160;
    std::size_t maxBytes_ = 8u << 20;
};

}  // namespace platform
