#pragma once
// Owns the Graphics and draws every registered Drawable once per rendered frame (each
// frame windowed; headless only frames asked for with Engine::requestRender, and
// screenshots). Keeps the set of active reveal masks for masked sprites.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/base/result.h"
#include "platform/core/engine.h"
#include "platform/render/drawable.h"
#include "platform/render/text_style.h"
#include "platform/render/window_drawing.h"

namespace platform {

class Graphics;
class PngWriter;
class RevealMask;
struct Template;

class RenderSystem : public EngineSystem {
public:
    RenderSystem(bool headless, const std::string& windowTitle, const std::string& assetsRoot,
                 WindowDrawing drawing = WindowDrawing::Auto);
    ~RenderSystem() override;

    // Adds a render system to the engine (assets from the engine's assets folder).
    static RenderSystem& install(Engine& engine, bool headless, const std::string& windowTitle,
                                 WindowDrawing drawing = WindowDrawing::Auto);
    static RenderSystem* of(Engine& engine) { return engine.system<RenderSystem>(); }

    Graphics& graphics() { return *graphics_; }
    // The renderer's state, for code that does not draw: false when no renderer could be
    // made (error() says why); headless draws into memory.
    bool ok() const;
    const std::string& error() const;
    bool headless() const;
    // The game's own rasteriser draws the frames (headless, or a window without a GPU).
    bool drawsOwnCanvas() const;
    // The size a text takes on screen, in pixels.
    Vec2 measureText(std::string_view utf8, const TextStyle& style);
    void setBackgroundColor(Color c) { background_ = c; }
    Color backgroundColor() const { return background_; }

    void add(Drawable* drawable);
    void remove(Drawable* drawable);
    std::size_t drawableCount() const { return drawables_.size(); }
    void watch(DrawSettings* settings);
    void unwatch(DrawSettings* settings);

    // Draws the current state now (clear, sorted drawables) without presenting. When
    // nothing changed since the last frame (the engine counted no scene change, no
    // drawable's or setting's state key moved, no texture, mask, camera or background
    // changed) the canvas already shows it: the frame is kept as it is and nothing runs.
    void drawFrame(Engine& engine);
    // Frames kept that way so far.
    std::uint64_t framesKept() const { return framesKept_; }
    // When the last presented frame's own work ended: once presented, or, where presenting
    // waits for the display's refresh (vsync), once its drawing was handed over.
    std::chrono::steady_clock::time_point lastFrameWorkEnded() const { return frameWorkEnded_; }
    // Renders the current state right now (headless too) and writes it as a PNG.
    Result<void> captureScreenshot(const std::string& pngPath);
    // The same, but the PNG is compressed on a worker thread (a run taking many pictures
    // does not wait for it). A path that cannot be opened fails at once; later errors are
    // logged. finishScreenshots() waits for all of them (the render system does on its way out).
    Result<void> queueScreenshot(const std::string& pngPath);
    void finishScreenshots();
    // Checking: every drawable draws each frame, and where it would have taken its kept
    // drawing of the last frame, the two must be the same; each one that is not is logged
    // as an error and listed here ("<type> on '<object>'"). A frame that would have been
    // kept whole is drawn too and must redraw nothing (else it is listed as "a kept frame",
    // with the drawables that differ). WOBBLE_CHECK_KEPT_DRAWINGS=1 in the environment
    // turns it on and makes a difference abort the run.
    void setCheckKeptDrawings(bool on) { checkKept_ = on; }
    const std::vector<std::string>& keptDrawingMismatches() const { return keptMismatches_; }
    // Drawables that took their kept drawing (or, checking, would have) and that drew, so far.
    std::uint64_t keptDrawingsTaken() const { return keptTaken_; }
    std::uint64_t drawingsMade() const { return drawingsMade_; }
    // Off: every drawable draws every frame, as before drawings were kept (benchmarks
    // compare both; WOBBLE_KEEP_DRAWINGS=0 in the environment turns it off).
    void setKeepDrawings(bool on) { keepDrawings_ = on, changed_ = true; }
    // Frames drawn so far (rendered frames and screenshots).
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // Work that matters only once something is drawn, such as filling a new texture's
    // pixels: done before the next frame is drawn, so a run that draws none never pays.
    void beforeNextDraw(std::function<void(Graphics&)> work) {
        beforeDraw_.push_back(std::move(work));
        changed_ = true;
    }
    // The pictures and world texts of a template about to be copied under `parent` (null:
    // at the root) are rasterised ahead, one before each frame drawn from now on, so the
    // frame that first shows the copy finds them cached.
    void preparePictures(const Template& level, const GameObject* parent);
    // More texts the same coming screen draws (labels around the template's copy). The
    // second form works them out before the next frame drawn, so a run that draws none
    // never lays them out; the next preparePictures drops it if no frame came between.
    void alsoPrepareTexts(std::vector<TextNeed> needs);
    void alsoPrepareTexts(std::function<std::vector<TextNeed>()> needs) { moreTexts_ = std::move(needs); }

    // --- reveal masks -------------------------------------------------------------------
    void addMask(RevealMask* mask);
    void removeMask(RevealMask* mask);
    // Active masks in the order they were added.
    const std::vector<RevealMask*>& masks() const { return masks_; }
    // Changes whenever a mask is removed, moved or reshaped (additions only append), so a
    // masked sprite knows when it must rebuild its coverage from scratch.
    std::uint64_t maskRevision() const { return maskRevision_; }
    // Marks the masks as changed (a mask whose shape was edited from code).
    void invalidateMasks() { ++maskRevision_, changed_ = true; }

    void onAdded(Engine& engine) override { engine_ = &engine; }
    void render(Engine& engine) override;

private:
    void collect(GameObject& object);
    Drawable* drawableOf(Component& c);
    void logScreenshotErrors();
    template <class Save>
    Result<void> capture(Save save);
    void checkMasks();
    void drawOne(Drawable& d, const Camera& camera, const DrawHasher& seed, bool expectKept);
    void keptMismatch(Drawable& d, const char* why);
    // Nothing the canvas shows changed since the last frame drawn.
    bool unchangedSinceDrawn(Engine& engine, std::uint64_t seed) const;
    void keepFrame();
    // What the next frame is compared with, taken after a frame is drawn.
    void noteDrawn(Engine& engine, std::uint64_t sceneChanges, std::uint64_t seed);
    void endFrame();

    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<PngWriter> pngWriter_;  // made on the first queued screenshot
    std::vector<std::function<void(Graphics&)>> beforeDraw_;
    std::function<std::vector<TextNeed>()> moreTexts_;
    Engine* engine_ = nullptr;
    Color background_{0.12f, 0.16f, 0.22f, 1};
    std::vector<Drawable*> drawables_;
    std::vector<Drawable*> frame_;  // this frame's draw list, reused
    std::vector<RevealMask*> masks_;
    std::uint64_t maskRevision_ = 1;
    std::uint64_t framesDrawn_ = 0;
    std::chrono::steady_clock::time_point frameWorkEnded_{};
    int treeCounter_ = 0;
    // Drawables gone since the heap last gave its free pages back (a level or screen swap).
    std::size_t removedSinceTrim_ = 0;
    bool keepDrawings_ = true, checkKept_ = false, abortOnMismatch_ = false;
    std::uint64_t keptTaken_ = 0, drawingsMade_ = 0;
    std::vector<std::string> keptMismatches_;
    struct DrawableType {
        const std::type_info* type;
        bool drawable;
        std::ptrdiff_t offset;  // of the Drawable part from the Component part
    };
    std::vector<DrawableType> drawableTypes_;

    std::vector<DrawSettings*> watched_;
    // The last frame drawn, for telling that nothing changed since.
    bool changed_ = true;  // something the render system holds (its lists, its switches)
    const Engine* drawnEngine_ = nullptr;
    std::uint64_t drawnSceneChanges_ = 0, drawnStamp_ = 0, drawnSeed_ = 0;
    Color drawnBackground_{};
    Vec2 drawnScreen_{};
    std::size_t keptByLastFrame_ = 0;  // drawables whose drawing the last frame kept
    std::uint64_t framesKept_ = 0;
    bool lastFrameKept_ = false;
};

}  // namespace platform
