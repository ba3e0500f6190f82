#pragma once
// What a sprite shows: an emoji glyph, a PNG or a filled shape, named in data as
// "emoji:🌳", "png:art/x.png" (asset-relative), "shape:rect", "shape:roundedRect",
// "shape:circle" or "shape:polygon". A plain value: the game copies one renderer's
// sprite to another.
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/core/field_codecs.h"
#include "platform/json/json_value.h"

namespace platform {

enum class PictureKind { None, Emoji, Png, Rect, RoundedRect, Circle, Polygon };

struct Sprite {
    PictureKind kind = PictureKind::None;
    std::string source;  // the emoji text or the PNG's asset path

    // Parses a picture name; "" is no picture. An unknown name fails, saying why.
    static Result<Sprite> parse(std::string_view name);
    // Sets `target` to the named picture, or logs a warning naming `owner` and keeps it.
    static void assignOrWarn(std::string_view name, Sprite& target, const std::string& owner);
    static Sprite emoji(std::string utf8) { return {PictureKind::Emoji, std::move(utf8)}; }
    static Sprite png(std::string assetPath) { return {PictureKind::Png, std::move(assetPath)}; }
    static Sprite shape(PictureKind kind) { return {kind, {}}; }

    std::string name() const;
    bool empty() const { return kind == PictureKind::None; }
    bool isShape() const { return kind >= PictureKind::Rect; }
    bool operator==(const Sprite&) const = default;
};

// How a sprite meets the reveal masks.
enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

const char* maskInteractionName(MaskInteraction m);
bool parseMaskInteraction(std::string_view name, MaskInteraction& out);

template <>
struct FieldCodec<Sprite> {
    static void load(Sprite& out, JsonView j, LoadContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string()) ctx.fail("expected a picture name such as \"emoji:🌳\" or \"shape:circle\"");
        Result<Sprite> parsed = Sprite::parse(j.get<std::string>());
        if (!parsed) ctx.fail(parsed.error().message);
        out = std::move(*parsed);
    }
};

template <>
struct FieldCodec<MaskInteraction> {
    static void load(MaskInteraction& out, JsonView j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            int v = j.get<int>();
            if (v < 0 || v > 2) ctx.fail("mask interaction out of range");
            out = static_cast<MaskInteraction>(v);
            return;
        }
        if (!j.is_string() || !parseMaskInteraction(j.get<std::string>(), out))
            ctx.fail("expected \"none\", \"visibleInsideMask\" or \"visibleOutsideMask\"");
    }
};

}  // namespace platform
