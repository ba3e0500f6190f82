#include "platform/render/pictures/template_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/reference_screen.h"

#include "platform/render/sprite.h"

namespace platform {
namespace {

void add(std::vector<Graphics::PictureNeed>& out, Graphics::PictureNeed need) {
    auto same = [&](const Graphics::PictureNeed& n) {
        return n.emoji == need.emoji && n.source == need.source && n.onScreenPx == need.onScreenPx &&
               n.masked == need.masked && n.copy == need.copy;
    };
    if (std::find_if(out.begin(), out.end(), same) == out.end()) out.push_back(std::move(need));
}

void addSprite(JsonView component, Vec3 scale, float ppu, std::vector<Graphics::PictureNeed>& out) {
    JsonView name = component["picture"];
    if (!name.is_string()) return;
    Result<Sprite> parsed = Sprite::parse(name.str());
    if (!parsed || parsed->source.empty()) return;
    const Sprite& sprite = *parsed;
    if (sprite.kind != PictureKind::Emoji && sprite.kind != PictureKind::Png) return;
    Vec2 size{1, 1};
    if (JsonView s = component["size"]; s.is_array() && s.size() >= 2) size = {s[0].get<float>(), s[1].get<float>()};
    // As the sprite works it out: a vector emoji's natural size is square.
    const float natural = static_cast<float>(Graphics::kEmojiRasterPx);
    const float k = std::min(size.x / natural, size.y / natural);
    const Vec2 local = Vec2{natural, natural} * k;
    const float px = std::max(std::fabs(local.x * scale.x), std::fabs(local.y * scale.y)) * ppu;
    if (!std::isfinite(px) || px <= 0) return;
    const bool emoji = sprite.kind == PictureKind::Emoji;
    MaskInteraction mask = MaskInteraction::None;
    if (JsonView m = component["maskInteraction"]; m.is_string()) parseMaskInteraction(m.str(), mask);
    else if (m.is_number_integer() && m.get<int>() >= 1 && m.get<int>() <= 2) mask = static_cast<MaskInteraction>(m.get<int>());
    const bool masked = emoji && mask != MaskInteraction::None;
    add(out, {emoji, sprite.source, px, masked});
}

Vec2 vec2(JsonView v, Vec2 otherwise) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return otherwise;
    return {v[0].get<float>(), v[1].get<float>()};
}

bool enabled(JsonView component) {
    JsonView e = component["enabled"];
    return !e.is_boolean() || e.get<bool>();
}

// An emoji or PNG picture named by `field`; false for shapes and anything else.
bool pictureOf(JsonView component, const char* field, Sprite& out) {
    JsonView name = component[field];
    if (!name.is_string()) return false;
    Result<Sprite> parsed = Sprite::parse(name.str());
    if (!parsed || parsed->source.empty()) return false;
    if (parsed->kind != PictureKind::Emoji && parsed->kind != PictureKind::Png) return false;
    out = std::move(*parsed);
    return true;
}

// Inside a UI canvas of the template: screen pixels per canvas unit along each axis, and
// the rect of the object above (its size in canvas units), as the UI lays them out.
struct UiFrame {
    bool inside = false;
    Vec2 pixels{1, 1};
    Vec2 size;
};

// The canvas scaler's factor for this screen: the width's and the height's ratios to the
// reference blended in log space by the match weight (as the UI's canvas scaler works it out).
float canvasScale(JsonView canvasNode, Vec2 screen) {
    Vec2 reference = kReferenceScreenSize;
    float weight = 0;
    for (JsonView c : canvasNode["components"])
        if (c.is_object() && c["type"].str() == "CanvasScaler") {
            reference = vec2(c["referenceResolution"], reference);
            if (JsonView m = c["matchWidthOrHeight"]; m.is_number()) weight = std::clamp(m.get<float>(), 0.0f, 1.0f);
        }
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logWidth = std::log2(screen.x / reference.x), logHeight = std::log2(screen.y / reference.y);
    const float s = std::exp2(logWidth + (logHeight - logWidth) * weight);
    return s > 0 && std::isfinite(s) ? s : 1;
}

bool hasComponent(JsonView node, std::string_view type) {
    for (JsonView c : node["components"])
        if (c.is_object() && c["type"].str() == type) return true;
    return false;
}

// A UI image's or raw image's picture, at the size its rect is drawn (a kept aspect fits
// a square emoji into the rect, as the image does).
void addUiPicture(JsonView component, bool rawImage, const UiFrame& ui, std::vector<Graphics::PictureNeed>& out) {
    Sprite picture;
    if (!pictureOf(component, "picture", picture)) return;
    const bool emoji = picture.kind == PictureKind::Emoji;
    float px = static_cast<float>(Graphics::kEmojiRasterPx);
    if (emoji) {
        Vec2 size{std::fabs(ui.size.x), std::fabs(ui.size.y)};
        if (!rawImage) {
            if (JsonView uv = component["uvRect"]; !uv.is_null()) return;  // a part of the picture: not worked out here
            if (JsonView keep = component["preserveAspect"]; keep.is_boolean() && keep.get<bool>())
                size.x = size.y = std::min(size.x, size.y);
        }
        px = std::max(size.x * std::fabs(ui.pixels.x), size.y * std::fabs(ui.pixels.y));
        if (!std::isfinite(px) || px <= 0) return;
    }
    add(out, {emoji, std::move(picture.source), px, false});
}

void walk(JsonView node, Vec3 parentScale, float ppu, Vec2 screen, UiFrame ui, int depth,
          std::vector<Graphics::PictureNeed>& out) {
    if (!node.is_object() || depth > kTemplateWalkDepth) return;
    if (JsonView active = node["active"]; active.is_boolean() && !active.get<bool>()) return;
    const Vec3 own = templateNodeScale(node);
    const Vec3 scale{parentScale.x * own.x, parentScale.y * own.y, parentScale.z * own.z};
    if (!ui.inside && hasComponent(node, "Canvas")) {
        // A canvas of its own: laid out in canvas units over the whole screen.
        const float k = canvasScale(node, screen);
        ui = {true, {k, k}, {screen.x / k, screen.y / k}};
    } else if (ui.inside) {
        ui.pixels = {ui.pixels.x * own.x, ui.pixels.y * own.y};
        for (JsonView c : node["components"])
            if (c.is_object() && c["type"].str() == "UiRect") {
                const Vec2 lo = vec2(c["anchorMin"], {0.5f, 0.5f}), hi = vec2(c["anchorMax"], {0.5f, 0.5f});
                const Vec2 delta = vec2(c["sizeDelta"], {100, 100});
                ui.size = {ui.size.x * (hi.x - lo.x) + delta.x, ui.size.y * (hi.y - lo.y) + delta.y};
            }
    }
    for (JsonView component : node["components"]) {
        if (!component.is_object() || !enabled(component)) continue;
        const std::string_view type = component["type"].str();
        if (type == "SpriteRenderer") {
            addSprite(component, scale, ppu, out);
        } else if ((type == "UiImage" || type == "RawImage") && ui.inside) {
            addUiPicture(component, type == "RawImage", ui, out);
        } else if (type == "ScratchCover") {
            // The cover's hint is drawn from the picture's RGBA copy when its look is built.
            Sprite hint;
            if (pictureOf(component, "hintPicture", hint))
                add(out, {hint.kind == PictureKind::Emoji, std::move(hint.source), Graphics::kEmojiRasterPx, false, true});
        }
    }
    for (JsonView child : node["children"]) walk(child, scale, ppu, screen, ui, depth + 1, out);
}

}  // namespace

std::vector<Graphics::PictureNeed> templatePictures(const Template& level, Vec3 parentScale, float pixelsPerUnit,
                                                   Vec2 screen) {
    std::vector<Graphics::PictureNeed> out;
    if (Result<const Json*> root = level.tree()) walk((*root)->view(), parentScale, pixelsPerUnit, screen, {}, 0, out);
    return out;
}

Vec3 templateNodeScale(JsonView node) {
    JsonView s = node["scale"];
    if (s.is_number()) {
        const float v = s.get<float>();
        return {v, v, 1};
    }
    if (!s.is_array() || s.size() < 2) return {1, 1, 1};
    return {s[0].get<float>(), s[1].get<float>(), s.size() > 2 ? s[2].get<float>() : 1.0f};
}

}  // namespace platform
