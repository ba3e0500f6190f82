#pragma once
// What a level reads from a rub-away surface without knowing how the rubbing is done:
// the erased fraction of its cover, 0 (untouched) to 1 (all gone).
namespace platform {

class ErasableSurface {
public:
    virtual ~ErasableSurface() = default;
    virtual float progress() const = 0;
};

}  // namespace platform
