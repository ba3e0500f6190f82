#pragma once
// Textures as drawing code outside the renderer holds them: a cache's texture with its
// size, or one a component owns. The backend's texture type stays opaque here, so the
// components that keep textures need no renderer headers.
#include <memory>

namespace platform {

struct Texture;  // a backend's texture (SDL's, or the game's own canvas's)

// A texture owned by a cache (or by an OwnedTexture) with its size in pixels.
struct CachedTexture {
    Texture* texture = nullptr;
    int w = 0, h = 0;
    explicit operator bool() const { return texture != nullptr; }
};

class Graphics;

// A texture a component owns (streaming composites). Destroyed with its owner, or with the
// renderer if that goes first.
class OwnedTexture {
public:
    OwnedTexture() = default;
    ~OwnedTexture() { reset(); }
    OwnedTexture(OwnedTexture&& o) noexcept;
    OwnedTexture& operator=(OwnedTexture&& o) noexcept;
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;

    const CachedTexture& get() const { return tex_; }
    Texture* texture() const { return tex_.texture; }
    int w() const { return tex_.w; }
    int h() const { return tex_.h; }
    explicit operator bool() const { return tex_.texture != nullptr; }
    void reset();

private:
    friend class Graphics;
    CachedTexture tex_;
    std::weak_ptr<Graphics*> owner_;  // expired: the renderer went, and its textures with it
};

}  // namespace platform
