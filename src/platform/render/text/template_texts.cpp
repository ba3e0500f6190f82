/*
 * Walks a template's object tree and lists the texts its active objects and enabled components
 * would draw, without creating any object. Each node multiplies its scale into its parent's, and
 * each text turns that scale into a font size and wrap width in pixels. The list keeps tree order
 * and holds no duplicates.
 */
#include "platform/render/text/template_texts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/pictures/template_pictures.h"

namespace platform {
namespace {

template <class T>
T numberOr(JsonView v, T fallback) {
    return v.is_number() ? v.get<T>() : fallback;
}

bool flagOr(JsonView v, bool fallback) { return v.is_boolean() ? v.get<bool>() : fallback; }

// As a world text sets itself when drawn: its size and wrap follow the object's y scale.
void addWorldText(JsonView component, Vec3 scale, float ppu, std::vector<Graphics::TextNeed>& out) {
    JsonView text = component["text"];
    if (!text.is_string() || text.str().empty()) return;
    const float k = std::fabs(scale.y);
    const float size = numberOr(component["fontSize"], 48.0f) * k;
    // Written as a negated range so that a NaN size is refused too. A font size of 48 under a y
    // scale of 0.5 passes as 24.
    if (!(size >= 1.5f && size <= static_cast<float>(kMaxTextPx))) return;
    Graphics::TextNeed need;
    need.text = text.str();
    if (JsonView font = component["font"]; font.is_string()) need.font = font.str();
    need.px = static_cast<int>(std::lround(size));
    need.bold = flagOr(component["bold"], false);
    need.italic = flagOr(component["italic"], false);
    need.align = TextAlign::Center;
    const float wrap = numberOr(component["wrapWidth"], 0.0f) * ppu * k;
    // Capped while still a float, since converting one too large for int is undefined. A wrap
    // width of 3 at 100 pixels per unit and scale 0.5 gives 150; zero or less means no wrapping.
    need.wrapWidth = wrap > 0 ? static_cast<int>(std::min(wrap, static_cast<float>(kMaxTextRasterPx))) : 0;
    if (std::find(out.begin(), out.end(), need) == out.end()) out.push_back(std::move(need));
}

void walk(JsonView node, Vec3 parentScale, float ppu, int depth, std::vector<Graphics::TextNeed>& out) {
    if (!node.is_object() || depth > kTemplateWalkDepth) return;
    // Returning here skips the children too, so an inactive parent hides everything below it.
    if (JsonView active = node["active"]; active.is_boolean() && !active.get<bool>()) return;
    const Vec3 own = templateNodeScale(node);
    const Vec3 scale{parentScale.x * own.x, parentScale.y * own.y, parentScale.z * own.z};
    for (JsonView component : node["components"]) {
        if (!component.is_object() || component["type"].str() != "WorldText") continue;
        if (!flagOr(component["enabled"], true)) continue;
        addWorldText(component, scale, ppu, out);
    }
    for (JsonView child : node["children"]) walk(child, scale, ppu, depth + 1, out);
}

}  // namespace

std::vector<Graphics::TextNeed> templateTexts(const Template& level, Vec3 parentScale, float pixelsPerUnit) {
    std::vector<Graphics::TextNeed> out;
    if (Result<const Json*> root = level.tree()) walk((*root)->view(), parentScale, pixelsPerUnit, 0, out);
    return out;
}

}  // namespace platform
