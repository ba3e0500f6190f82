/*
 * Turns picture names from data into Sprite values and back, and does the same for mask
 * interaction names. The parser picks a kind from the text before the colon and returns an error
 * quoting the whole name when nothing fits; assignOrWarn turns that error into a log line. Both
 * directions read the same shape table, so a shape's spelling cannot differ between them.
 */
#include "platform/render/sprite.h"

#include "platform/core/log.h"

namespace platform {

namespace {

struct ShapeName {
    std::string_view name;
    PictureKind kind;
};
// A shape kind needs a row here: without one, parse rejects its name and name() returns an empty
// string.
constexpr ShapeName kShapes[] = {{"rect", PictureKind::Rect},
                                 {"roundedRect", PictureKind::RoundedRect},
                                 {"circle", PictureKind::Circle},
                                 {"polygon", PictureKind::Polygon}};

}  // namespace

void Sprite::assignOrWarn(std::string_view name, Sprite& target, const std::string& owner) {
    Result<Sprite> parsed = parse(name);
    if (!parsed) {
        log::warning(owner + ": " + parsed.error().message);
        return;
    }
    // Reached only after a successful parse, so a bad name leaves the old picture in place.
    target = std::move(*parsed);
}

Result<Sprite> Sprite::parse(std::string_view name) {
    auto fail = [&](const char* why) { return Error{ErrorKind::BadData, std::string(why) + ": \"" + std::string(name) + "\""}; };
    if (name.empty() || name == "none") return Sprite{};
    if (name.starts_with("emoji:")) {
        // The prefix "emoji:" is 6 bytes long, so a name of exactly that size has nothing after
        // the colon.
        if (name.size() == 6) return fail("empty emoji");
        return emoji(std::string(name.substr(6)));
    }
    if (name.starts_with("png:")) {
        std::string_view path = name.substr(4);
        if (path.empty()) return fail("empty picture path");
        // Pictures come from the assets folder only.
        if (path.front() == '/' || path.find("..") != std::string_view::npos) return fail("picture outside the assets");
        return png(std::string(path));
    }
    if (name.starts_with("shape:")) {
        for (auto& s : kShapes)
            if (name.substr(6) == s.name) return shape(s.kind);
        return fail("unknown shape (rect, roundedRect, circle, polygon)");
    }
    return fail("unknown picture (emoji:, png: or shape:)");
}

std::string Sprite::name() const {
    switch (kind) {
        case PictureKind::None: return {};
        case PictureKind::Emoji: return "emoji:" + source;
        case PictureKind::Png: return "png:" + source;
        default:
            for (auto& s : kShapes)
                if (s.kind == kind) return "shape:" + std::string(s.name);
    }
    return {};
}

const char* maskInteractionName(MaskInteraction m) {
    switch (m) {
        case MaskInteraction::VisibleInsideMask: return "visibleInsideMask";
        case MaskInteraction::VisibleOutsideMask: return "visibleOutsideMask";
        default: return "none";
    }
}

bool parseMaskInteraction(std::string_view name, MaskInteraction& out) {
    // Compares against maskInteractionName, so each spelling is written once; `out` is untouched
    // when none matches.
    for (auto m : {MaskInteraction::None, MaskInteraction::VisibleInsideMask, MaskInteraction::VisibleOutsideMask})
        if (name == maskInteractionName(m)) {
            out = m;
            return true;
        }
    return false;
}

}  // namespace platform
