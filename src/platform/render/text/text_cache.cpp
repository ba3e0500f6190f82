// The text cache: fonts (one face per file, sized as asked), text rasters kept in a
// least-recently-used list within a budget, and measuring without rasterising.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/asset_files.h"
#include "platform/render/graphics.h"
#include "platform/render/text/text_wrap.h"
#include "platform/core/relative_path.h"

namespace platform {

// Lookups and draws all pass through this clamp before building a key, so wrap widths past the
// limit share one cache entry.
TextStyle Graphics::drawnStyle(const TextStyle& style) {
    TextStyle s = style;
    s.wrapWidth = std::min(s.wrapWidth, kMaxTextRasterPx);
    return s;
}

// One line in cString_ is drawn only when its raster stays within bounds (a long line is
// measured first; a short one cannot be that wide).
bool Graphics::fitsOneRaster(TTF_Font* f) {
    // Counts each byte as one font height wide, a generous guess that spares short lines a
    // measurement: 40 bytes in a font 30 pixels high count as 1200.
    if (cString_.size() * static_cast<std::size_t>(TTF_FontHeight(f)) <= static_cast<std::size_t>(kMaxTextRasterPx))
        return true;
    int w = 0, h = 0;
    return TTF_SizeUTF8(f, cString_.c_str(), &w, &h) == 0 && w <= kMaxTextRasterPx;
}

// Multiplying before each XOR makes the order of the fields matter, so swapping the pixel size and
// the wrap width normally gives another hash.
std::size_t Graphics::TextHash::operator()(const TextKeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    h = h * 1000003u ^ std::hash<std::string_view>{}(k.font);
    h = h * 1000003u ^ static_cast<std::size_t>(k.px);
    h = h * 1000003u ^ static_cast<std::size_t>(k.wrap);
    h = h * 1000003u ^ k.flags;
    return h;
}

// Maps a requested font name to the one used as key in faces_. The default font skips the checks,
// and a name that already has a face is answered from the map.
std::string_view Graphics::fontFile(std::string_view file) {
    if (file == kDefaultFont) return file;
    if (auto it = faces_.find(file); it != faces_.end()) return it->second.useDefault ? kDefaultFont : file;
    // A pipe or a device would hang the open; a refused name is remembered, so warned about once.
    const char* refused = unsafeRelativePathReason(file);
    if (!refused && otherThanAFile(resolveAsset(file))) refused = "is not a regular file";
    if (!refused) return file;
    log::warning("font \"" + std::string(file) + "\" " + refused +
                 ": fonts are files in the assets folder; the default font is used");
    // This entry has no font and is marked to use the default, so the next request for the name
    // ends at the lookup above.
    faces_.emplace(std::string(file), Face{nullptr, 0, true});
    return kDefaultFont;
}

// Returns the file's single face, set to the asked size. The pointer is shared: a later call for
// the same file at another size resizes the face an earlier caller still holds, so finish with it
// before asking again.
TTF_Font* Graphics::font(std::string_view file, int px) {
    if (!ttfStarted_ || px <= 0 || px > kMaxTextPx) return nullptr;
    file = fontFile(file);
    auto it = faces_.find(file);
    if (it == faces_.end()) {
        std::string path = resolveAsset(file);
        Face face{TTF_OpenFont(path.c_str(), px), px, false};
        ++stats_.fontOpens;
        if (!face.font) log::warning("cannot open font " + path + ": " + TTF_GetError());
        // A face that failed to open is stored as well, which stops the open and its warning from
        // repeating on every request.
        it = faces_.emplace(std::string(file), face).first;
    }
    Face& face = it->second;
    if (!face.font) return nullptr;
    if (face.px != px) {
        // Opening a face sets its size the same way, so the glyphs come out the same.
        if (TTF_SetFontSize(face.font, px) != 0) {
            log::warning("cannot size font " + std::string(file) + " at " + std::to_string(px) + " px: " + TTF_GetError());
            return nullptr;
        }
        // Recorded only once the resize has worked, so after a failure the next request tries
        // again.
        face.px = px;
    }
    return face.font;
}

// Bold is bit 0, italic bit 1, and the alignment starts at bit 2: bold italic with an alignment
// value of 1 gives 1 + 2 + 4 = 7.
std::uint8_t Graphics::textFlags(const TextStyle& s) {
    return static_cast<std::uint8_t>((s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (static_cast<int>(s.align) << 2));
}

// Bold prefers the family's bold face ("X.ttf" -> "X-Bold.ttf") over synthetic emboldening.
TTF_Font* Graphics::styledFont(const TextStyle& style) {
    TTF_Font* f = nullptr;
    bool synthBold = style.bold;
    const std::string_view file = fontFile(style.font);
    if (style.bold) {
        auto it = boldFaces_.find(file);
        if (it == boldFaces_.end()) {
            std::string boldFile;
            if (file.size() > 4 && file.substr(file.size() - 4) == ".ttf") {
                boldFile = std::string(file.substr(0, file.size() - 4)) + "-Bold.ttf";
                if (!regularFile(resolveAsset(boldFile))) boldFile.clear();
            }
            // An empty string records that there is no bold file, so the disk is checked once for
            // each font and not for each text.
            it = boldFaces_.emplace(std::string(file), std::move(boldFile)).first;
        }
        if (!it->second.empty()) {
            f = font(it->second, style.px);
            // Turned off only when the bold face really opened; otherwise the regular face below
            // is used with synthetic bold.
            if (f) synthBold = false;
        }
    }
    if (!f) f = font(file, style.px);
    if (!f) return nullptr;
    int flags = (synthBold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
    // Style and alignment stay on the shared face between calls, so they are set even for plain
    // text; otherwise an earlier italic would carry over.
    if (TTF_GetFontStyle(f) != flags) TTF_SetFontStyle(f, flags);
    int align = style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_LEFT;
    if (TTF_GetFontWrappedAlign(f) != align) TTF_SetFontWrappedAlign(f, align);
    return f;
}

namespace {

TextStyle styleOf(std::string_view fontFile, int px, bool bold, bool italic) {
    TextStyle style;
    style.font = fontFile;
    style.px = px;
    style.bold = bold;
    style.italic = italic;
    return style;
}

}  // namespace

CachedTexture Graphics::textTexture(std::string_view utf8, std::string_view fontFile, int px, bool bold, bool italic) {
    return textTexture(utf8, styleOf(fontFile, px, bold, italic));
}

// Looks the text up, and on a miss rasterises it, stores it at the front of the list and trims the
// cache. The key is built from the text and style as drawn, not as asked, so requests that draw
// alike share a raster.
CachedTexture Graphics::textTexture(std::string_view utf8, const TextStyle& asked) {
    if (!ok() || utf8.empty()) return {};
    utf8 = drawnText(utf8);
    const TextStyle style = drawnStyle(asked);
    TextKeyView key{utf8, style.font, style.px, style.wrapWidth, textFlags(style)};
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        // Splicing moves the list node without invalidating iterators, so the index needs no
        // update.
        textLru_.splice(textLru_.begin(), textLru_, it->second);
        TextEntry& e = *it->second;
        e.lastFrame = frame_;
        // The first use ends the hold: from here the text ages like any other entry.
        if (e.held) {
            e.held = false;
            --stats_.textsHeld;
        }
        return e.tex;
    }
    // Stays empty when the font or the raster fails. The empty result is cached too, so a failing
    // text is not tried again while its entry lasts.
    CachedTexture tex;
    if (TTF_Font* f = styledFont(style)) {
        // SDL_ttf expects a terminated string, which a string_view does not promise.
        cString_.assign(utf8);
        const SDL_Color white{255, 255, 255, 255};
        bool multiLine = style.wrapWidth > 0 || utf8.find('\n') != std::string_view::npos;
        OwnedSurface s;
        if (multiLine) s = text::renderWrapped(f, utf8, std::max(style.wrapWidth, 0), kMaxTextRasterPx);
        else if (fitsOneRaster(f)) s.reset(TTF_RenderUTF8_Blended(f, cString_.c_str(), white));
        ++stats_.textRasters;
        if (s) tex = makeTexture(s.get());
    }
    textLru_.push_front(TextEntry{TextKey{std::string(utf8), std::string(style.font), style.px, style.wrapWidth,
                                          key.flags},
                                  tex, frame_});
    textIndex_.emplace(textLru_.front().key, textLru_.begin());
    // Four bytes for each pixel: a 200 by 50 texture counts as 40000. Eviction subtracts the same
    // product, so the two must change together.
    stats_.textCacheBytes += static_cast<std::size_t>(tex.w) * static_cast<std::size_t>(tex.h) * 4;
    // The new entry carries the current frame, so this call cannot destroy the texture about to be
    // returned.
    evictText(true);
    return tex;
}

void Graphics::evictText(bool keepThisFrame) {
    // From the least recently used on; texts made ahead for the coming screen are passed over.
    auto it = textLru_.end();
    while (it != textLru_.begin() &&
           (textLru_.size() > textLimitEntries_ || stats_.textCacheBytes > textLimitBytes_)) {
        --it;
        // Stops rather than skips: each use moves an entry to the front and stamps its frame, so
        // those further forward were used no earlier.
        if (keepThisFrame && it->lastFrame >= frame_) break;  // still possibly held by a caller this frame
        // Held entries still count towards the limits, so the cache can stay over budget while
        // many are held.
        if (it->held) continue;
        destroyTexture(it->tex.texture);
        stats_.textCacheBytes -= static_cast<std::size_t>(it->tex.w) * static_cast<std::size_t>(it->tex.h) * 4;
        // Done before the list entry goes, because the key is read from it.
        textIndex_.erase(it->key);
        // erase returns the entry after the removed one, so the decrement at the top of the loop
        // lands on the next newer entry.
        it = textLru_.erase(it);
    }
}

void Graphics::releaseHeldTexts() {
    // The counter matches the number of held entries, since eviction skips them and each change of
    // the flag adjusts it. Zero therefore means there is no need to walk the list.
    if (stats_.textsHeld == 0) return;
    for (TextEntry& e : textLru_) e.held = false;
    stats_.textsHeld = 0;
}

// Starts a new list: holds from the previous one end and any texts still waiting in it are
// dropped.
void Graphics::prepareTexts(std::vector<TextNeed> needs) {
    releaseHeldTexts();
    textsToPrepare_ = std::move(needs);
    textsPrepared_ = 0;
}

void Graphics::alsoPrepareTexts(std::vector<TextNeed> needs) {
    // Adds to the current list and keeps its progress and holds. Texts already prepared stay in
    // the list until all are done, so a repeat of one is dropped as well.
    for (TextNeed& n : needs)
        if (std::find(textsToPrepare_.begin(), textsToPrepare_.end(), n) == textsToPrepare_.end())
            textsToPrepare_.push_back(std::move(n));
}

// Handles one text for each call, letting the caller spread the work. True means an entry was
// taken, even an empty text; false means nothing was waiting.
bool Graphics::prepareNextText() {
    if (textsPrepared_ >= textsToPrepare_.size()) return false;
    const TextNeed& need = textsToPrepare_[textsPrepared_++];
    if (ok() && !need.text.empty()) {
        TextStyle asked;
        asked.font = need.font;
        asked.px = need.px;
        asked.bold = need.bold;
        asked.italic = need.italic;
        asked.wrapWidth = need.wrapWidth;
        asked.align = need.align;
        // The same two conversions as in textTexture, so the key found here is the one a later
        // draw looks up.
        const std::string_view utf8 = drawnText(need.text);
        const TextStyle style = drawnStyle(asked);
        const TextKeyView key{utf8, style.font, style.px, style.wrapWidth, textFlags(style)};
        auto it = textIndex_.find(key);
        if (it == textIndex_.end()) {
            const std::uint64_t before = stats_.textRasters;
            textTexture(utf8, style);
            // Adds the difference and not one, because a text whose font fails is cached without a
            // raster.
            stats_.textRastersAhead += stats_.textRasters - before;
            it = textIndex_.find(key);
        }
        // A text already cached is held as well: the screen up now may stop drawing it.
        if (it != textIndex_.end() && !it->second->held) {
            it->second->held = true;
            ++stats_.textsHeld;
        }
    }
    // Cleared only at the end, because `need` refers into this vector.
    if (textsPrepared_ == textsToPrepare_.size()) {
        textsToPrepare_.clear();
        textsPrepared_ = 0;
    }
    return true;
}

void Graphics::setTextCacheLimit(std::size_t maxEntries, std::size_t maxBytes) {
    // At least one entry is allowed, whatever the caller asks; the byte limit is taken as given
    // and may be zero.
    textLimitEntries_ = std::max<std::size_t>(maxEntries, 1);
    textLimitBytes_ = maxBytes;
    evictText(true);
}

Vec2 Graphics::measureText(std::string_view utf8, std::string_view fontFile, int px, bool bold, bool italic) {
    return measureText(utf8, styleOf(fontFile, px, bold, italic));
}

Vec2 Graphics::measureText(std::string_view utf8, const TextStyle& asked) {
    if (utf8.empty()) return {0, 0};
    utf8 = drawnText(utf8);
    const TextStyle style = drawnStyle(asked);
    TextKeyView key{utf8, style.font, style.px, style.wrapWidth, textFlags(style)};
    // A hit reads the size only: it neither moves the entry forward nor ends its hold, since
    // measuring is not drawing.
    if (auto it = textIndex_.find(key); it != textIndex_.end())
        return {static_cast<float>(it->second->tex.w), static_cast<float>(it->second->tex.h)};
    // One line is sized without rasterising: SDL_ttf sizes the surface of a render with
    // the same measurement, so layout and drawn texture agree to the pixel. Layouts try
    // every growing prefix of a line; rasterising each kept them all in the cache.
    bool multiLine = style.wrapWidth > 0 || utf8.find('\n') != std::string_view::npos;
    if (!multiLine) {
        TTF_Font* f = ok() ? styledFont(style) : nullptr;
        if (!f) return {0, 0};
        cString_.assign(utf8);
        int w = 0, h = 0;
        // A failed measurement or a line past the width limit goes on to textTexture, so the size
        // returned is that of the texture a draw would get.
        if (TTF_SizeUTF8(f, cString_.c_str(), &w, &h) == 0 && w <= kMaxTextRasterPx)
            return {static_cast<float>(w), static_cast<float>(h)};
    }
    CachedTexture t = textTexture(utf8, style);
    return {static_cast<float>(t.w), static_cast<float>(t.h)};
}

int Graphics::lineHeight(std::string_view fontFile, int px) {
    TTF_Font* f = font(fontFile, px);
    // Without a usable font the pixel size stands in, so a layout still gets a line step.
    return f ? TTF_FontLineSkip(f) : px;
}

}  // namespace platform
