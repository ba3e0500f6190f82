// The picture cache: colour emoji (Twemoji SVGs rasterised at the size they are drawn,
// the colour font for glyphs without one) and PNG pictures from the assets folder, with
// the RGBA copies masks and composites read.
#include <algorithm>

#include <SDL_image.h>

#include "platform/core/log.h"
#include "platform/render/asset_files.h"
#include "platform/render/graphics.h"
#include "platform/render/pictures/emoji_art.h"

namespace platform {

namespace {

OwnedSurface toRgba(OwnedSurface s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    return OwnedSurface(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

}  // namespace

Graphics::PictureEntry& Graphics::emojiEntry(std::string_view utf8) {
    if (auto it = emoji_.find(utf8); it != emoji_.end()) return it->second;
    PictureEntry e;
    if (emojiArt_->has(utf8)) {
        ++stats_.emojiRasters;
        e.surface = emojiArt_->rasterise(utf8, kEmojiSurfacePx);
        e.failed = !e.surface;
        return emoji_.emplace(std::string(utf8), std::move(e)).first->second;
    }
    if (!emojiFont_ && !emojiFontFailed_ && ttfStarted_) {
        std::string path = resolveAsset(kEmojiFont);
        emojiFont_ = TTF_OpenFont(path.c_str(), kEmojiRasterPx);
        ++stats_.fontOpens;
        if (!emojiFont_) {
            emojiFontFailed_ = true;
            log::warning("cannot open the emoji font " + path + ": " + TTF_GetError());
        }
    }
    if (emojiFont_ && !utf8.empty()) {
        cString_.assign(utf8);
        OwnedSurface s(TTF_RenderUTF8_Blended(emojiFont_, cString_.c_str(), SDL_Color{255, 255, 255, 255}));
        ++stats_.emojiRasters;
        e.surface = toRgba(std::move(s));
        if (e.surface) e.tex = makeTexture(e.surface.get());
    }
    e.failed = !e.tex;
    if (e.failed && emojiFont_) log::warning("cannot draw the emoji \"" + std::string(utf8) + "\"");
    return emoji_.emplace(std::string(utf8), std::move(e)).first->second;
}

Graphics::PictureEntry& Graphics::imageEntry(std::string_view assetPath, bool keepSurface) {
    auto it = images_.find(assetPath);
    if (it != images_.end() && (!keepSurface || it->second.surface || it->second.failed)) return it->second;
    if (it == images_.end()) it = images_.emplace(std::string(assetPath), PictureEntry{}).first;
    PictureEntry& e = it->second;
    std::string path = resolveAsset(assetPath);
    const bool notAFile = otherThanAFile(path);
    OwnedSurface s = notAFile ? nullptr : toRgba(OwnedSurface(IMG_Load(path.c_str())));
    ++stats_.imageLoads;
    if (!s) {
        e.failed = true;
        log::warning("cannot load picture " + path + ": " + (notAFile ? "not a regular file" : IMG_GetError()));
        return e;
    }
    if (!e.tex) e.tex = makeTexture(s.get());
    if (keepSurface) e.surface = std::move(s);
    return e;
}

CachedTexture Graphics::emojiTexture(std::string_view utf8, float onScreenPx) {
    if (!ok() || utf8.empty()) return {};
    if (!emojiArt_->has(utf8)) return emojiEntry(utf8).tex;
    const int px = EmojiArt::stepPx(onScreenPx);
    if (const EmojiArt::Texture* hit = emojiArt_->find(utf8, px, frame_)) return {hit->texture, hit->w, hit->h};
    return newEmojiTexture(utf8, px);
}

CachedTexture Graphics::newEmojiTexture(std::string_view utf8, int px) {
    OwnedSurface raster = emojiArt_->rasterise(utf8, px);
    ++stats_.emojiRasters;
    CachedTexture tex = makeTexture(raster.get());
    // A broken file is remembered as an empty entry, not rasterised again every frame.
    const EmojiArt::Texture& kept = emojiArt_->insert(utf8, px, {tex.texture, tex.w, tex.h}, frame_);
    trimEmoji();
    return {kept.texture, kept.w, kept.h};
}

Vec2 Graphics::emojiSize(std::string_view utf8) {
    if (emojiArt_->has(utf8)) return {static_cast<float>(kEmojiRasterPx), static_cast<float>(kEmojiRasterPx)};
    CachedTexture tex = emojiEntry(utf8).tex;
    return {static_cast<float>(tex.w), static_cast<float>(tex.h)};
}

void Graphics::preparePictures(std::vector<PictureNeed> needs) {
    emojiArt_->releaseHeld();
    dropPreparedRasters(true);
    toPrepare_ = std::move(needs);
    prepared_ = 0;
}

void Graphics::dropPreparedRasters(bool all) {
    constexpr std::uint64_t kIdleFrames = 120;  // two seconds after the last composite asked
    std::erase_if(preparedRasters_, [&](PreparedRaster& r) {
        return all || (r.lastTaken != 0 && r.lastTaken + kIdleFrames < frame_);
    });
}

bool Graphics::prepareNextPicture() {
    if (!preparedRasters_.empty()) dropPreparedRasters(false);
    if (prepared_ >= toPrepare_.size()) return false;
    const PictureNeed& need = toPrepare_[prepared_++];
    if (ok() && need.masked && emojiArt_->has(need.source)) {
        const int px = std::min(EmojiArt::stepPx(need.onScreenPx), kEmojiSurfacePx);
        auto same = [&](const PreparedRaster& r) { return r.px == px && r.glyph == need.source; };
        if (std::none_of(preparedRasters_.begin(), preparedRasters_.end(), same)) {
            ++stats_.emojiRasters;
            if (OwnedSurface raster = emojiArt_->rasterise(need.source, px))
                preparedRasters_.push_back({need.source, px, std::move(raster), 0});
        }
    }
    if (ok() && !need.source.empty() && need.copy) {
        if (need.emoji) emojiSurface(need.source);  // marked used now: it outlasts the wait for its screen
        else imageEntry(need.source, true);
    } else if (ok() && !need.source.empty()) {
        if (!need.emoji) {
            imageEntry(need.source, false);
        } else if (!emojiArt_->has(need.source)) {
            emojiEntry(need.source);
        } else {
            const int px = EmojiArt::stepPx(need.onScreenPx);
            if (!emojiArt_->hold(need.source, px)) {
                newEmojiTexture(need.source, px);
                emojiArt_->hold(need.source, px);
            }
        }
    }
    if (prepared_ == toPrepare_.size()) {
        toPrepare_.clear();
        prepared_ = 0;
    }
    return true;
}

void Graphics::setEmojiCacheLimit(std::size_t maxEntries, std::size_t maxBytes) {
    emojiArt_->setLimits(maxEntries, maxBytes);
    trimEmoji();
}
const SDL_Surface* Graphics::emojiSurface(std::string_view utf8) {
    PictureEntry& e = emojiEntry(utf8);
    e.lastUsed = frame_;
    return e.surface.get();
}
bool Graphics::emojiHasArt(std::string_view utf8) { return emojiArt_->has(utf8); }
OwnedSurface Graphics::emojiRaster(std::string_view utf8, int px) {
    if (!emojiArt_->has(utf8)) return nullptr;
    for (PreparedRaster& r : preparedRasters_)
        if (r.px == px && r.glyph == utf8) {
            r.lastTaken = frame_;
            return OwnedSurface(SDL_DuplicateSurface(r.surface.get()));
        }
    ++stats_.emojiRasters;
    return emojiArt_->rasterise(utf8, px);
}
CachedTexture Graphics::imageTexture(std::string_view assetPath) { return imageEntry(assetPath, false).tex; }
const SDL_Surface* Graphics::imageSurface(std::string_view assetPath) { return imageEntry(assetPath, true).surface.get(); }

void Graphics::dropPicturesOfTheScreenBefore() {
    // The large ones only: they are the bytes, and mostly a level's own (its figures, its
    // texts); the small ones (icons, buttons, panels shown again and again) stay cached.
    constexpr std::size_t kLarge = 16u << 10;
    const std::uint64_t drawn = frame_ - 1;  // endFrame has counted the frame just drawn
    emojiArt_->dropUnusedSince(drawn, kLarge, [this](Texture* t) { destroyTexture(t); });
    std::erase_if(emoji_, [&](const auto& kv) { return !kv.second.tex && kv.second.surface && kv.second.lastUsed < drawn; });
    for (auto it = textLru_.begin(); it != textLru_.end();) {
        if (it->lastFrame >= drawn || static_cast<std::size_t>(it->tex.w) * static_cast<std::size_t>(it->tex.h) * 4 < kLarge) {
            ++it;
            continue;
        }
        destroyTexture(it->tex.texture);
        stats_.textCacheBytes -= static_cast<std::size_t>(it->tex.w) * static_cast<std::size_t>(it->tex.h) * 4;
        textIndex_.erase(it->key);
        it = textLru_.erase(it);
    }
}

// Emoji textures the cache lets go are forgotten here too, so a kept drawing naming one is redrawn.
void Graphics::trimEmoji() {
    emojiArt_->trim(frame_, [this](Texture* t) { destroyTexture(t); });
}

// A vector emoji's 512 px copy (a megabyte) serves masks and hints while its level plays;
// levels later it is only weight. It is rasterised again if asked for again.
void Graphics::dropIdleEmojiCopies() {
    constexpr std::uint64_t kIdleFrames = 600;  // ten seconds of play
    if (frame_ % 64 != 0) return;
    for (auto it = emoji_.begin(); it != emoji_.end();) {
        PictureEntry& e = it->second;
        // Font glyphs keep theirs: it backs their texture, and masked sprites read it in place.
        if (!e.tex && e.surface && e.lastUsed + kIdleFrames < frame_) {
            it = emoji_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
