#pragma once
// A scratch-off cover on a surface object: the player rubs it away with the pointer and
// the level reads how much is gone. The cover is a rectangle of `size` world units centred
// on its object (following the object's position, rotation and scale); while the pointer
// is held over it a round brush clears it, each frame sweeping from the previous pointer
// position so fast strokes leave no gaps. A press that starts off the cover and slides onto
// it rubs too. The erased fraction comes from a coverage grid and costs nothing to read.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/appearance.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/render/coverage_grid.h"
#include "platform/render/drawable.h"
#include "platform/render/erasable_surface.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace platform {

class ScratchCover : public Component, public Drawable, public Tintable, public ErasableSurface {
public:
    ScratchCover();
    ~ScratchCover() override;

    // --- settings ---------------------------------------------------------------------
    Vec2 size{4, 4};                    // "size", world units, centred on the object
    float brushRadius = 0.35f;          // "brushRadius", world units
    float cellsPerUnit = 48;            // "cellsPerUnit", grid cells per local unit
    Color coverColor = Color::white();  // "coverColor", tints the pattern (alpha fades it)
    std::string pattern = "silver";     // "pattern": silver, gold, fog, leaves, mud, plain
    Sprite hintPicture;                 // "hintPicture": emoji or PNG shown faintly on the cover
    int sortingOrder = 0;               // "sortingOrder"

    static void describe(TypeBuilder<ScratchCover>& t);

    // --- game API -----------------------------------------------------------------------
    // Erased fraction of the cover, 0 (untouched) to 1 (all gone).
    float progress() const override { return grid_.erasedFraction(); }
    // Covers everything again.
    void resetCover();
    // The pointer is held and the brush is over the cover this frame.
    bool isScratching() const { return scratching_; }

    // The grid behind the cover (built at creation, rebuilt when size or resolution change).
    const CoverageGrid& grid() const { return grid_; }
    // World point -> grid cell units (x right, y down from the cover's top-left corner).
    Vec2 worldToGrid(Vec3 world) const;
    // The brush radius in grid cells, through the object's scale.
    float brushRadiusInCells() const;

    // --- Tintable -----------------------------------------------------------------------
    Color color() const override { return coverColor; }
    void setColor(Color c) override { coverColor = c; }

    // --- drawing ------------------------------------------------------------------------
    int drawLayer() const override { return kWorldDrawLayer; }
    int drawOrder() const override { return sortingOrder; }
    float drawDepth() const override;
    void draw(Graphics& graphics, const Camera& camera) override;
    bool stateKey(DrawHasher& key) const override;
    void releaseGraphics() override;
    // Its pixels were made (on the first frame it showed).
    bool hasPixels() const { return static_cast<bool>(texture_); }

    // --- callbacks ----------------------------------------------------------------------
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void ensureGrid();
    void rub(Vec3 world, bool continueStroke);
    bool brushTouchesCover(Vec2 gridPoint, float radiusCells) const;
    void buildLook(Graphics& graphics);
    void refreshPixels(Graphics& graphics, const CellRect& changed);

    CoverageGrid grid_;
    Vec2 builtSize_{};
    float builtCellsPerUnit_ = -1;

    bool stroking_ = false;   // the pointer has been held since the last stamp
    bool scratching_ = false;
    Vec3 lastWorld_{};

    // The cover's look at one texel a cell: the pattern (with the hint) built once, and
    // the pixels shown (the pattern where covered, clear where rubbed), refreshed only
    // inside the grid's dirty rect.
    std::vector<std::uint8_t> lookPixels_;
    std::vector<std::uint8_t> shownPixels_;
    bool lookBuilt_ = false;
    OwnedTexture texture_;
};

}  // namespace platform
