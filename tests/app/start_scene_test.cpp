// A run's engine as the command line makes it: the data folder named in the log, stored
// progress forgotten on --reset-progress and kept without it, and the gallery left with
// the back key (Escape).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_engine.h"
#include "app/command_line.h"
#include "app/game_loop.h"
#include "app/settings.h"
#include "platform/core/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/text_file.h"
#include "wobble_process.h"

namespace {

class AppRun : public ::testing::Test {
protected:
    // The engine of `wobble --headless ARGS`; null (with a failure) when it cannot be made.
    std::unique_ptr<platform::Engine> engine(std::vector<std::string> args, wobble::CommandLineOptions* used = nullptr) {
        args.insert(args.begin(), "--headless");
        wobble::ParsedCommandLine parsed = wobble::parseCommandLine(args);
        EXPECT_EQ(parsed.outcome, wobble::ParsedCommandLine::Outcome::Run) << parsed.error;
        auto settings = wobble::loadRunSettings(wobble::appAssetsRoot(), "");
        EXPECT_EQ(testsupport::failureOf(settings), "");
        if (!settings) return nullptr;
        wobble::CreatedEngine created =
            wobble::createAppEngine({parsed.options, wobble::appAssetsRoot(), *settings, nullptr});
        EXPECT_TRUE(created.engine) << created.error;
        if (used) *used = parsed.options;
        return std::move(created.engine);
    }
    testsupport::TempDir dir;
};

TEST_F(AppRun, ResetProgressForgetsTheStoreAndOnlyThen) {
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    const struct {
        bool reset;
        int level;
        const char* logged;
    } cases[] = {
        {false, 7, nullptr},
        {true, 0, "progress reset: "},
        {true, 0, "progress reset: nothing was stored yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reset ? "reset" : "kept");
        if (c.level == 7) platform::KeyValueStore(data + "/prefs.json").setInt("Level", 7);
        platform::log::Capture log;
        std::vector<std::string> args = {"--autoplay", "--data-dir", data};
        if (c.reset) args.push_back("--reset-progress");
        auto made = engine(args);
        ASSERT_TRUE(made);
        EXPECT_TRUE(log.containsPart("info: data folder: " + data + " (progress in " + data + "/prefs.json)"));
        EXPECT_EQ(platform::prefs(*made).getInt("Level", 0), c.level);
        if (c.logged) EXPECT_TRUE(log.containsPart(c.logged));
        else EXPECT_FALSE(log.containsPart("progress reset"));
    }
}

TEST_F(AppRun, TheBackKeyLeavesTheGallery) {
    wobble::CommandLineOptions options;
    auto made = engine({"--gallery", "--data-dir", dir.file("data")}, &options);
    ASSERT_TRUE(made);
    auto start = wobble::loadStartScene(*made, options);
    ASSERT_TRUE(start && *start == wobble::StartScene::Gallery) << testsupport::failureOf(start);
    for (int i = 0; i < 5; ++i) made->step();
    EXPECT_FALSE(made->quitRequested());
    made->input().queueBack();
    wobble::LoopOptions loop;
    loop.maxGameSeconds = 10;  // a gallery that ignored the key would end here, failing
    EXPECT_EQ(wobble::runGameLoop(*made, loop), 0);
    EXPECT_LT(made->frameCount(), 10u);
}

// Where the scene to begin with is missing or broken, the start fails with the reason, and
// with no scene at all there is only nothing to play.
TEST(StartScene, AMissingOrBrokenSceneIsTheReasonTheRunCannotStart) {
    struct Case {
        const char* name;
        bool gallery;
        const char* loadingText;  // scenes/Loading.json, or none
        const char* error;        // the start's error; null: it starts
        platform::ErrorKind kind;
    } cases[] = {
        {"the gallery asked for and missing", true, nullptr, "the gallery scene is missing (",
         platform::ErrorKind::NotFound},
        {"a loading scene that is not JSON", false, "{\"objects\": [", "scenes/Loading.json: not valid JSON",
         platform::ErrorKind::BadData},
        {"no scene at all", false, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir assets;
        std::filesystem::create_directories(assets.file("scenes"));
        if (c.loadingText) testsupport::writeText(assets.file("scenes/Loading.json"), c.loadingText);
        platform::EngineOptions engineOptions;
        engineOptions.assetsRoot = assets.path();
        platform::Engine engine(engineOptions);
        wobble::CommandLineOptions options;
        options.launch.gallery = c.gallery;
        platform::log::Capture quiet;
        const platform::Result<wobble::StartScene> start = wobble::loadStartScene(engine, options);
        if (!c.error) {
            ASSERT_TRUE(start) << start.error().message;
            EXPECT_EQ(*start, wobble::StartScene::NothingToPlay);
            continue;
        }
        ASSERT_FALSE(start);
        EXPECT_EQ(start.error().kind, c.kind);
        EXPECT_EQ(start.error().message.rfind(c.error, 0), 0u) << start.error().message;
    }
}

}  // namespace
