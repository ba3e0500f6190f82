/*
 * Draws the scene each frame and skips work whose result would be the same. Drawables, masks and
 * draw settings register in lists that do not own them, each holding a system_ pointer back.
 * render() calls drawFrame(), which either keeps the last frame whole or collects, sorts and draws
 * the drawables, with drawOne() replaying a kept drawing where its key still matches. noteDrawn()
 * then records the state that the next frame is compared with. Screenshots run through the same
 * drawFrame(), and their files are written by a PngWriter.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <typeinfo>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/pictures/png_writer.h"
#include "platform/render/pictures/template_pictures.h"
#include "platform/render/reveal_mask.h"
#include "platform/render/text/template_texts.h"

namespace platform {

namespace {

// A level swap frees its pictures' megabytes in the middle of the heap, where the allocator
// keeps them; handing those pages back keeps the next level's peak from standing on them.
constexpr std::size_t kRemovalsBeforeTrim = 32;

void returnFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);  // about a millisecond, once per swap
#endif
}

}  // namespace

Drawable::~Drawable() { detach(); }

// Does nothing when the engine has no render system yet; install() later picks up the components
// that were enabled before it.
void Drawable::attach(Engine& engine) {
    if (system_) return;
    if (auto* rs = engine.system<RenderSystem>()) rs->add(this);
}

void Drawable::detach() {
    if (system_) system_->remove(this);
}

DrawSettings::~DrawSettings() { unwatch(); }

void DrawSettings::watch(Engine& engine) {
    if (system_) return;
    if (auto* rs = engine.system<RenderSystem>()) rs->watch(this);
}

void DrawSettings::unwatch() {
    if (system_) system_->unwatch(this);
}

RenderSystem::RenderSystem(bool headless, const std::string& windowTitle, const std::string& assetsRoot,
                           WindowDrawing drawing)
    : graphics_(std::make_unique<Graphics>(headless, windowTitle, assetsRoot, drawing)) {
    // Check mode draws everything even where a kept drawing would do, and compares the two; with
    // this variable a difference also aborts the program.
    if (const char* check = std::getenv("WOBBLE_CHECK_KEPT_DRAWINGS"); check && std::string_view(check) == "1")
        checkKept_ = abortOnMismatch_ = true;
    if (const char* keep = std::getenv("WOBBLE_KEEP_DRAWINGS"); keep && std::string_view(keep) == "0") keepDrawings_ = false;
}

// Queued screenshots are finished first. Drawables release their graphics while graphics_ still
// exists, and the back pointers are cleared so that objects outliving the system do not call into
// it from their destructors.
RenderSystem::~RenderSystem() {
    finishScreenshots();
    for (Drawable* d : drawables_) {
        d->releaseGraphics();
        d->system_ = nullptr;
    }
    for (RevealMask* m : masks_) m->system_ = nullptr;
    for (DrawSettings* w : watched_) w->system_ = nullptr;
}

namespace {

// Components that were enabled before the system existed join it now.
void attachExisting(RenderSystem& rs, GameObject& object) {
    for (auto& c : object.components()) {
        // Only this component is skipped, not the object: the children are still visited below.
        if (!c->isActiveAndEnabled()) continue;
        if (auto* d = dynamic_cast<Drawable*>(c.get())) rs.add(d);
        if (auto* m = dynamic_cast<RevealMask*>(c.get())) rs.addMask(m);
        if (auto* w = dynamic_cast<DrawSettings*>(c.get())) rs.watch(w);
    }
    for (int i = 0; i < object.childCount(); ++i) attachExisting(rs, *object.child(i));
}

}  // namespace

bool RenderSystem::ok() const { return graphics_->ok(); }
const std::string& RenderSystem::error() const { return graphics_->error(); }
bool RenderSystem::headless() const { return graphics_->headless(); }
bool RenderSystem::drawsOwnCanvas() const { return graphics_->ownCanvas(); }
Vec2 RenderSystem::measureText(std::string_view utf8, const TextStyle& style) { return graphics_->measureText(utf8, style); }

// Safe to call again: an existing system is returned as it is, and the arguments of the later call
// are ignored.
RenderSystem& RenderSystem::install(Engine& engine, bool headless, const std::string& windowTitle,
                                   WindowDrawing drawing) {
    if (auto* existing = engine.system<RenderSystem>()) return *existing;
    auto& rs = engine.addSystem<RenderSystem>(headless, windowTitle, engine.options().assetsRoot, drawing);
    for (auto& root : engine.roots()) attachExisting(rs, *root);
    return rs;
}

// A drawable belongs to one system at a time, so it leaves its old one before joining this one.
void RenderSystem::add(Drawable* d) {
    if (!d || d->system_ == this) return;
    if (d->system_) d->system_->remove(d);
    drawables_.push_back(d);
    d->system_ = this;
    d->kept_.clear();  // what it drew elsewhere is not in this system's list
    changed_ = true;
}

void RenderSystem::remove(Drawable* d) {
    if (!d || d->system_ != this) return;
    auto it = std::find(drawables_.begin(), drawables_.end(), d);
    if (it != drawables_.end()) {
        drawables_.erase(it);
        ++removedSinceTrim_;
    }
    // Never leave a dangling entry in the draw list (a drawable may go while others draw).
    std::replace(frame_.begin(), frame_.end(), d, static_cast<Drawable*>(nullptr));
    d->system_ = nullptr;
    changed_ = true;
}

void RenderSystem::watch(DrawSettings* w) {
    if (!w || w->system_ == this) return;
    if (w->system_) w->system_->unwatch(w);
    watched_.push_back(w);
    w->system_ = this;
    changed_ = true;
}

void RenderSystem::unwatch(DrawSettings* w) {
    if (!w || w->system_ != this) return;
    std::erase(watched_, w);
    w->system_ = nullptr;
    changed_ = true;
}

// Hands over what the template will draw, ahead of its copy being shown, so that drawFrame() can
// prepare it bit by bit. Without a parent the world scale is 1 on each axis.
void RenderSystem::preparePictures(const Template& level, const GameObject* parent) {
    if (!engine_ || !graphics_->ok()) return;
    moreTexts_ = nullptr;
    const Vec3 scale = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
    graphics_->preparePictures(templatePictures(level, scale, engine_->camera().pixelsPerUnit()));
    graphics_->prepareTexts(templateTexts(level, scale, engine_->camera().pixelsPerUnit()));
}

void RenderSystem::alsoPrepareTexts(std::vector<TextNeed> needs) {
    if (graphics_->ok()) graphics_->alsoPrepareTexts(std::move(needs));
}

void RenderSystem::addMask(RevealMask* m) {
    if (!m || m->system_ == this) return;
    masks_.push_back(m);
    m->system_ = this;
    // The pose is taken when the next frame is drawn: a stamp placed right after it was
    // created is then simply a new mask, not a moved one.
    m->seen_ = false;
    changed_ = true;
}

void RenderSystem::removeMask(RevealMask* m) {
    if (!m || m->system_ != this) return;
    auto it = std::find(masks_.begin(), masks_.end(), m);
    if (it != masks_.end()) masks_.erase(it);
    m->system_ = nullptr;
    ++maskRevision_;
    changed_ = true;
}

// Raises maskRevision_ once for each already known mask that changed: with two known masks, one of
// them moved, and one new mask, it goes up by 1. refreshFrame() stands first in the condition so
// that it runs for new masks too.
void RenderSystem::checkMasks() {
    for (RevealMask* m : masks_) {
        bool known = m->seen_;
        if (m->refreshFrame() && known) ++maskRevision_;
    }
}

Drawable* RenderSystem::drawableOf(Component& c) {
    // A cross cast costs a walk of the class tree and name compares; for one class the
    // Drawable part always sits at the same offset in the object.
    const std::type_info* type = &typeid(c);
    for (const DrawableType& t : drawableTypes_)
        if (t.type == type)
            return t.drawable ? reinterpret_cast<Drawable*>(reinterpret_cast<char*>(&c) + t.offset) : nullptr;
    auto* d = dynamic_cast<Drawable*>(&c);
    // A class without a Drawable part is remembered as well, so its components do not pay for the
    // cast each frame.
    drawableTypes_.push_back({type, d != nullptr, d ? reinterpret_cast<char*>(d) - reinterpret_cast<char*>(&c) : 0});
    return d;
}

// Walks the tree depth first, an object's own components before its children: two drawables on a
// root and one on its child get indices 0, 1 and 2. An inactive object hides its whole subtree.
void RenderSystem::collect(GameObject& object) {
    if (!object.activeSelf()) return;
    for (auto& c : object.components()) {
        if (!c->enabled()) continue;
        Drawable* d = drawableOf(*c);
        if (!d || d->system_ != this) continue;
        // framesDrawn_ rises only after drawing, so adding 1 gives the number of the frame in the
        // making; drawFrame() uses the mark to find drawables this walk did not reach.
        d->seen_ = framesDrawn_ + 1;
        d->treeIndex_ = treeCounter_++;
        frame_.push_back(d);
    }
    for (int i = 0; i < object.childCount(); ++i) collect(*object.child(i));
}

// Decides whether the last frame can stand as it is. The cheap comparisons come first, and the
// keys of all settings and drawables are worked out only when those agree.
bool RenderSystem::unchangedSinceDrawn(Engine& engine, std::uint64_t seed) const {
    if (changed_ || drawnEngine_ != &engine || !keepDrawings_) return false;
    if (engine.sceneChanges() != drawnSceneChanges_ || seed != drawnSeed_ || !(background_ == drawnBackground_) ||
        !(engine.screenSize() == drawnScreen_) || !graphics_->holdsFrame(drawnStamp_))
        return false;
    for (const RevealMask* m : masks_)
        if (m->shapeChanged()) return false;
    for (const DrawSettings* w : watched_) {
        DrawHasher key;
        w->settingsKey(key);
        if (key.value() != w->key_) return false;
    }
    for (const Drawable* d : drawables_) {
        DrawHasher key;
        // A drawable that gives no state key cannot vouch for itself, so its presence alone forces
        // a new drawing.
        if (!d->stateKey(key) || key.value() != d->stateKey_) return false;
    }
    return true;
}

// Stands in for a drawn frame in the counters: if the last drawn frame ended with 40 kept
// drawings, keptTaken_ grows by 40.
void RenderSystem::keepFrame() {
    graphics_->keepFrame();
    keptTaken_ += keptByLastFrame_;
    ++framesKept_;
    ++framesDrawn_;
    lastFrameKept_ = true;
}

// Records what unchangedSinceDrawn() compares. sceneChanges and seed are values from before the
// drawing: if the count was 41 and a layout update made it 42 while drawing, 41 is stored and the
// next frame does not match.
void RenderSystem::noteDrawn(Engine& engine, std::uint64_t sceneChanges, std::uint64_t seed) {
    changed_ = false;
    drawnEngine_ = &engine;
    drawnSceneChanges_ = sceneChanges;
    drawnSeed_ = seed;
    drawnBackground_ = background_;
    drawnScreen_ = engine.screenSize();
    drawnStamp_ = graphics_->frameStamp();
    for (DrawSettings* w : watched_) {
        DrawHasher key;
        w->settingsKey(key);
        w->key_ = key.value();
    }
    keptByLastFrame_ = 0;
    for (Drawable* d : drawables_) {
        DrawHasher key;
        // The 0 is only a filler: unchangedSinceDrawn() refuses a drawable without a key before
        // looking at the stored value.
        d->stateKey_ = d->stateKey(key) ? key.value() : 0;
        if (d->kept_.recording != 0) ++keptByLastFrame_;
    }
}

void RenderSystem::drawFrame(Engine& engine) {
    engine_ = &engine;
    Graphics& g = *graphics_;
    if (!beforeDraw_.empty()) {
        std::vector<std::function<void(Graphics&)>> work;
        // The list is swapped out first, so a callback that adds more work does not change the
        // vector being walked; that work waits for the next drawFrame().
        work.swap(beforeDraw_);
        for (auto& w : work) w(g);
    }
    if (moreTexts_) {
        // Cleared before the call, so this source of texts is asked only once.
        auto more = std::move(moreTexts_);
        moreTexts_ = nullptr;
        g.alsoPrepareTexts(more());
    }
    // Text gets its turn only in a frame where prepareNextPicture() returns false, which spreads
    // the preparation over several frames.
    if (!g.prepareNextPicture()) g.prepareNextText();
    const Camera& camera = engine.camera();
    DrawHasher seed;
    g.seedDrawKey(seed, camera);
    // The scene as it stands before anything draws: a layout brought up to date while
    // drawing counts as a change, and the next frame is drawn again.
    const std::uint64_t sceneChanges = engine.sceneChanges();
    const bool unchanged = unchangedSinceDrawn(engine, seed.value());
    lastFrameKept_ = false;
    // In check mode the frame is drawn all the same, and the answer serves as a prediction to test
    // below.
    if (unchanged && !checkKept_) {
        keepFrame();
        return;
    }
    // Runs before any drawing, so that every drawable in this frame meets the same mask poses and
    // revision.
    checkMasks();
    g.beginFrame(background_);
    frame_.clear();
    treeCounter_ = 0;
    for (auto& root : engine.roots()) collect(*root);
    // Drawables that are not components of the scene tree come last in tree order.
    for (Drawable* d : drawables_)
        if (d->seen_ != framesDrawn_ + 1) {
            // Whatever is still registered but was not marked by collect() is drawn too, so a
            // drawable has to detach in order to stop being drawn.
            d->seen_ = framesDrawn_ + 1;
            d->treeIndex_ = treeCounter_++;
            frame_.push_back(d);
        }
    for (Drawable* d : frame_) {
        // The sort values are read once into fields: the comparisons then make no calls and see
        // the same values throughout the sort.
        d->sortLayer_ = d->drawLayer();
        d->sortOrder_ = d->drawOrder();
        d->sortDepth_ = d->drawDepth();
    }
    // std::sort with the tree index as the last key: a stable order without stable_sort's buffer.
    std::sort(frame_.begin(), frame_.end(), [](const Drawable* a, const Drawable* b) {
        if (a->sortLayer_ != b->sortLayer_) return a->sortLayer_ < b->sortLayer_;
        if (a->sortOrder_ != b->sortOrder_) return a->sortOrder_ < b->sortOrder_;
        // Larger depths go first: of two drawables with equal layer and order, depth 5 is drawn
        // before depth 2, which then covers it.
        if (a->sortDepth_ != b->sortDepth_) return a->sortDepth_ > b->sortDepth_;
        return a->treeIndex_ < b->treeIndex_;
    });
    const bool keeping = keepDrawings_ && g.keepsDrawings();
    for (size_t i = 0; i < frame_.size(); ++i) {
        Drawable* d = frame_[i];
        // remove() puts null in the place of a drawable that went away while others drew, which
        // keeps the indices of this loop valid.
        if (!d) continue;
        if (keeping) drawOne(*d, camera, seed, unchanged);
        else d->draw(g, camera);
    }
    g.finishFrame();
    ++framesDrawn_;
    // Reached with unchanged set only in check mode. The prediction was that nothing differs, so a
    // single changed pixel means that some key or notice is incomplete.
    if (unchanged && g.lastFrameStats().pixels != 0) {
        log::error("a frame kept whole would have missed " + std::to_string(g.lastFrameStats().pixels) +
                   " changed pixels: a change the render system did not hear of");
        keptMismatches_.push_back("a kept frame");
        if (abortOnMismatch_) std::abort();
    }
    noteDrawn(engine, sceneChanges, seed.value());
}

// Replays the drawable's kept commands when its key matches, otherwise draws it and tries to keep
// the result. The key starts from a copy of the frame's seed, so a change in what seedDrawKey()
// covers makes every kept drawing stale.
void RenderSystem::drawOne(Drawable& d, const Camera& camera, const DrawHasher& seed, bool expectKept) {
    Graphics& g = *graphics_;
    DrawHasher key = seed;
    // Without a key there is no way to tell later whether the drawing still holds, so none is
    // kept.
    if (!d.drawKey(g, camera, key)) {
        d.kept_.clear();
        d.draw(g, camera);
        return;
    }
    const std::uint64_t k = key.value();
    const bool same = g.canReplay(d.kept_, k);
    if (same) ++keptTaken_;
    else ++drawingsMade_;
    if (same && !checkKept_) {
        g.replay(d.kept_);
        return;
    }
    // Marks where this drawable's commands begin, so that they can be compared with the kept ones
    // and stored under the new key.
    const DrawList::Mark from = g.drawingMark();
    DrawHasher before;
    g.seedDrawKey(before, camera);
    d.draw(g, camera);
    // The comparison has to come before keepDrawing() below, which replaces the drawing it is made
    // against.
    if (same && !g.sameAsKept(d.kept_, from)) keptMismatch(d, "its key misses a change");
    else if (expectKept && g.keptFromLastFrame(d.kept_) && !g.sameAsKept(d.kept_, from))
        keptMismatch(d, "its state key misses a change");
    // A drawing that changed the clip or the target leaves more behind than its commands.
    DrawHasher after;
    g.seedDrawKey(after, camera);
    if (g.keepsDrawings() && after.value() == before.value()) g.keepDrawing(d.kept_, k, from);
    else d.kept_.clear();
}

void RenderSystem::keptMismatch(Drawable& d, const char* why) {
    std::string name = "a drawable";
    if (auto* c = dynamic_cast<Component*>(&d)) name = c->typeName() + " on '" + c->gameObject().name + "'";
    log::error("the kept drawing of " + name + " differs from what it draws now: " + why);
    keptMismatches_.push_back(name);
    if (abortOnMismatch_) std::abort();
}

// Draws, presents and closes one frame.
void RenderSystem::render(Engine& engine) {
    drawFrame(engine);
    const bool waits = graphics_->presentWaitsForDisplay();
    if (waits) {
        // When presenting blocks until the display is ready, the work is flushed and the time
        // taken beforehand, so that frameWorkEnded_ does not include the wait.
        graphics_->flush();
        frameWorkEnded_ = std::chrono::steady_clock::now();
    }
    graphics_->present();
    if (!waits) frameWorkEnded_ = std::chrono::steady_clock::now();
    endFrame();
    // Removals add up over frames: 20 in one frame and 12 in a later one reach 32 and trigger the
    // trim, which comes after the frame has been presented.
    if (removedSinceTrim_ >= kRemovalsBeforeTrim) {
        removedSinceTrim_ = 0;
        returnFreePages();
    }
}

// Follows the outcome of the latest drawFrame(), since a kept frame never went through
// beginFrame().
void RenderSystem::endFrame() {
    if (lastFrameKept_) graphics_->endKeptFrame();
    else graphics_->endFrame();
}

// Draws a fresh frame and lets save read it before anything else is drawn. With a window the
// picture is made offscreen, then the frame is drawn again for the window and presented; headless,
// one drawing is enough. Either way endFrame() runs once, also when saving failed.
template <class Save>
Result<void> RenderSystem::capture(Save save) {
    Engine* engine = engine_;
    if (!graphics_->ok() || !engine) return Error{ErrorKind::Io, graphics_->ok() ? "no engine" : graphics_->error()};
    bool windowed = !graphics_->headless();
    if (windowed) graphics_->setOffscreen(true);
    drawFrame(*engine);
    Result<void> saved = save();
    if (windowed) {
        graphics_->setOffscreen(false);
        drawFrame(*engine);
        graphics_->present();
    }
    endFrame();
    if (!saved) log::warning("screenshot failed: " + saved.error().message);
    return saved;
}

Result<void> RenderSystem::captureScreenshot(const std::string& pngPath) {
    return capture([&] { return graphics_->savePng(pngPath); });
}

// Success means that the canvas was read and the file opened. Errors in writing surface later, at
// the next call or in finishScreenshots().
Result<void> RenderSystem::queueScreenshot(const std::string& pngPath) {
    logScreenshotErrors();
    return capture([&]() -> Result<void> {
        if (!pngWriter_) pngWriter_ = std::make_unique<PngWriter>(graphics_->workers());
        const SDL_Point size = graphics_->canvasSize();
        OwnedSurface pixels = pngWriter_->blankPicture(size.x, size.y);
        if (!pixels || !graphics_->readPixelsInto(pixels.get())) {
            // The surface may be null here, which recycle() accepts and ignores.
            pngWriter_->recycle(std::move(pixels));
            return Error{ErrorKind::Io, "cannot read the canvas"};
        }
        return pngWriter_->queue(std::move(pixels), pngPath);
    });
}

void RenderSystem::finishScreenshots() {
    if (!pngWriter_) return;
    // The errors are collected after the wait, so those of the last pictures are logged too. The
    // writer itself stays for later screenshots.
    pngWriter_->finish();
    logScreenshotErrors();
}

void RenderSystem::logScreenshotErrors() {
    if (!pngWriter_) return;
    for (const std::string& e : pngWriter_->takeErrors()) log::warning("screenshot failed: " + e);
}

}  // namespace platform
