// The page's question, wobble_probe(QUERY), answered as JSON in the game's screen pixels
// (1080 x 1920, y down):
//   "NAME" or "A/B/NAME"  every active object whose path ends so: [{path, id, x, y, w, h}]
//                         (id: the same object's from one answer to the next)
//                         (its UI rectangle; a world object's collider or cover around its position)
//   "@X,Y"                the screen point of world point X,Y: {x, y}
//   "#NAME"               a point another layer named (setProbePoint), e.g. "#adclose" for the
//                         close button of the full-screen ad on show: {x, y}, or null
#include "platform/app/page_probe.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider2d.h"
#include "platform/render/scratch_cover.h"
#include "platform/ui/ui_rect.h"

namespace platform {
namespace {

Engine* gEngine = nullptr;

std::map<std::string, ProbePoint>& probePoints() {
    static std::map<std::string, ProbePoint> points;
    return points;
}

bool endsWithPath(const std::string& path, const std::string& tail) {
    if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return false;
    return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

nlohmann::json describe(Engine& engine, GameObject& object) {
    nlohmann::json out{{"path", object.path()}, {"id", reinterpret_cast<std::uintptr_t>(&object)}};
    Rect r;
    if (auto* rect = object.getComponent<UiRect>()) {
        r = rect->screenRect();
    } else {
        const Vec3 position = object.transform().position();
        const Vec3 scale = object.transform().lossyScale();
        Vec2 size{0, 0};
        if (auto* cover = object.getComponent<ScratchCover>()) size = cover->size;
        else if (auto* box = object.getComponent<BoxCollider2D>()) size = box->size();
        const float ppu = engine.camera().pixelsPerUnit();
        const Vec2 c = engine.camera().worldToScreen(position);
        const float w = size.x * std::fabs(scale.x) * ppu, h = size.y * std::fabs(scale.y) * ppu;
        r = Rect{c.x - w / 2, c.y - h / 2, w, h};
    }
    out["x"] = r.x, out["y"] = r.y, out["w"] = r.width, out["h"] = r.height;
    return out;
}

void collect(Engine& engine, GameObject& object, const std::string& tail, nlohmann::json& found) {
    if (!object.activeInHierarchy()) return;
    if (endsWithPath(object.path(), tail)) found.push_back(describe(engine, object));
    for (int i = 0; i < object.childCount(); ++i)
        if (GameObject* child = object.child(i)) collect(engine, *child, tail, found);
}

nlohmann::json answer(Engine& engine, const std::string& query) {
    if (!query.empty() && query.front() == '#') {
        auto it = probePoints().find(query);
        Vec2 point;
        if (it == probePoints().end() || !it->second(point)) return nullptr;
        return {{"x", point.x}, {"y", point.y}};
    }
    if (!query.empty() && query.front() == '@') {
        float x = 0, y = 0;
        if (std::sscanf(query.c_str() + 1, "%f,%f", &x, &y) != 2) return nullptr;
        const Vec2 p = engine.camera().worldToScreen(Vec3{x, y, 0});
        return {{"x", p.x}, {"y", p.y}};
    }
    nlohmann::json found = nlohmann::json::array();
    for (const auto& root : engine.roots())
        if (root) collect(engine, *root, query, found);
    return found;
}

}  // namespace

void setProbedEngine(Engine* engine) { gEngine = engine; }

void setProbePoint(const std::string& name, ProbePoint where) {
    if (where) probePoints()[name] = std::move(where);
    else probePoints().erase(name);
}

}  // namespace platform

// The answer lives until the next question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wobble_probe(const char* query) {
    static std::string text;
    try {
        text = platform::gEngine && query ? platform::answer(*platform::gEngine, query).dump() : "null";
    } catch (...) {
        text = "null";
    }
    return text.c_str();
}
