#include "platform/render/text/text_wrap.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace platform::text {

namespace {

constexpr std::uint32_t kUnknown = 0xFFFD;
constexpr std::uint32_t kByteOrderMark = 0xFEFF;

// One character as SDL_ttf reads it: its code point and how many bytes it takes (a broken
// sequence ends at the first byte that does not continue it).
std::uint32_t nextChar(std::string_view s, std::size_t at, std::size_t& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
    std::size_t left = s.size() - at;
    std::uint32_t ch = kUnknown;
    int more = 0;
    if (p[0] >= 0xFC) {
        if ((p[0] & 0xFE) == 0xFC) ch = p[0] & 0x01u, more = 5;
    } else if (p[0] >= 0xF8) {
        if ((p[0] & 0xFC) == 0xF8) ch = p[0] & 0x03u, more = 4;
    } else if (p[0] >= 0xF0) {
        if ((p[0] & 0xF8) == 0xF0) ch = p[0] & 0x07u, more = 3;
    } else if (p[0] >= 0xE0) {
        if ((p[0] & 0xF0) == 0xE0) ch = p[0] & 0x0Fu, more = 2;
    } else if (p[0] >= 0xC0) {
        if ((p[0] & 0xE0) == 0xC0) ch = p[0] & 0x1Fu, more = 1;
    } else if ((p[0] & 0x80) == 0) {
        ch = p[0];
    }
    bytes = 1;
    --left;
    while (more > 0 && left > 0) {
        if ((p[bytes] & 0xC0) != 0x80) {
            ch = kUnknown;
            break;
        }
        ch = ch << 6 | (p[bytes] & 0x3Fu);
        ++bytes;
        --left;
        --more;
    }
    if (more > 0 || (ch >= 0xD800 && ch <= 0xDFFF) || ch == 0xFFFE || ch == 0xFFFF || ch > 0x10FFFF) ch = kUnknown;
    return ch;
}

bool isDelimiter(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters of the text from `at` that fit in `width` pixels, as SDL_ttf's measure of
// all the rest of the text gives them. The measure stops where the width runs out, so a
// window a few characters past that point gives the same count; the window grows until it
// reaches that far.
int fittingChars(TTF_Font* font, std::string_view s, std::size_t at, int width, std::string& window) {
    constexpr int kSpareChars = 8;  // beyond the stop, so shaping at the window's edge changes nothing
    std::size_t bytes = 64;
    for (;;) {
        std::size_t end = std::min(s.size(), at + bytes);
        // Whole characters only.
        int chars = 0;
        std::size_t cut = at;
        while (cut < end) {
            std::size_t n = 0;
            nextChar(s, cut, n);
            if (cut + n > end && end < s.size()) break;
            cut += n;
            ++chars;
        }
        window.assign(s.substr(at, cut - at));
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, window.c_str(), width, &extent, &count) != 0) return 0;
        if (cut >= s.size() || count + kSpareChars < chars) return count;
        bytes *= 2;
    }
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

void wrapLines(TTF_Font* font, std::string_view s, int wrapLength, std::size_t maxLines, std::vector<LineSpan>& out,
               std::string& scratch) {
    out.clear();
    std::size_t at = 0;
    while (at < s.size() && out.size() < maxLines) {
        LineSpan line{at, s.size()};
        int maxCount = wrapLength > 0 ? std::max(1, fittingChars(font, s, at, wrapLength, scratch)) : 0;
        int count = 0;
        std::size_t afterDelimiter = std::string_view::npos;
        bool endedByNewline = false;
        while (at < s.size()) {
            std::size_t n = 0;
            const std::uint32_t c = nextChar(s, at, n);
            at += n;
            if (c == kByteOrderMark) continue;
            ++count;
            if (wrapLength > 0 ? isDelimiter(c) : c == '\n') {
                afterDelimiter = at;
                if (c == '\n' || c == '\r') {
                    line.end = at - 1;
                    endedByNewline = true;
                    break;
                }
            }
            if (count == maxCount) break;
        }
        // Back to just after the last space, unless the text ended; else inside the word.
        if (afterDelimiter != std::string_view::npos && at < s.size()) at = afterDelimiter;
        if (!endedByNewline) line.end = at;
        out.push_back(line);
    }
}

SDL_Surface* renderWrapped(TTF_Font* font, std::string_view utf8, int wrapLength, int maxHeight) {
    if (!font || wrapLength < 0) return nullptr;
    const std::string_view s = utf8.substr(0, utf8.find('\0'));
    std::string line(s);
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0 || width == 0) return nullptr;
    const int lineSkip = TTF_FontLineSkip(font);
    const int rowHeight = std::max(height, lineSkip);
    if (lineSkip <= 0 || rowHeight > maxHeight) return nullptr;
    const std::size_t maxLines = 1 + static_cast<std::size_t>((maxHeight - rowHeight) / lineSkip);
    std::vector<LineSpan> lines;
    std::string scratch;
    wrapLines(font, s, wrapLength, maxLines, lines, scratch);
    const int count = static_cast<int>(std::max<std::size_t>(lines.size(), 1));

    const int align = TTF_GetFontWrappedAlign(font);
    if (wrapLength == 0) {
        if (count > 1) {
            width = 0;
            for (const LineSpan& l : lines) {
                line.assign(s.substr(l.begin, l.end - l.begin));
                int w = 0, h = 0;
                if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
            }
        }
    } else if (count <= 1 && align == TTF_WRAPPED_ALIGN_LEFT) {
        width = std::min(wrapLength, width);  // one uncut line is no wider than itself
    } else {
        width = wrapLength;
    }
    if (width <= 0) return nullptr;
    const int totalHeight = rowHeight + lineSkip * (count - 1);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> out(
        SDL_CreateRGBSurfaceWithFormat(0, width, totalHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    // Transparent white, as SDL_ttf starts its surfaces; glyph coverage is or-ed in.
    SDL_FillRect(out.get(), nullptr, 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
        const LineSpan& l = lines[static_cast<std::size_t>(i)];
        if (l.end <= l.begin) continue;
        line.assign(s.substr(l.begin, l.end - l.begin));
        std::unique_ptr<SDL_Surface, SurfaceDeleter> one(TTF_RenderUTF8_Blended(font, line.c_str(), white));
        if (!one || one->format->format != SDL_PIXELFORMAT_ARGB8888) continue;
        const int lineWidth = one->w;
        const int dx = align == TTF_WRAPPED_ALIGN_RIGHT    ? width - lineWidth
                       : align == TTF_WRAPPED_ALIGN_CENTER ? width / 2 - lineWidth / 2
                                                           : 0;
        const int dy = i * lineSkip;
        const int x0 = std::max(0, -dx), x1 = std::min(one->w, width - dx);
        const int y0 = std::max(0, -dy), y1 = std::min(one->h, totalHeight - dy);
        for (int y = y0; y < y1; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(one->pixels) + y * one->pitch);
            auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<char*>(out->pixels) + (y + dy) * out->pitch);
            for (int x = x0; x < x1; ++x) dst[x + dx] |= src[x];
        }
    }
    return out.release();
}

}  // namespace platform::text
