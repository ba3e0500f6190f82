#include "platform/render/pictures/template_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/sprite.h"

namespace platform {
namespace {

constexpr int kMaxDepth = 64;  // deeper trees are refused by the builder anyway

Vec3 localScale(JsonView node) {
    JsonView s = node["scale"];
    if (s.is_number()) {
        const float v = s.get<float>();
        return {v, v, 1};
    }
    if (!s.is_array() || s.size() < 2) return {1, 1, 1};
    return {s[0].get<float>(), s[1].get<float>(), s.size() > 2 ? s[2].get<float>() : 1.0f};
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
    auto same = [&](const Graphics::PictureNeed& n) {
        return n.emoji == emoji && n.source == sprite.source && n.onScreenPx == px && n.masked == masked;
    };
    if (std::find_if(out.begin(), out.end(), same) == out.end()) out.push_back({emoji, std::move(sprite.source), px, masked});
}

void walk(JsonView node, Vec3 parentScale, float ppu, int depth, std::vector<Graphics::PictureNeed>& out) {
    if (!node.is_object() || depth > kMaxDepth) return;
    if (JsonView active = node["active"]; active.is_boolean() && !active.get<bool>()) return;
    const Vec3 own = localScale(node);
    const Vec3 scale{parentScale.x * own.x, parentScale.y * own.y, parentScale.z * own.z};
    for (JsonView component : node["components"]) {
        if (!component.is_object() || component["type"].str() != "SpriteRenderer") continue;
        if (JsonView enabled = component["enabled"]; enabled.is_boolean() && !enabled.get<bool>()) continue;
        addSprite(component, scale, ppu, out);
    }
    for (JsonView child : node["children"]) walk(child, scale, ppu, depth + 1, out);
}

}  // namespace

std::vector<Graphics::PictureNeed> templatePictures(const Template& level, Vec3 parentScale, float pixelsPerUnit) {
    std::vector<Graphics::PictureNeed> out;
    if (Result<const Json*> root = level.tree()) walk((*root)->view(), parentScale, pixelsPerUnit, 0, out);
    return out;
}

}  // namespace platform
