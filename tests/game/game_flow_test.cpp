// The game controller on a real engine: the stored counter, the start decision, level
// copies, completion, the hint and the step to the next level with its reshuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game_world.h"
#include "platform/core/run_report.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "sdk/attribution.h"
#include "platform/ui/event_system.h"

using gametest::GameWorld;
using gametest::RunSetup;

namespace {

class GameFlow : public testing::Test {
protected:
    // The path is the same on each call, so worlds built one after another within a test read and
    // write one store, like successive runs. Table tests make their own TempDir per case instead,
    // because a counter left by one row would change the next.
    std::string data() const { return dir.file("data"); }
    testsupport::TempDir dir;
};

// Keeps the wanted messages in the order they were logged, duplicates included, so a caller can
// check both how often and in what sequence they came. A line counts only if it equals "info: "
// plus the message exactly; the rest are dropped.
std::vector<std::string> infoLines(const platform::log::Capture& capture, std::initializer_list<const char*> wanted) {
    std::vector<std::string> out;
    for (const std::string& line : capture.lines())
        for (const char* w : wanted)
            if (line == std::string("info: ") + w) out.push_back(w);
    return out;
}

// No frame is run after the scene is loaded, so these values are what creation alone leaves
// behind.
TEST_F(GameFlow, StoredCounterAtCreation) {
    struct Case {
        const char* name;
        bool allLevels;
        std::optional<int> level;
        // With the full list on and a stored value of three or more, the rows fit lvl = 3 + Level
        // % 5 and StartIndex = Level / 5: 12 gives 3 + 2 = 5 and 2, 9 gives 3 + 4 = 7 and 1.
        // Stored values 1 and 2 are raised to 3 and start at lvl 3. With packs off the counter
        // goes back to 0, yet StartIndex still reflects the old 12.
        int lvl, storedLevel, startIndex;
        bool logsLevel;
    } cases[] = {
        {"first run", true, std::nullopt, 0, 0, 0, false},
        {"first run, packs off", false, std::nullopt, 0, 0, 0, false},
        {"one level done", true, 1, 3, 3, 0, false},
        {"below three", true, 2, 3, 3, 0, false},
        {"twelve", true, 12, 5, 12, 2, true},
        {"three", true, 3, 6, 3, 0, true},
        {"nine", true, 9, 7, 9, 1, true},
        {"packs off resets", false, 12, 0, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir run;
        // Must exist before the world, or lines logged while the shell and the scene are created
        // would be missed.
        platform::log::Capture capture;
        GameWorld world(run.file("data"), RunSetup{.allLevels = c.allLevels, .storedLevel = c.level});
        world.loadGameScene();
        EXPECT_EQ(world.game->lvl, c.lvl);
        EXPECT_EQ(world.stored("Level"), c.storedLevel);
        // stored() answers -1 for an absent key, so 0 proves the key was written, even on a first
        // run.
        EXPECT_EQ(world.stored("FirstTime"), 0);
        EXPECT_EQ(world.shell->StartIndex, c.startIndex);
        // The check works both ways: rows with logsLevel false require that the line is absent.
        // For the rows without a stored value that means no "Level = 0" line.
        EXPECT_EQ(capture.contains("info: 777F Level = " + std::to_string(c.level.value_or(0))), c.logsLevel);
    }
}

TEST_F(GameFlow, StartDecisionByScreenSetting) {
    struct Case {
        int screenShow;
        std::optional<int> firstTime;
        bool intro;
        // A shown intro leaves the value as it was, or 0 if there was none, since nothing here
        // goes on to play. Setting 6 without the intro turns 1 back into 0, which makes the
        // following run show it again; setting 5 keeps the 1.
        int firstTimeAfter;
        // Going straight into play reloads the banner once, while the intro asks for neither kind
        // of ad. Only the row with setting 0 also expects an interstitial.
        int interstitials, banners;
    } cases[] = {
        {0, std::nullopt, false, 0, 1, 1},
        {1, std::nullopt, true, 0, 0, 0},
        {4, 1, true, 1, 0, 0},
        {5, 0, true, 0, 0, 0},
        {5, 1, false, 1, 0, 1},
        {6, 0, true, 0, 0, 0},
        {6, 1, false, 0, 0, 1},
        {7, 1, false, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("app_screenShow " + std::to_string(c.screenShow) + " FirstTime " +
                     std::to_string(c.firstTime.value_or(-1)));
        testsupport::TempDir run;
        GameWorld world(run.file("data"), RunSetup{.screenShow = c.screenShow, .storedFirstTime = c.firstTime});
        world.loadGameScene();
        world.engine.runFrames(3);

        EXPECT_EQ(world.shown("Panels/Cards"), c.intro);
        EXPECT_EQ(world.shown("Panels/Game"), !c.intro);
        EXPECT_FALSE(world.shown("Panels/Jigsaw"));
        EXPECT_FALSE(world.shown("Panels/Tutorial"));
        // A level copy is made only when play begins, so behind the intro there is none yet.
        EXPECT_EQ(world.game->currentObject.get() != nullptr, !c.intro);
        EXPECT_EQ(world.stored("FirstTime"), c.firstTimeAfter);
        EXPECT_EQ(world.core->requestCounts().interstitialShows, c.interstitials);
        EXPECT_EQ(world.core->requestCounts().bannerReloads, c.banners);
        EXPECT_EQ(sdk::attribution(world.engine).events(), std::vector<std::string>{"GameStarted"});
        // The report holds indexes into the scene's AllPanels list, where 0 is Panels/Game and 1
        // is Panels/Cards. One entry means that no other panel was opened on the way.
        EXPECT_EQ(platform::runReport(world.engine).get("panels"), nlohmann::json::array({c.intro ? 1 : 0}));
    }
}

TEST_F(GameFlow, ScreenSettingSixShowsTheIntroEverySecondRun) {
    std::vector<bool> intros;
    for (int run = 0; run < 4; ++run) {
        // Each world is destroyed at the end of its pass, and only the shared data folder carries
        // FirstTime over to the next one.
        GameWorld world(data(), RunSetup{.screenShow = 6});
        world.loadGameScene();
        world.engine.runFrames(2);
        bool intro = world.shown("Panels/Cards");
        intros.push_back(intro);
        // Showing the intro alone leaves FirstTime at 0, so without this call the next run would
        // show the intro again and the alternation would never start.
        if (intro) world.game->StartGame();  // the intro's last screen leads into play
        world.engine.runFrames(2);
        EXPECT_TRUE(world.shown("Panels/Game"));
    }
    EXPECT_EQ(intros, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GameFlow, FirstLevelCopyShowsItsOptionAndText) {
    GameWorld world(data(), RunSetup{.allLevels = true, .storedLevel = 4});  // lvl 7
    world.loadGameScene();
    world.engine.runFrames(2);
    ASSERT_EQ(world.currentLevel(), "B7");
    EXPECT_EQ(world.game->currentObject->parent(), world.object("LevelParent"));
    EXPECT_EQ(wobble::LevelScript::instanceIn(world.engine), world.game->currentObject->getComponent<wobble::LevelScript>());
    EXPECT_FALSE(world.shown("Panels/Game/Option0"));
    // Templates get OptionNo = index % 2, so B7 selects option 1.
    EXPECT_TRUE(world.shown("Panels/Game/Option1"));
    EXPECT_EQ(world.labelText("Panels/Game/FirstTxt"), "first B7");
    EXPECT_EQ(world.core->requestCounts().nativeLoads, 1);
    EXPECT_EQ(platform::runReport(world.engine).get("levelsPlayed"), nlohmann::json::array({"B7"}));
    EXPECT_EQ(platform::runReport(world.engine).get("lvl"), 7);
    // The eight built-in templates are the whole list, because levelsURL is empty and no pack adds
    // to it.
    EXPECT_EQ(platform::runReport(world.engine).get("levelsCount"), 8);
}

TEST_F(GameFlow, SecondEventDispatcherIsRemoved) {
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        testsupport::TempDir run;
        GameWorld world(run.file("data"), RunSetup{});
        world.loadGameScene(count);
        world.engine.runFrames(2);
        std::vector<platform::EventSystem*> left;
        world.engine.findObjectsOfType(left);
        // At most one dispatcher is removed, however many there are: 1 stays 1, 2 becomes 1 and 3
        // becomes 2.
        EXPECT_EQ(static_cast<int>(left.size()), count >= 2 ? count - 1 : count);
        // The first one is the one to go, and only its component: the object itself must still be
        // found here.
        EXPECT_EQ(world.object("EventSystem0")->getComponent<platform::EventSystem>() == nullptr, count >= 2);
    }
}

TEST_F(GameFlow, PanelWaitsLevelSecondsThenShowsTheClosingText) {
    GameWorld world(data(), RunSetup{.allLevels = false});
    world.loadGameScene();
    world.engine.runFrames(2);
    auto* level = world.game->currentObject->getComponent<wobble::LevelScript>();
    // The routine runs on the level copy but belongs to the controller's logic, so it is tied to
    // both and ends as soon as either is gone.
    level->startRoutine(wobble::GameScript::instanceIn(world.engine)->Wait_Level_Completed_Panel(),
                            platform::alsoEndWhenDead(*wobble::GameScript::instanceIn(world.engine)));

    // The two checks bracket the wait: the panel is still hidden after 1.4 seconds and must be up
    // by 1.6.
    world.engine.runSeconds(1.4);
    EXPECT_FALSE(world.shown("Complete"));
    world.engine.runSeconds(0.2);
    EXPECT_TRUE(world.shown("Complete"));
    EXPECT_EQ(world.labelText("Complete/LastTxt"), "last B0");
    EXPECT_FALSE(world.shown("UI"));
    EXPECT_FALSE(world.shown("BG"));
    EXPECT_FALSE(world.shown("Brain"));

    // A Ref turns false once its object is destroyed, which a plain pointer could not show after
    // the next step.
    platform::Ref<platform::GameObject> finished(world.game->currentObject.get());
    // Starting play has already made requests of its own, so the step to the next level is
    // measured as a difference from this snapshot.
    const wobble::AdsManager::RequestCounts before = world.core->requestCounts();
    world.game->NextLevl();
    EXPECT_FALSE(world.shown("Complete"));
    EXPECT_TRUE(world.shown("UI"));
    world.engine.step();
    EXPECT_FALSE(finished);
    EXPECT_EQ(world.currentLevel(), "B1");
    EXPECT_EQ(world.labelText("Panels/Game/FirstTxt"), "first B1");
    EXPECT_TRUE(world.shown("Panels/Game/Option1"));
    EXPECT_FALSE(world.shown("Panels/Game/Option0"));
    EXPECT_EQ(world.core->requestCounts().interstitialShows, before.interstitialShows + 1);
    EXPECT_EQ(world.core->requestCounts().nativeLoads, before.nativeLoads + 1);
}

TEST_F(GameFlow, CompletionWaitEndsWithItsLevelOrItsController) {
    {
        SCOPED_TRACE("level copy removed during the wait");
        testsupport::TempDir run;
        GameWorld world(run.file("data"), RunSetup{.allLevels = false});
        world.loadGameScene();
        world.engine.runFrames(2);
        auto* level = world.game->currentObject->getComponent<wobble::LevelScript>();
        level->startRoutine(wobble::GameScript::instanceIn(world.engine)->Wait_Level_Completed_Panel(),
                            platform::alsoEndWhenDead(*wobble::GameScript::instanceIn(world.engine)));
        world.engine.runSeconds(1.0);
        world.game->NextLevl();
        // Two seconds have now passed since the routine began, well beyond the 1.6 by which the
        // panel would have opened. The empty closing text shows that the routine's ending did not
        // run for the new level either.
        world.engine.runSeconds(1.0);
        EXPECT_FALSE(world.shown("Complete"));
        EXPECT_TRUE(world.shown("UI"));
        EXPECT_EQ(world.labelText("Complete/LastTxt"), "");
    }
    {
        SCOPED_TRACE("controller removed during the wait");
        testsupport::TempDir run;
        GameWorld world(run.file("data"), RunSetup{.allLevels = false});
        world.loadGameScene();
        world.engine.runFrames(2);
        auto* level = world.game->currentObject->getComponent<wobble::LevelScript>();
        level->startRoutine(wobble::GameScript::instanceIn(world.engine)->Wait_Level_Completed_Panel(),
                            platform::alsoEndWhenDead(*wobble::GameScript::instanceIn(world.engine)));
        // The level copy stays, so only the tie to the controller can end the routine here.
        // world.game must not be used from this point on; shown() looks panels up from the scene
        // root, which remains.
        world.engine.destroy(world.game);
        world.engine.runSeconds(2.0);
        EXPECT_FALSE(wobble::GameScript::instanceIn(world.engine));
        EXPECT_FALSE(world.shown("Complete"));
    }
}

TEST_F(GameFlow, HintPressedTwiceStaysShown) {
    GameWorld world(data(), RunSetup{.allLevels = false});
    world.loadGameScene();
    world.engine.runFrames(2);
    platform::GameObject* hint = world.game->currentObject->find("Hint");
    // The template starts the hint inactive, so finding it active later is the result of the
    // press.
    ASSERT_FALSE(hint->activeSelf());
    for (int press = 1; press <= 2; ++press) {
        world.game->HintClickAction();
        world.engine.step();
        EXPECT_TRUE(hint->activeSelf());
        EXPECT_TRUE(world.shown("BG"));
        // Each press counts as a reward request, including the second one, which must not toggle
        // the hint off again.
        EXPECT_EQ(world.core->requestCounts().rewardShows, press);
    }
}

// Solving clears the picture for the payoff: the hint, its backdrop and the used prop
// leave at once, before the wait for the panel, and the panel finds them gone.
TEST_F(GameFlow, SolvingTakesTheHintAndTheUsedPropAway) {
    GameWorld world(data(), RunSetup{.allLevels = false});
    world.loadGameScene();
    world.engine.runFrames(2);
    platform::GameObject* hint = world.game->currentObject->find("Hint");
    platform::GameObject* tool = world.game->currentObject->find("Tool");
    world.game->HintClickAction();
    world.engine.step();
    ASSERT_TRUE(hint->activeSelf());
    ASSERT_TRUE(tool->activeSelf());
    // No frame is stepped before the checks below, so the hint, the backdrop and the prop listed
    // in DoneProps have to leave within this call.
    world.game->levelSolved();
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_FALSE(tool->activeSelf());
    EXPECT_FALSE(world.shown("BG"));
    EXPECT_FALSE(world.shown("Complete")) << "the panel still waits";
    world.game->HintClickAction();
    world.engine.step();
    EXPECT_FALSE(hint->activeSelf()) << "a solved level shows no hint again";
    EXPECT_FALSE(world.shown("BG"));
}

TEST_F(GameFlow, StoredCounterWrapsPastMaxLevels) {
    struct Case {
        const char* name;
        bool withShell;
        int maxLevels;
        // The bound itself is still a valid stored value and only going past it wraps: with 5, 4
        // becomes 5 and 5 becomes 0. All starting values are above 2, since loading would raise a
        // smaller one to 3 and spoil the comparison.
        int before, after;
    } cases[] = {
        {"four stays below", true, 5, 4, 5},
        {"five goes over", true, 5, 5, 0},
        {"grown bound keeps six", true, 7, 5, 6},
        {"no shell: built-in bound", false, 0, 5, 0},
        {"far past the bound", true, 5, 12, 0},
        {"the largest value wraps, no overflow", true, 5, std::numeric_limits<int>::max(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir run;
        GameWorld world(run.file("data"), RunSetup{.storedLevel = c.before, .withShell = c.withShell});
        // Without a shell there is no bound to set, so the 0 in that row is unused and the game
        // falls back on its own, which also wraps after 5.
        if (world.shell) world.shell->MaxLevels = c.maxLevels;
        world.loadGameScene();
        world.engine.runFrames(2);
        ASSERT_EQ(world.stored("Level"), c.before);
        world.completeAndNext();
        EXPECT_EQ(world.stored("Level"), c.after);
        EXPECT_EQ(platform::runReport(world.engine).get("storedLevel"), c.after);
    }
}

TEST_F(GameFlow, PacksOffPlaysThreeThenReshuffles) {
    // Present only to count requests: its address is preset on the shell, and the test ends by
    // requiring that nobody asked for it.
    testsupport::TestHttpServer server;
    auto playRun = [&](const std::string& dataDir, std::vector<std::string>& played, std::vector<std::string>& order) {
        platform::log::Capture capture;
        GameWorld world(dataDir, RunSetup{.allLevels = false,
                                          .storedLevel = 12,
                                          .builtInLevels = 5,
                                          .presetURL = {server.url("/pack0")}});
        world.loadGameScene();
        world.engine.runFrames(2);
        EXPECT_EQ(world.stored("Level"), 0);
        // Five templates are built in, but with packs off the list is cut to the first three.
        EXPECT_EQ(world.levelNames(), (std::vector<std::string>{"B0", "B1", "B2"}));
        world.completeAndNext();
        world.completeAndNext();
        EXPECT_EQ(infoLines(capture, {"AA", "BB"}), (std::vector<std::string>{"BB", "BB"}));
        // Clearing here separates the two ordinary steps, which log one "BB" each, from the third,
        // which runs off the end of the list and reshuffles first.
        capture.clear();
        world.completeAndNext();
        EXPECT_EQ(world.game->lvl, 0);
        EXPECT_EQ(infoLines(capture, {"AA", "BB"}), (std::vector<std::string>{"AA", "AA", "AA", "BB"}));
        order = world.levelNames();
        EXPECT_EQ(world.currentLevel(), order.front());
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Sorting removes the shuffled order, so this proves that the reshuffle neither lost nor
        // repeated a level.
        EXPECT_EQ(sorted, (std::vector<std::string>{"B0", "B1", "B2"}));
        for (const auto& name : platform::runReport(world.engine).get("levelsPlayed")) played.push_back(name.get<std::string>());
        // Lets outstanding routines finish, so a late pack request would still reach the server's
        // count.
        world.settle();
    };
    std::vector<std::string> played, order, againPlayed, againOrder;
    playRun(data(), played, order);
    // A separate folder gives the second run the same starting store, and GameWorld fixes the seed
    // at 7, so both runs must produce the same order.
    playRun(dir.file("other"), againPlayed, againOrder);
    EXPECT_EQ((std::vector<std::string>(played.begin(), played.begin() + 3)),
              (std::vector<std::string>{"B0", "B1", "B2"}));
    EXPECT_EQ(played.back(), order.front());
    EXPECT_EQ(againOrder, order) << "the reshuffle follows the engine's seed";
    EXPECT_EQ(server.totalRequests(), 0) << "no pack loading with the full list off";
}

// A counter below 0 (a hand-edited store) steps as if it were 0.
TEST(StoredCounter, NegativeValuesCountAsZero) {
    EXPECT_EQ(wobble::GameScript::nextStoredLevel(-1, 5), 1);
    EXPECT_EQ(wobble::GameScript::nextStoredLevel(std::numeric_limits<int>::min(), 5), 1);
    // The value equals its bound, so the step must wrap; adding 1 before comparing would overflow
    // int.
    EXPECT_EQ(wobble::GameScript::nextStoredLevel(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), 0);
}

// A level whose template fails when play reaches it is passed over, not stood before.
TEST_F(GameFlow, LevelThatCannotBeShownIsPassedOver) {
    GameWorld world(data(), RunSetup{.allLevels = false});
    auto broken = std::make_shared<platform::Template>();
    broken->source = "pack.zip:Broken";
    auto level = gametest::levelTemplate("Broken");
    // Text where a number is expected makes creating this template fail, though it sits in the
    // list like any other.
    level["components"][0]["OptionNo"] = "three";
    broken->root = level;
    world.loadGameScene();
    // Swapped in after loading, at index 1, so B0 still starts normally and the failure comes only
    // on the step to the next level.
    world.game->Levels[1] = broken;
    world.engine.runFrames(2);
    ASSERT_EQ(world.currentLevel(), "B0");
    platform::log::Capture capture;
    // Capture still records while the log is quiet, as the checks below rely on. The setting is
    // not tied to this world, so it is switched back right after the step.
    platform::log::setQuiet(true);
    world.completeAndNext();
    platform::log::setQuiet(false);
    EXPECT_EQ(world.currentLevel(), "B2");
    EXPECT_EQ(world.game->lvl, 2);
    EXPECT_TRUE(capture.containsPart("pack.zip:Broken"));
    EXPECT_TRUE(capture.contains("warning: 777F Moving on to level index 2"));

    // Nothing in the list can be shown: one error, and the game still runs.
    for (auto& level : world.game->Levels) level = broken;
    capture.clear();
    // With each entry failing, the search has to give up after going through the list instead of
    // circling for ever.
    world.completeAndNext();
    EXPECT_TRUE(capture.contains("error: 777F No level can be shown (3 in the list)"));
    world.engine.runFrames(2);
}

}  // namespace
