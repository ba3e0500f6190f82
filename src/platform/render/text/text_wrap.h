#pragma once
// Word-wrapped text rasters. The lines break where SDL_ttf's wrapped renderer breaks them
// and the pixels are the same, but each line is measured on a window of the text just past
// where it can end, so a long text costs time in proportion to its length, not to its
// square (SDL_ttf measures all the rest of the text again for every line).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform::text {

// One line of a text, in bytes.
struct LineSpan {
    std::size_t begin = 0, end = 0;
};

// The lines of `utf8` wrapped at `wrapLength` pixels (0: only at '\n'), cut where SDL_ttf
// cuts them: after the last space or tab that fits, else inside the word; '\n' and '\r'
// end a line. At most `maxLines`. `scratch` holds the measured window.
void wrapLines(TTF_Font* font, std::string_view utf8, int wrapLength, std::size_t maxLines,
               std::vector<LineSpan>& out, std::string& scratch);

// White lines of `utf8` (tinted when drawn) in the font's wrapped alignment, `wrapLength`
// pixels wide (0: as wide as the widest line), one `TTF_FontLineSkip` apart, no taller than
// `maxHeight` (the lines below are left out). Null when there is nothing to draw.
SDL_Surface* renderWrapped(TTF_Font* font, std::string_view utf8, int wrapLength, int maxHeight);

}  // namespace platform::text
