// The level-complete panel in the real game scene: the after-state plays out first (the
// level's own tweens finish, then a beat), then the opaque card comes in, always in the
// question card's slot, with a seeded headline and decorations off the figures and the ads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "game/complete_panel.h"
#include "game/game_script.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_style.h"
#include "platform/render/world_text.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_dir.h"

namespace {

using platform::GameObject;
using platform::Rect;

// Completes levels in the real game scene and checks where the card and its decorations land and
// which headline they carry. GameScene loads the scene and waits for a level; a test then calls
// leveComplete, steps the engine until the panel is ready and reads rectangles or text from it.
// Loading can fail, so tests assert loaded before they use the pointers. Rectangles that only
// share an edge do not overlap: spans 0 to 2 and 2 to 5 give 2 > 2, which is false.
bool overlaps(const Rect& a, const Rect& b) {
    return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
           std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
}

// The game scene on the fixed clock with its first level on screen.
class GameScene {
public:
    GameScene() {
        platform::log::setQuiet(true);
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dir.path()}));
        engine.addSystem<platform::PhysicsSystem>();
        engine.addSystem<platform::TweenSystem>();
        platform::RenderSystem::install(engine, true, "test");
        loaded = engine.loadSceneNow("Wobble") && (game = wobble::GameScript::instanceIn(engine)) &&
                 engine.runUntil([this] { return game->currentObject.get() != nullptr; }, 600);
        staging = loaded ? game->gameComplete->getComponent<wobble::CompletePanel>() : nullptr;
    }
    ~GameScene() { platform::log::setQuiet(false); }

    testsupport::TempDir dir;
    platform::Engine engine;
    wobble::GameScript* game = nullptr;
    wobble::CompletePanel* staging = nullptr;
    bool loaded = false;
};

TEST(CompletePanel, ShowsThePayoffFirstThenTheCardInTheQuestionsPlace) {
    struct Case {
        const char* name;
        float figureY;  // world units; the play area spans about -3.5..3.5
    } cases[] = {{"figure at the bottom", -2.6f}, {"figure at the top", 2.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene scene;
        ASSERT_TRUE(scene.loaded);
        platform::Engine& engine = scene.engine;
        wobble::GameScript* game = scene.game;
        GameObject* level = game->currentObject.get();

        // A big figure, and a piece of the after-state still gliding into place for 2 s.
        GameObject* figure = engine.createObject("Figure", level);
        figure->transform().setPosition({0, c.figureY, 0});
        auto* sprite = figure->addComponent<platform::SpriteRenderer>();
        sprite->picture = platform::Sprite::emoji("🧑");
        sprite->size = {2.6f, 2.6f};
        GameObject* glider = engine.createObject("Glider", level);
        platform::tween::moveTo(*glider, {1, 1, 0}, 2.0f);

        // A native ad is on screen under the level.
        ASSERT_FALSE(scene.staging->AdStrips.empty());
        for (const auto& strip : scene.staging->AdStrips) strip->setActive(true);

        game->leveComplete();
        wobble::CompletePanel* staging = scene.staging;
        ASSERT_NE(staging, nullptr);
        GameObject* card = staging->Card.get();
        ASSERT_NE(card, nullptr);
        engine.runSeconds(2.0);
        EXPECT_FALSE(card->activeSelf()) << "the after-state is still playing";
        EXPECT_FALSE(staging->ready());
        ASSERT_TRUE(engine.runUntil([&] { return staging->ready(); }, 240));
        EXPECT_TRUE(card->activeSelf());
        const Rect slot = staging->Slot->getComponent<platform::UiRect>()->screenRect();
        const Rect cardRect = card->getComponent<platform::UiRect>()->screenRect();
        EXPECT_NEAR(cardRect.x, slot.x, 1.0f);
        EXPECT_NEAR(cardRect.y, slot.y, 1.0f);
        EXPECT_NEAR(cardRect.width, slot.width, 1.0f);
        EXPECT_NEAR(cardRect.height, slot.height, 1.0f);
        EXPECT_GE(card->getComponent<platform::UiImage>()->tint.a, 1.0f) << "the card hides what is behind it";

        std::vector<wobble::CompletePanel::Figure> figures;
        wobble::CompletePanel::figuresOf(engine, *level, figures);
        auto it = std::find_if(figures.begin(), figures.end(), [](const auto& f) { return !f.scenery; });
        ASSERT_NE(it, figures.end());
        EXPECT_FALSE(overlaps(cardRect, it->rect));
        std::vector<Rect> ads;
        for (const auto& strip : staging->AdStrips) ads.push_back(strip->getComponent<platform::UiRect>()->screenRect());
        ASSERT_FALSE(ads.empty());
        for (const auto& d : staging->Decorations) {
            if (!d->activeSelf()) continue;
            const Rect r = d->getComponent<platform::UiRect>()->screenRect();
            for (const auto& f : figures) {
                if (f.backdrop) continue;
                EXPECT_FALSE(overlaps(r, f.rect)) << d->name;
            }
            EXPECT_FALSE(overlaps(r, cardRect)) << d->name;
            for (const Rect& ad : ads) EXPECT_FALSE(overlaps(r, ad)) << d->name << " on an ad";
        }
        const std::string& headline = staging->Headline->getComponent<platform::TextLabel>()->text();
        EXPECT_NE(std::find(staging->Headlines.begin(), staging->Headlines.end(), headline), staging->Headlines.end());
    }
}

// Over many completions the headline is not always the same word.
TEST(CompletePanel, TheHeadlineVariesFromLevelToLevel) {
    GameScene scene;
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.staging, nullptr);
    std::set<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        scene.game->leveComplete();
        ASSERT_TRUE(scene.engine.runUntil([&] { return scene.staging->ready(); }, 600));
        seen.insert(scene.staging->Headline->getComponent<platform::TextLabel>()->text());
        // Moves on before the next round, so that leveComplete is not called again on a level
        // already completed.
        scene.game->NextLevl();
        scene.engine.runFrames(2);
    }
    // The set drops repeats, so some of the six headlines may be the same, but a single word
    // throughout gives size 1 and fails.
    EXPECT_GE(seen.size(), 2u);
}

// A level's texts come from its file, a downloaded pack's too: whatever sizes it gives, the
// panel measures each text as it is drawn. One too big to draw is no figure; a wrap wider
// than the widest raster wraps there, and one that is no width at all does not wrap.
TEST(CompletePanel, MeasuresTextsOfAnySizeAsTheyAreDrawn) {
    GameScene scene;
    ASSERT_TRUE(scene.loaded);
    platform::Engine& engine = scene.engine;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float widestWrap = static_cast<float>(platform::kMaxTextRasterPx) / engine.camera().pixelsPerUnit();
    std::string wide;  // far wider than one raster on one line
    for (int i = 0; i < 40; ++i) wide += "wobble ";

    GameObject* probe = engine.createObject("Probe", nullptr);
    auto* text = engine.createObject("Text", probe)->addComponent<platform::WorldText>();
    auto measured = [&](float fontSize, float wrapWidth) -> std::optional<Rect> {
        text->fontSize = fontSize;
        text->wrapWidth = wrapWidth;
        std::vector<wobble::CompletePanel::Figure> figures;
        wobble::CompletePanel::figuresOf(engine, *probe, figures);
        if (figures.empty()) return std::nullopt;
        EXPECT_EQ(figures.size(), 1u);
        return figures.front().rect;
    };
    auto same = [](const std::optional<Rect>& a, const std::optional<Rect>& b) {
        if (!a || !b) return !a && !b;
        return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
    };

    text->text = "Hi";
    const std::optional<Rect> line = measured(60, 0);
    ASSERT_TRUE(line);
    for (float fontSize : {1e30f, inf, nan, static_cast<float>(platform::kMaxTextPx) + 1}) {
        SCOPED_TRACE(fontSize);
        EXPECT_FALSE(measured(fontSize, 0)) << "a text too big to be drawn is no figure";
    }

    text->text = wide;
    const std::optional<Rect> oneLine = measured(60, 0), atWidest = measured(60, widestWrap);
    EXPECT_FALSE(oneLine) << "one line wider than a raster is not drawn";
    ASSERT_TRUE(atWidest);
    EXPECT_LE(atWidest->width, static_cast<float>(platform::kMaxTextRasterPx));
    EXPECT_GT(atWidest->height, line->height) << "wrapped at the widest raster";
    struct Case {
        const char* name;
        float wrapWidth;
        const std::optional<Rect>& expected;
    } cases[] = {
        {"wider than any screen", 1e30f, atWidest}, {"infinite", inf, atWidest}, {"not a number", nan, oneLine},
        {"hugely negative", -1e30f, oneLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(same(measured(60, c.wrapWidth), c.expected));
    }
    engine.destroy(probe);
}

}  // namespace
