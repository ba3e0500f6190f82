#pragma once
// A texture shown in the UI, stretched over the element's rectangle: one set by code (a
// downloaded ad picture) or a picture by name ("png:...", "emoji:..."). Without either it
// draws a plain rectangle of its colour.
#include <string>

#include "platform/core/appearance.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

class RawImage : public UiGraphic, public PictureSwappable {
public:
    Sprite picture;  // "picture"

    static void describe(TypeBuilder<RawImage>& t);

    // Shows a texture the caller owns and keeps alive while it is shown (null: none).
    void setTexture(Texture* texture);
    // Shows a picture by name instead ("" clears it); warns on an unknown name.
    void setTexture(const std::string& pictureName);
    void setPictureName(const std::string& name) override { setTexture(name); }
    Texture* texture() const { return texture_.texture; }

    void draw(Graphics& graphics, const Camera& camera) override;
    bool drawKey(Graphics& graphics, const Camera& camera, DrawHasher& key) override;
    void releaseGraphics() override { texture_ = {}; }

protected:
    void ownSettingsKey(DrawHasher& key) const override;

private:
    CachedTexture textureFor(Graphics& graphics, const DrawState& s) const;
    CachedTexture texture_;
    std::vector<Vec2> screen_;
};

}  // namespace platform
