// The pack budget and parts rule against the game's own levels: every built-in level and
// every level of the sample pack would pass as a pack level, so the limits leave room.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/pack_levels.h"
#include "platform/core/engine.h"
#include "platform/core/template_budget.h"

namespace {

TEST(PackLevelRules, EveryShippedLevelKeepsToThePackBudget) {
    platform::Engine engine;
    const std::filesystem::path assets = engine.assetPath("");
    int checked = 0;
    for (const char* folder : {"levels", "packs/pack1"}) {
        for (const auto& entry : std::filesystem::directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            const std::string name = std::string(folder) + "/" + entry.path().stem().string();
            SCOPED_TRACE(name);
            EXPECT_LE(std::filesystem::file_size(entry.path()), platform::TemplateBudget{}.maxTextBytes);
            platform::Result<platform::TemplatePtr> level = engine.loadTemplate(name);
            ASSERT_TRUE(level) << level.error().message;
            EXPECT_EQ(wobble::packLevelProblem(engine, **level, 10), "");
            ++checked;
        }
    }
    EXPECT_GE(checked, 38);
}

// The controllers of the game itself are no level parts; what levels are made of is.
TEST(PackLevelRules, OnlyLevelPartsAreAllowed) {
    for (const char* part : {"SpriteRenderer", "BoxCollider2D", "ScratchCover", "LevelScript", "Canvas", "Scratch",
                             "EraserScript", "Level_25_Dummny_Object", "Moveobject"})
        EXPECT_TRUE(wobble::allowedInPackLevels(part)) << part;
    for (const char* controller : {"GameScript", "StartingAds", "AdsManager", "DDOL_Manager", "EventSystem",
                                   "CompletePanel", "LoadSceneManager", ""})
        EXPECT_FALSE(wobble::allowedInPackLevels(controller)) << controller;
}

}  // namespace
