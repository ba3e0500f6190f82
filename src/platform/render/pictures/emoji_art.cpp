/*
 * Finds a glyph's SVG by its code points, rasterises it at a requested size, and keeps the
 * textures callers make from such rasters. File contents stay in sources_, including the misses,
 * so the disk is asked once per glyph. The textures sit in lru_, with index_ pointing into that
 * list and bytes_ holding their total, so the three must change together. Callers look up with
 * find() or hold(), call insert() on a miss, and then trim().
 */
#include "platform/render/pictures/emoji_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL_image.h>

#include "platform/core/log.h"

namespace platform {
namespace {

// Code points of a UTF-8 text; a broken byte counts as U+FFFD.
std::vector<std::uint32_t> codePoints(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the number of bytes that follow: 0xE2 >> 4 is 14, so two.
        // A stray continuation byte gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits, then six from each follower: E2 9D A4 goes 0x2,
        // 0x9D, 0x2764.
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence advances one byte only, so a valid character starting inside it is
        // still read.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace

// Textures belong to the renderer, which frees them with itself.
EmojiArt::~EmojiArt() = default;

std::string EmojiArt::fileName(std::string_view utf8) {
    std::vector<std::uint32_t> points = codePoints(utf8);
    if (std::find(points.begin(), points.end(), 0x200Du) == points.end())
        points.erase(std::remove(points.begin(), points.end(), 0xFE0Fu), points.end());
    std::string name;
    char hex[16];
    for (std::uint32_t p : points) {
        std::snprintf(hex, sizeof hex, "%s%x", name.empty() ? "" : "-", p);
        name += hex;
    }
    return name + ".svg";
}

int EmojiArt::stepPx(float px) {
    // Written as a negation so that NaN also lands on the minimum instead of reaching the
    // logarithm.
    if (!(px > kMinPx)) return kMinPx;
    if (px >= kMaxPx) return kMaxPx;
    // Quarter octaves: 16, 19, 23, 27, 32, 38, ... up from the size asked for.
    const float step = std::ceil(4.0f * std::log2(px) - 1e-4f);
    return std::clamp(static_cast<int>(std::lround(std::exp2(step / 4.0f))), kMinPx, kMaxPx);
}

EmojiArt::Source& EmojiArt::source(std::string_view utf8) {
    if (auto it = sources_.find(utf8); it != sources_.end()) return it->second;
    Source s;
    if (!utf8.empty() && !folder_.empty()) {
        std::ifstream in(folder_ + "/" + fileName(utf8), std::ios::binary);
        if (in) s.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Stored even when empty, so a missing file is not tried again. References into an
    // unordered_map survive later insertions, so callers may keep this one.
    return sources_.emplace(std::string(utf8), std::move(s)).first->second;
}

bool EmojiArt::has(std::string_view utf8) { return !source(utf8).svg.empty(); }

OwnedSurface EmojiArt::rasterise(std::string_view utf8, int px) {
    Source& s = source(utf8);
    if (s.svg.empty()) return nullptr;
    px = std::clamp(px, kMinPx, kMaxPx);
    // The stream reads s.svg in place without copying, so the text must stay unchanged until the
    // stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
    OwnedSurface raster(rw ? IMG_LoadSizedSVG_RW(rw, px, px) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (raster && raster->format->format != SDL_PIXELFORMAT_RGBA32) {
        raster.reset(SDL_ConvertSurfaceFormat(raster.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    if (!raster && !s.warned) {
        s.warned = true;
        log::warning("cannot draw the emoji picture " + fileName(utf8) + ": " + IMG_GetError());
    }
    return raster;
}

const EmojiArt::Texture* EmojiArt::find(std::string_view utf8, int px, std::uint64_t frame) {
    auto it = index_.find(KeyView{utf8, px});
    if (it == index_.end()) return nullptr;
    // Splicing moves the list node itself, so the iterator stored in index_ stays valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    it->second->lastFrame = frame;
    it->second->held = false;
    return &it->second->texture;
}

const EmojiArt::Texture& EmojiArt::insert(std::string_view utf8, int px, Texture texture, std::uint64_t frame) {
    lru_.push_front(Entry{Key{std::string(utf8), px}, texture, frame});
    // The key must not be cached yet: emplace would keep the older index entry and leave the new
    // list entry unreachable. An empty texture adds no bytes but still counts as an entry.
    index_.emplace(lru_.front().key, lru_.begin());
    bytes_ += static_cast<std::size_t>(texture.w) * static_cast<std::size_t>(texture.h) * 4;
    return lru_.front().texture;
}

bool EmojiArt::hold(std::string_view utf8, int px) {
    auto it = index_.find(KeyView{utf8, px});
    if (it == index_.end()) return false;
    it->second->held = true;
    return true;
}

void EmojiArt::releaseHeld() {
    for (Entry& e : lru_) e.held = false;
}

void EmojiArt::trim(std::uint64_t keepFrame, const std::function<void(platform::Texture*)>& destroy) {
    // Oldest first; a held entry is stepped over, so the pictures of the screen before the
    // next one still make room for it.
    auto it = lru_.end();
    while (it != lru_.begin() && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) {
        --it;
        // Uses move entries to the front, so everything further on is at least as recent and the
        // walk can stop. The cache may therefore stay over its limits.
        if (it->lastFrame >= keepFrame) break;
        if (it->held) continue;
        if (it->texture.texture) destroy(it->texture.texture);
        bytes_ -= static_cast<std::size_t>(it->texture.w) * static_cast<std::size_t>(it->texture.h) * 4;
        index_.erase(it->key);
        it = lru_.erase(it);
    }
}

void EmojiArt::dropUnusedSince(std::uint64_t frame, std::size_t minBytes,
                               const std::function<void(platform::Texture*)>& destroy) {
    // Walks the whole list, because small and held entries are skipped wherever they stand.
    for (auto it = lru_.begin(); it != lru_.end();) {
        const std::size_t bytes = static_cast<std::size_t>(it->texture.w) * static_cast<std::size_t>(it->texture.h) * 4;
        if (it->lastFrame >= frame || it->held || bytes < minBytes) {
            ++it;
            continue;
        }
        if (it->texture.texture) destroy(it->texture.texture);
        bytes_ -= bytes;
        index_.erase(it->key);
        it = lru_.erase(it);
    }
}

void EmojiArt::setLimits(std::size_t maxEntries, std::size_t maxBytes) {
    // The new limits take effect at the next trim(); nothing is dropped here.
    maxEntries_ = std::max<std::size_t>(maxEntries, 1);
    maxBytes_ = maxBytes;
}

}  // namespace platform
