#pragma once
// A stroked polyline through points in world coordinates; the width runs from
// `startWidth` to `endWidth` (world units) along the line.
#include <vector>

#include "platform/core/appearance.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/drawable.h"

namespace platform {

class LineRenderer : public Component, public Drawable, public Tintable {
public:
    float startWidth = 0.1f;       // "startWidth"
    float endWidth = 0.1f;         // "endWidth"
    Color tint = Color::white();   // "color"
    int sortingOrder = 0;          // "sortingOrder"
    std::vector<Vec3> positions;   // "positions", world coordinates

    static void describe(TypeBuilder<LineRenderer>& t);

    // The point count; growing keeps the capacity, so a redrawn path allocates nothing.
    int positionCount() const { return count_; }
    void setPositionCount(int n);
    void setPosition(int index, Vec3 p);
    Vec3 position(int index) const;
    void setWidth(float start, float end) { startWidth = start, endWidth = end; }
    Color color() const override { return tint; }
    void setColor(Color c) override { tint = c; }

    int drawOrder() const override { return sortingOrder; }
    float drawDepth() const override;
    void draw(Graphics& graphics, const Camera& camera) override;
    bool drawKey(Graphics& graphics, const Camera& camera, DrawHasher& key) override;
    bool stateKey(DrawHasher& key) const override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    int count_ = 0;
    int loadedCount_ = -1;  // "positionCount" as read from data
    std::vector<Vec2> screen_;
};

}  // namespace platform
