// Rub-away art: the soft masks that wear a shaped cover away follow the finger through
// the real pointer path, without gaps on a fast stroke and only where the art is.
#include <algorithm>
#include <cmath>
#include <vector>

#include "levels/rub_away_art.h"
#include "platform/render/reveal_mask.h"
#include "scratch_world.h"

namespace scratchtest {
namespace {

class RubAwayArtTest : public ScratchWorld {
protected:
    GameObject* cover = nullptr;
    GameObject* drawn = nullptr;
    wobble::RubAwayArt* art = nullptr;

    void SetUp() override {
        json stamp = {{"name", "Rubbed"},
                      {"components", json::array({{{"type", "RevealMask"}, {"shape", "circle"}, {"size", {0.7, 0.7}}}})}};
        GameObject* level = makeLevel(
            {{"name", "level"},
             {"children",
              json::array({{{"name", "Cover"},
                            {"position", {0.5, 0.5}},
                            {"components",
                             json::array({{{"type", "ScratchCover"}, {"size", {2, 2}}, {"coverColor", "#FFFFFF00"}},
                                          {{"type", "RubAwayArt"},
                                           {"art", "Art"},
                                           {"area", {3, 3}},
                                           {"spacing", 0.1},
                                           {"stamp", stamp}}})}},
                           {{"name", "Art"}}})}});
        cover = level->find("Cover");
        drawn = level->find("Art");
        art = cover->getComponent<wobble::RubAwayArt>();
        ASSERT_NE(art, nullptr);
    }

    std::vector<Vec3> stampPositions() const {
        std::vector<Vec3> out;
        for (int i = 0; i < cover->childCount(); ++i)
            if (cover->child(i)->getComponent<platform::RevealMask>()) out.push_back(cover->child(i)->transform().position());
        return out;
    }
    // Largest distance from a point of the segment to its nearest stamp.
    float widestGap(Vec2 a, Vec2 b) const {
        std::vector<Vec3> stamps = stampPositions();
        float worst = 0;
        for (int i = 0; i <= 100; ++i) {
            float t = static_cast<float>(i) / 100;
            float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
            float best = 1e9f;
            for (const Vec3& s : stamps) best = std::min(best, std::hypot(s.x - x, s.y - y));
            worst = std::max(worst, best);
        }
        return worst;
    }
};

TEST_F(RubAwayArtTest, AQuickHeldStrokeIsStampedEdgeToEdgeWithoutGaps) {
    moveTo({-0.4f, 0.5f});
    press({-0.4f, 0.5f});
    moveTo({1.4f, 0.5f});  // one frame, far beyond one brush
    release({1.4f, 0.5f});
    EXPECT_LE(widestGap({-0.4f, 0.5f}, {1.4f, 0.5f}), 0.1f);
    EXPECT_GT(cover->getComponent<platform::ScratchCover>()->progress(), 0.0f);
}

TEST_F(RubAwayArtTest, NothingIsStampedWithoutAPressOrOutsideTheArt) {
    moveTo({0.0f, 0.0f});
    moveTo({1.0f, 1.0f});  // hovering over the art
    EXPECT_EQ(art->stampCount(), 0);

    press({2.5f, 0.5f});  // right of the art's area (it ends at x 2.0)
    moveTo({2.6f, 0.8f});
    release({2.6f, 0.8f});
    EXPECT_EQ(art->stampCount(), 0);

    // A stroke leaving the art is stamped only up to its edge.
    press({1.5f, 0.5f});
    moveTo({2.5f, 0.5f});
    release({2.5f, 0.5f});
    std::vector<Vec3> stamps = stampPositions();
    ASSERT_FALSE(stamps.empty());
    for (const Vec3& s : stamps) EXPECT_LE(s.x, 2.0f + 1e-4f);
}

TEST_F(RubAwayArtTest, HoldingStillAddsNoStamps) {
    press({0.5f, 0.5f});
    int afterPress = art->stampCount();
    for (int i = 0; i < 30; ++i) engine.step();
    EXPECT_EQ(art->stampCount(), afterPress);
    release({0.5f, 0.5f});
}

TEST_F(RubAwayArtTest, OnceTheLevelHidesTheArtRubbingStampsNothing) {
    drawn->setActive(false);  // as a level does at completion
    press({0.0f, 0.5f});
    moveTo({1.0f, 0.5f});
    release({1.0f, 0.5f});
    EXPECT_EQ(art->stampCount(), 0);
}

}  // namespace
}  // namespace scratchtest
