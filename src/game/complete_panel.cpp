#include "game/complete_panel.h"

#include <algorithm>
#include <cmath>

#include "game/game_script.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/reference_screen.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_style.h"
#include "platform/render/world_text.h"
#include "sdk/ad_simulation.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_rect.h"

namespace wobble {

using platform::GameObject;
using platform::Rect;
using platform::Vec2;

namespace {

// A picture covering more of the screen than this is the scene's backdrop, not a figure.
constexpr float kBackdropShare = 0.4f;
constexpr float kScreenW = platform::kReferenceScreenWidth, kScreenH = platform::kReferenceScreenHeight;
// Decorations keep this close to the card (screen pixels).
constexpr float kNearCard = 220;

// Shared area in square pixels; rectangles that only touch give 0. For {0,0,100,100} and
// {80,50,100,100} it is 20 * 50 = 1000. Both sides are tested because two negative gaps would
// multiply to a positive area.
float overlap(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

Rect grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

}  // namespace

void CompletePanel::describe(platform::TypeBuilder<CompletePanel>& t) {
    t.field("Card", &CompletePanel::Card)
        .field("Slot", &CompletePanel::Slot)
        .field("AdStrips", &CompletePanel::AdStrips)
        .field("Headline", &CompletePanel::Headline)
        .field("Headlines", &CompletePanel::Headlines)
        .field("Decorations", &CompletePanel::Decorations)
        .field("beatSeconds", &CompletePanel::beatSeconds)
        .field("settleLimitSeconds", &CompletePanel::settleLimitSeconds)
        .field("cardSeconds", &CompletePanel::cardSeconds);
}

void CompletePanel::onEnable() {
    // Cleared on each enable, so a picture taken on `ready()` waits for this showing and not an
    // earlier one.
    ready_ = false;
    if (GameObject* card = Card.get()) card->setActive(false);
    for (const ObjectRef& d : Decorations)
        if (d) d->setActive(false);
    startRoutine(present());
}

void CompletePanel::figuresOf(platform::Engine& engine, const GameObject& level, std::vector<Figure>& out) {
    out.clear();
    auto* renderer = platform::RenderSystem::of(engine);
    if (!renderer) return;
    platform::Graphics& graphics = renderer->graphics();
    const platform::Camera& camera = engine.camera();
    const float ppu = camera.pixelsPerUnit();
    auto add = [&](Vec2 centre, float w, float h, bool scenery) {
        if (w <= 0 || h <= 0) return;
        const bool backdrop = w * h > kBackdropShare * kScreenW * kScreenH;
        out.push_back({{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h}, scenery || backdrop, backdrop});
    };

    std::vector<platform::SpriteRenderer*> sprites;
    level.getComponentsInChildren(sprites, false);
    for (platform::SpriteRenderer* sprite : sprites) {
        if (!sprite->enabled() || sprite->tint.a <= 0.05f) continue;
        const platform::Sprite& picture = sprite->sprite();
        if (picture.kind == platform::PictureKind::None) continue;
        Vec2 size = sprite->drawnSize(graphics);
        platform::Vec3 scale = sprite->transform().lossyScale();
        add(camera.worldToScreen(sprite->transform().position()), std::fabs(size.x * scale.x) * ppu,
            std::fabs(size.y * scale.y) * ppu, picture.isShape());
    }
    std::vector<platform::WorldText*> texts;
    level.getComponentsInChildren(texts, false);
    for (platform::WorldText* text : texts) {
        if (!text->enabled() || text->text.empty() || text->tint.a <= 0.05f) continue;
        const float k = std::fabs(text->transform().lossyScale().y);
        // Sizes come from the level's file (a pack's too): a text too big to be drawn (or
        // not a number) is not on screen, and a wrap past the widest raster wraps there.
        const float px = text->fontSize * k;
        if (!(px <= static_cast<float>(platform::kMaxTextPx))) continue;
        const float wrap = text->wrapWidth * ppu * k;
        platform::TextStyle style;
        style.font = text->font;
        style.px = static_cast<int>(std::lround(std::max(px, 2.0f)));
        style.bold = text->bold;
        style.align = platform::TextAlign::Center;
        style.wrapWidth = wrap > 0 ? static_cast<int>(std::min(wrap, static_cast<float>(platform::kMaxTextRasterPx))) : 0;
        Vec2 size = renderer->measureText(text->text, style);
        add(camera.worldToScreen(text->transform().position()), size.x, size.y, false);
    }
    // A level's own buttons and pictures on its canvas (answer cards) are figures too.
    std::vector<platform::UiGraphic*> graphics2d;
    level.getComponentsInChildren(graphics2d, false);
    for (platform::UiGraphic* g : graphics2d) {
        if (!g->enabled() || g->tint.a <= 0.05f) continue;
        if (auto* rect = g->gameObject().getComponent<platform::UiRect>()) {
            const Rect r = rect->screenRect();
            add(r.center(), r.width, r.height, false);
        }
    }
        // A drawn line (a kite's string, a path home) is a figure along its whole length.
    std::vector<platform::LineRenderer*> lines;
    level.getComponentsInChildren(lines, false);
    for (platform::LineRenderer* line : lines) {
        if (!line->enabled()) continue;
        const float width = std::max(line->startWidth, line->endWidth) * ppu + 24;
        for (int i = 0; i < line->positionCount(); ++i) add(camera.worldToScreen(line->position(i)), width, width, false);
    }
}

bool CompletePanel::settled(platform::Engine& engine, const GameObject& level) {
    std::vector<platform::Animator*> animators;
    level.getComponentsInChildren(animators, false);
    for (const platform::Animator* a : animators)
        if (a->enabled() && a->isPlaying() && !a->isLooping()) return false;
    auto* tweens = engine.system<platform::TweenSystem>();
    return !tweens || !tweens->finiteTweenUnder(level);
}

platform::Routine CompletePanel::present() {
    GameScript* game = GameScript::instanceIn(engine());
    platform::Ref<GameObject> level(game ? game->currentObject.get() : nullptr);
    const double start = engine().time();
    platform::WaitUntil playedOut{[this, level, start] {
        return !level || engine().time() - start >= settleLimitSeconds || settled(engine(), *level);
    }};
    co_await playedOut;
    co_await platform::WaitSeconds{beatSeconds};
    showCard(level.get());
    co_await platform::WaitSeconds{cardSeconds};
    ready_ = true;
}

void CompletePanel::showCard(GameObject* level) {
    if (level) figuresOf(engine(), *level, figures_);
    else figures_.clear();
    adStrips_.clear();
    Rect banner;
    if (const auto* ads = sdk::AdSimulation::of(engine()); ads && ads->bannerRect(banner)) adStrips_.push_back(banner);
    for (const ObjectRef& strip : AdStrips)
        if (GameObject* s = strip.get(); s && s->activeInHierarchy())
            if (auto* r = s->getComponent<platform::UiRect>()) adStrips_.push_back(r->screenRect());

    GameObject* card = Card.get();
    auto* rect = card ? card->getComponent<platform::UiRect>() : nullptr;
    auto* panelRect = gameObject().getComponent<platform::UiRect>();
    GameObject* slot = Slot.get();
    auto* slotRect = slot ? slot->getComponent<platform::UiRect>() : nullptr;
    if (rect && panelRect && slotRect) {
        // The card takes the question card's place and size, wherever the banner put it.
        const Rect where = slotRect->screenRect();
        const float scale = panelRect->screenRect().height / std::max(1.0f, platform::UiRect::sizeOf(gameObject()).y);
        Vec2 centre;  // the card hangs from the panel's middle
        if (panelRect->screenPointToLocal(where.center(), centre)) {
            rect->setAnchoredPosition(centre);
            rect->setSizeDelta({where.width / std::max(scale, 1e-3f), where.height / std::max(scale, 1e-3f)});
        }
    }
    if (!Headlines.empty())
        if (GameObject* headline = Headline.get())
            if (auto* label = headline->getComponent<platform::TextLabel>())
                label->setText(Headlines[static_cast<size_t>(engine().randomRange(0, static_cast<int>(Headlines.size())))]);
    if (card) card->setActive(true);
    placeDecorations();
}

void CompletePanel::placeDecorations() {
    auto* panelRect = gameObject().getComponent<platform::UiRect>();
    GameObject* card = Card.get();
    auto* cardRect = card ? card->getComponent<platform::UiRect>() : nullptr;
    if (!panelRect || Decorations.empty()) return;
    std::vector<Rect> taken, backdrops;
    for (const Figure& f : figures_) (f.backdrop ? backdrops : taken).push_back(f.rect);
    taken.insert(taken.end(), adStrips_.begin(), adStrips_.end());
    if (cardRect) taken.push_back(grown(cardRect->screenRect(), 24));
    const Rect cardOnScreen = cardRect ? cardRect->screenRect() : Rect{0, kScreenH, kScreenW, 0};
    // Spots over the whole screen in a seeded order, those near the card first.
    std::vector<Vec2> spots;
    for (float y = 130; y < kScreenH - 100; y += 150)
        for (float x : {110.0f, 320.0f, 540.0f, 760.0f, 970.0f}) spots.push_back({x, y});
    for (size_t i = spots.size(); i > 1; --i)
        std::swap(spots[i - 1], spots[static_cast<size_t>(engine().randomRange(0, static_cast<int>(i)))]);
    const Vec2 cardCentre = cardRect ? cardRect->screenRect().center() : Vec2{kScreenW / 2, kScreenH};
    std::stable_sort(spots.begin(), spots.end(), [&](Vec2 a, Vec2 b) {
        return std::floor(std::fabs(a.y - cardCentre.y) / 400) < std::floor(std::fabs(b.y - cardCentre.y) / 400);
    });
    size_t next = 0;
    for (const ObjectRef& ref : Decorations) {
        GameObject* d = ref.get();
        auto* r = d ? d->getComponent<platform::UiRect>() : nullptr;
        if (!r) continue;
        const float scale = panelRect->screenRect().height / std::max(1.0f, platform::UiRect::sizeOf(gameObject()).y);
        const Vec2 size = r->sizeDelta() * scale * 1.15f;  // room for its pulse
        bool placed = false;
        for (; next < spots.size() && !placed; ++next) {
            const Rect spot{spots[next].x - size.x / 2, spots[next].y - size.y / 2, size.x, size.y};
            if (spot.x < 0 || spot.y < 0 || spot.x + spot.width > kScreenW || spot.y + spot.height > kScreenH) continue;
            // Around the card or off the scene, never scattered over it.
            const bool nearCard = spot.y <= cardOnScreen.y + cardOnScreen.height + kNearCard &&
                                  spot.y + spot.height >= cardOnScreen.y - kNearCard;
            if (!nearCard && std::any_of(backdrops.begin(), backdrops.end(), [&](const Rect& b) { return overlap(b, spot) > 0; }))
                continue;
            if (std::any_of(taken.begin(), taken.end(), [&](const Rect& t) { return overlap(grown(t, 8), spot) > 0; }))
                continue;
            Vec2 local;
            if (!panelRect->screenPointToLocal(spots[next], local)) continue;
            r->setAnchoredPosition(local);
            taken.push_back(spot);
            placed = true;
        }
        d->setActive(placed);
    }
}

}  // namespace wobble
