// The pack list and the pack loader against a real HTTP server on 127.0.0.1, real zip
// packs and a real data folder: cache hits, downloads, failures, damaged cache files,
// duplicates, the second pass and a list that comes too late.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_world.h"
#include "platform/app/run_report.h"
#include "platform/core/log.h"

using gametest::GameWorld;
using gametest::RunSetup;
using nlohmann::json;

namespace {

// Runs the pack loader end to end: a local server offers a list of URLs and zip packs, a GameWorld
// reads the list and starts the game scene, and the templates of the packs that open are appended
// after the built-in ones. A pack goes by its position in the list, which fixes its cache name in
// the data folder. That folder belongs to the fixture and outlives a GameWorld, so a second
// startRun() is the game's next run and finds what the first one cached. Server answers and cached
// files must be in place before the world starts.
class LevelPacks : public testing::Test {
protected:
    std::string data() const { return dir.file("data"); }
    std::string cachePath(int i) const { return wobble::DDOL_Manager::packCachePath(data(), i); }
    std::string packUrl(int i) const { return server.url("/pack" + std::to_string(i)); }
    std::string packPath(int i) const { return "/pack" + std::to_string(i); }

    // The order of `urls` matters: entry i is the pack that cachePath(i) names, even when the same
    // URL stands in the list twice.
    void serveList(const std::vector<std::string>& urls) {
        server.serve("/list.json", 200, json{{"levelURL", urls}}.dump(), "application/json");
    }
    void servePack(int i, const std::vector<std::string>& levels) {
        server.serve(packPath(i), 200, gametest::packBytes(scratch, levels), "application/octet-stream");
    }
    // Writes the bytes the server would send under the pack's cache name. The folder is made here
    // because no GameWorld has run on it yet.
    void cachePack(int i, const std::vector<std::string>& levels) {
        std::filesystem::create_directories(data());
        gametest::writeFile(cachePath(i), gametest::packBytes(scratch, levels));
    }
    // An empty `storedLevel` starts the game without a saved level. A saved one moves the entry at
    // which loading begins: 5 gives StartIndex 1 and 10 gives 2.
    RunSetup packsOn(std::optional<int> storedLevel = std::nullopt) const {
        return RunSetup{.allLevels = true, .storedLevel = storedLevel, .levelsURL = server.url("/list.json")};
    }
    // The usual order: the shell has its list before the game scene starts.
    std::unique_ptr<GameWorld> startRun(std::optional<int> storedLevel = std::nullopt) {
        auto world = std::make_unique<GameWorld>(data(), packsOn(storedLevel));
        world->fetchPackList();
        world->loadGameScene();
        // Runs the engine until the loading is done, so callers can check the templates at once.
        EXPECT_TRUE(world->settle());
        return world;
    }
    // A run with `zip` as the cached pack 0, the console quiet (a capture still sees every line).
    std::unique_ptr<GameWorld> startRunOnCachedZip(testsupport::ZipBuilder& zip) {
        std::filesystem::create_directories(data());
        EXPECT_TRUE(zip.write(cachePath(0)));
        serveList({packUrl(0)});
        // Quiet only while the run lasts, since the setting is global and would otherwise reach
        // the tests that follow.
        platform::log::setQuiet(true);
        auto world = startRun();
        platform::log::setQuiet(false);
        return world;
    }
    // The log lines that left out the level of pack 0 named `name`.
    static std::vector<std::string> leftOut(const platform::log::Capture& capture, const std::string& name) {
        std::vector<std::string> lines;
        // Comparing at position 0 makes this a prefix test, and the colon after the name keeps
        // "Good" from matching a line about "Good2".
        for (const std::string& line : capture.lines())
            if (line.rfind("warning: 777L Level left out - Wobble0.unity3d:" + name + ":", 0) == 0) lines.push_back(line);
        return lines;
    }
    // The templates that came from packs, in the order they were appended.
    static std::vector<std::string> packLevels(const GameWorld& world) {
        std::vector<std::string> all = world.levelNames();
        // Built-in templates come first in the list, so skipping that many leaves the packs' own.
        // The world must already have its built-in levels, or the start would lie past the end.
        return std::vector<std::string>(all.begin() + world.setup_.builtInLevels, all.end());
    }

    testsupport::TestHttpServer server;
    testsupport::TempDir dir;
    testsupport::TempDir scratch;
};

TEST_F(LevelPacks, CachedPackOpensWithoutNetwork) {
    cachePack(0, {"C0", "C1"});
    serveList({packUrl(0)});
    platform::log::Capture capture;
    auto world = startRun();
    EXPECT_EQ(packLevels(*world), (std::vector<std::string>{"C0", "C1"}));
    // Five built-in templates and two from the pack.
    EXPECT_EQ(world->shell->MaxLevels, 7);
    EXPECT_EQ(world->shell->loadedAssetBundles, std::vector<std::string>{packUrl(0)});
    // The list itself is fetched, but a pack found in the cache is not asked for.
    EXPECT_EQ(server.requestCount(packPath(0)), 0);
    EXPECT_TRUE(capture.contains("info: 777L File Exists"));
    EXPECT_FALSE(capture.contains("info: 777L Does not Exist"));
    EXPECT_EQ(platform::runReport(world->engine).get("maxLevels"), 7);
    EXPECT_EQ(platform::runReport(world->engine).get("levelsCount"), 10);
}

TEST_F(LevelPacks, DownloadedPackIsCachedAndAppendedInBundleOrder) {
    // Out of alphabetical order on purpose of the check: a loader that sorted the names would fail
    // here.
    const std::vector<std::string> levels{"D4", "D0", "D3", "D1", "D2"};
    std::string bytes = gametest::packBytes(scratch, levels);
    server.serve(packPath(0), 200, bytes, "application/octet-stream");
    serveList({packUrl(0)});
    {
        // The inner block ends the first world and its capture before the next run opens the same
        // folder.
        platform::log::Capture capture;
        auto world = startRun();
        EXPECT_EQ(packLevels(*world), levels);
        EXPECT_EQ(world->shell->MaxLevels, 10);
        // The cache holds the download byte for byte, not a repacked copy.
        EXPECT_EQ(gametest::readFile(cachePath(0)), bytes);
        EXPECT_TRUE(capture.contains("info: 777L Does not Exist"));
        EXPECT_TRUE(capture.contains("info: 777L savePath - " + cachePath(0)));
        std::vector<std::string> logged;
        // "info: 777L Name - " is 18 characters long, so substr(18) leaves the bare template name.
        for (const std::string& line : capture.lines())
            if (line.rfind("info: 777L Name - ", 0) == 0) logged.push_back(line.substr(18));
        EXPECT_EQ(logged, levels);
        // A template from a pack plays like a built-in one.
        world->game->lvl = world->setup_.builtInLevels - 1;
        world->completeAndNext();
        EXPECT_EQ(world->currentLevel(), "D4");
        EXPECT_EQ(world->labelText("Panels/Game/FirstTxt"), "first D4");
    }
    EXPECT_EQ(server.requestCount(packPath(0)), 1);
    auto nextRun = startRun();
    EXPECT_EQ(packLevels(*nextRun), levels);
    EXPECT_EQ(server.requestCount(packPath(0)), 1) << "the next run opens the cached copy";
}

TEST_F(LevelPacks, FailedDownloadWritesNothingAndThePassGoesOn) {
    server.serve(packPath(0), 404, "gone");
    servePack(1, {"E0"});
    serveList({packUrl(0), packUrl(1)});
    platform::log::Capture capture;
    auto world = startRun();
    EXPECT_TRUE(capture.containsPart("error: Failed to download AssetBundle: "));
    // The body of a 404 must not land under the cache name, or the next run would take it for a
    // pack.
    EXPECT_FALSE(std::filesystem::exists(cachePath(0)));
    EXPECT_EQ(packLevels(*world), std::vector<std::string>{"E0"});
    EXPECT_EQ(world->shell->loadedAssetBundles, std::vector<std::string>{packUrl(1)});
    // Five built-in levels and E0; the failed pack adds nothing to the count.
    EXPECT_EQ(world->shell->MaxLevels, 6);
}

TEST_F(LevelPacks, DamagedCacheFileIsRemovedAndDownloadedNextRun) {
    std::filesystem::create_directories(data());
    // The file exists, so the loader takes the cache path and finds out only on opening that it is
    // no zip.
    gametest::writeFile(cachePath(0), "not a zip at all");
    cachePack(1, {"G0"});
    servePack(0, {"F0", "F1"});
    serveList({packUrl(0), packUrl(1)});
    {
        platform::log::Capture capture;
        auto world = startRun();
        EXPECT_TRUE(capture.containsPart("warning: 777L Damaged pack removed"));
        EXPECT_FALSE(std::filesystem::exists(cachePath(0)));
        EXPECT_EQ(packLevels(*world), std::vector<std::string>{"G0"});
        EXPECT_EQ(world->shell->loadedAssetBundles, std::vector<std::string>{packUrl(1)});
        // The run that removes the damaged file does not fetch a new copy. That is left to the
        // next run, which finds the name free.
        EXPECT_EQ(server.requestCount(packPath(0)), 0);
    }
    auto nextRun = startRun();
    EXPECT_EQ(server.requestCount(packPath(0)), 1);
    // Both packs now load, and the order is the list's again, although pack 1 was cached first.
    EXPECT_EQ(packLevels(*nextRun), (std::vector<std::string>{"F0", "F1", "G0"}));
    EXPECT_TRUE(std::filesystem::exists(cachePath(0)));
}

TEST_F(LevelPacks, UrlListedTwiceLoadsOnceWithoutPause) {
    cachePack(0, {"A0"});
    // The duplicate keeps its place in the list, so the third entry is cached as pack 2, not pack
    // 1.
    cachePack(2, {"B0x"});
    serveList({packUrl(0), packUrl(0), packUrl(2)});
    GameWorld world(data(), packsOn());
    world.fetchPackList();
    world.loadGameScene();
    std::vector<double> appendedAt;
    size_t seen = world.game->Levels.size();
    // Stepped once by hand before the pump, because with no routine running yet the end condition
    // below would already hold.
    world.engine.step();  // the start decision begins the pass
    ASSERT_TRUE(world.pumpUntil([&] {
        // Notes the engine time whenever the template list has grown, which gives one entry per
        // pack here since each holds a single level.
        if (world.game->Levels.size() != seen) {
            seen = world.game->Levels.size();
            appendedAt.push_back(world.engine.time());
        }
        return world.engine.routineCount() == 0;
    }));
    EXPECT_EQ(packLevels(world), (std::vector<std::string>{"A0", "B0x"}));
    EXPECT_EQ(world.shell->loadedAssetBundles, (std::vector<std::string>{packUrl(0), packUrl(2)}));
    ASSERT_EQ(appendedAt.size(), 2u);
    // One pause puts the packs about 1 s apart and two would make it about 2 s, so 1.5 tells the
    // cases apart.
    EXPECT_LT(appendedAt[1] - appendedAt[0], 1.5) << "one 1 s pause between the packs, none for the duplicate";
}

TEST_F(LevelPacks, DuplicateAsLastEntryStartsNoSecondPass) {
    cachePack(0, {"P0"});
    cachePack(1, {"A0"});
    serveList({packUrl(0), packUrl(1), packUrl(1)});
    auto world = startRun(5);  // StartIndex 1
    ASSERT_EQ(world->shell->StartIndex, 1);
    // Loading starts at entry 1, which gives A0. Entry 2 repeats that URL and ends the pass, and
    // P0, which lies before the start, stays unloaded.
    EXPECT_EQ(packLevels(*world), std::vector<std::string>{"A0"});
}

TEST_F(LevelPacks, SecondPassLoadsThePacksBeforeTheCurrentOne) {
    for (int i = 0; i < 4; ++i) servePack(i, {"P" + std::to_string(i)});
    serveList({packUrl(0), packUrl(1), packUrl(2), packUrl(3)});
    auto world = startRun(10);  // StartIndex 2
    ASSERT_EQ(world->shell->StartIndex, 2);
    // The first pass runs from entry 2 to the end of the list, the second picks up entries 0 and
    // 1. Templates therefore stand in loading order, not list order.
    EXPECT_EQ(packLevels(*world), (std::vector<std::string>{"P2", "P3", "P0", "P1"}));
    EXPECT_EQ(world->shell->MaxLevels, 9);
    // The second pass stops before the entries of the first, so no pack is fetched twice.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(server.requestCount(packPath(i)), 1);
}

TEST_F(LevelPacks, NothingLoadsWhenTheListIsShortOrLate) {
    // In the second case level 10 gives StartIndex 2, while a list of two ends at index 1. In the
    // third the list is left to arrive by itself, after the game scene has decided what to load.
    struct Case {
        const char* name;
        std::vector<std::string> list;
        int storedLevel;
        bool listBeforeGame;
    } cases[] = {
        {"empty list with a stored start", {}, 10, true},
        {"start at or past the list's end", {"/pack0", "/pack1"}, 10, true},
        {"list arrives after the start decision", {"/pack0"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir run;
        std::vector<std::string> urls;
        for (const std::string& path : c.list) {
            urls.push_back(server.url(path));
            // The URL is already in `urls`, so its size less one is the pack's index: "/pack0"
            // serves a level named X1.
            servePack(static_cast<int>(urls.size()) - 1, {"X" + std::to_string(urls.size())});
        }
        serveList(urls);
        // The server is shared by the cases and keeps counting, so each case measures from its own
        // start.
        int before = server.totalRequests();
        GameWorld world(run.file("data"), packsOn(c.storedLevel));
        if (c.listBeforeGame) world.fetchPackList();
        world.loadGameScene();
        ASSERT_TRUE(world.settle());
        // The list did arrive in full, so the missing templates come from the start decision and
        // not from a failed fetch.
        EXPECT_EQ(world.shell->URL, urls);
        EXPECT_TRUE(packLevels(world).empty());
        EXPECT_EQ(world.shell->MaxLevels, 5);
        EXPECT_EQ(server.totalRequests() - before, 1) << "only the list itself";
    }
}

// A readable document replaces the preset list even when its list is null or absent, which leaves
// it empty. A body that cannot be read, a list of the wrong type or a server error leaves the
// preset in place. With status 200 the body is logged first, readable or not.
TEST_F(LevelPacks, PackListDocument) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::vector<std::string> expected;
        const char* logged;
    } cases[] = {
        {"list", 200, R"({"levelURL":["http://a/1","http://a/2"],"other":1})", {"http://a/1", "http://a/2"}, "info: 777L {"},
        {"null list", 200, R"({"levelURL":null})", {}, "info: 777L {"},
        {"no list key", 200, R"({"other":[1]})", {}, "info: 777L {"},
        {"not a document", 200, "<html>busy</html>", {"preset"}, "info: 777L <html>"},
        {"wrong type", 200, R"({"levelURL":"x"})", {"preset"}, "info: 777L {"},
        {"server error", 500, "oops", {"preset"}, "warning: 777L Failed to get URL - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir run;
        server.serve("/list.json", c.status, c.body, "application/json");
        platform::log::Capture capture;
        GameWorld world(run.file("data"),
                        RunSetup{.allLevels = false, .levelsURL = server.url("/list.json"), .presetURL = {"preset"}});
        // No game scene is loaded here; the shell fetches its list without one.
        ASSERT_TRUE(world.settle());
        EXPECT_EQ(world.shell->URL, c.expected);
        EXPECT_TRUE(capture.containsPart(c.logged));
    }
}

// Every template of a pack is built once when the pack opens; one that fails is logged
// once and left out, and is never counted.
TEST_F(LevelPacks, TemplatesThatFailAreLeftOutAtLoad) {
    // Each bad template has one fault of its own: text where a number belongs, a field the
    // component does not know, an include that climbs out of the templates folder, and a root
    // without a LevelScript.
    json wrongType = gametest::levelTemplate("WrongType");
    wrongType["components"][0]["OptionNo"] = "three";
    json unknownField = gametest::levelTemplate("UnknownField");
    unknownField["components"][0]["Speed"] = 2;
    json readsFiles = gametest::levelTemplate("ReadsFiles");
    readsFiles["children"].push_back({{"include", "templates/../../../../../../etc/passwd"}});
    json noDescriptor = {{"name", "NoDescriptor"}, {"tag", "level"}};
    testsupport::ZipBuilder zip;
    // Good levels stand at both ends, so a failure in between must neither stop the pack nor spoil
    // what was read before it.
    zip.add("manifest.json", testsupport::manifestText({"Good", "WrongType", "UnknownField", "ReadsFiles",
                                                        "NoDescriptor", "Deep", "Good2"}));
    zip.add("Good.json", gametest::levelTemplate("Good").dump());
    zip.add("WrongType.json", wrongType.dump());
    zip.add("UnknownField.json", unknownField.dump());
    zip.add("ReadsFiles.json", readsFiles.dump());
    zip.add("NoDescriptor.json", noDescriptor.dump());
    // 50000 nested arrays: a parser that recursed without a limit could run out of stack here
    // instead of reporting an error.
    zip.add("Deep.json", "{\"children\":" + std::string(50000, '[') + std::string(50000, ']') + "}");
    zip.add("Good2.json", gametest::levelTemplate("Good2").dump());

    platform::log::Capture capture;
    auto world = startRunOnCachedZip(zip);
    EXPECT_EQ(packLevels(*world), (std::vector<std::string>{"Good", "Good2"}));
    // Five built-in and the two good ones; the five that failed are not counted.
    EXPECT_EQ(world->shell->MaxLevels, 7);
    EXPECT_EQ(world->shell->loadedAssetBundles, std::vector<std::string>{packUrl(0)});
    for (const char* name : {"WrongType", "UnknownField", "ReadsFiles", "NoDescriptor", "Deep"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(leftOut(capture, name).size(), 1u);
    }
    EXPECT_TRUE(capture.containsPart("root object carries no LevelScript"));
    // An account file usually begins with "root:", so that text in the log would show that the
    // include was followed. The message checked above says "root object", without the colon, and
    // does not match.
    EXPECT_FALSE(capture.containsPart("root:")) << "nothing of /etc/passwd reaches the log";
}

// A cache name that cannot be cleared (here a folder with something in it) is reported
// as such, and the pack goes to a fresh name that later runs find.
TEST_F(LevelPacks, BlockedCacheNameMovesThePackToAFreshOne) {
    // A plain remove works on a file or an empty folder only, so the folder inside keeps this name
    // blocked.
    std::filesystem::create_directories(cachePath(0) + "/inside");
    servePack(0, {"H0"});
    serveList({packUrl(0)});
    // The third argument picks the fresh name, which puts "-1" after the pack's index.
    const std::string fresh = wobble::DDOL_Manager::packCachePath(data(), 0, 1);
    {
        platform::log::Capture capture;
        platform::log::setQuiet(true);
        auto world = startRun();
        platform::log::setQuiet(false);
        EXPECT_TRUE(capture.containsPart("warning: 777L Damaged pack could not be removed - "));
        // The two messages exclude each other: a name that is still taken must not be logged as
        // removed.
        EXPECT_FALSE(capture.containsPart("777L Damaged pack removed"));
        EXPECT_TRUE(capture.contains("info: 777L savePath - " + fresh));
        EXPECT_EQ(packLevels(*world), std::vector<std::string>{"H0"});
    }
    EXPECT_EQ(fresh, data() + "/Wobble0-1.unity3d");
    platform::log::setQuiet(true);
    auto nextRun = startRun();
    platform::log::setQuiet(false);
    EXPECT_EQ(packLevels(*nextRun), std::vector<std::string>{"H0"});
    // The blocked folder is still there in the second run, so the loader has to look past it to
    // find the copy under the fresh name.
    EXPECT_EQ(server.requestCount(packPath(0)), 1) << "the fresh copy is used";
}

// Downloads cut short in an earlier run leave temp files; the next start clears them.
TEST_F(LevelPacks, LeftoverPackDownloadsAreClearedAtStart) {
    std::filesystem::create_directories(data());
    // A leftover is a pack name, ".tmp-" and six more characters. The first two fit, one of them
    // with a two-digit index and a fresh name. The third has a foreign name before the suffix, and
    // "short" has only five characters.
    for (const char* name : {"Wobble0.unity3d.tmp-a1B2c3", "Wobble12-1.unity3d.tmp-zzzzzz", "notes.txt.tmp-a1B2c3",
                             "Wobble0.unity3d.tmp-short"})
        gametest::writeFile(data() + "/" + name, "partial");
    // With an empty list nothing is downloaded, so files that vanish were cleared by the start
    // itself.
    serveList({});
    auto world = startRun();
    EXPECT_FALSE(std::filesystem::exists(data() + "/Wobble0.unity3d.tmp-a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(data() + "/Wobble12-1.unity3d.tmp-zzzzzz"));
    EXPECT_TRUE(std::filesystem::exists(data() + "/notes.txt.tmp-a1B2c3")) << "not ours";
    EXPECT_TRUE(std::filesystem::exists(data() + "/Wobble0.unity3d.tmp-short")) << "not a temp name";
}

}  // namespace

namespace {

// Works on its own copy of `level` and appends, so children the template already has stay in
// front.
json withChildren(json level, const json& children) {
    for (const json& child : children) level["children"].push_back(child);
    return level;
}

// Copies `child` under the names N0, N1 and so on, so the copies differ in name and only their
// number is put to the test.
json repeated(int count, const json& child) {
    json list = json::array();
    for (int i = 0; i < count; ++i) {
        json c = child;
        c["name"] = "N" + std::to_string(i);
        list.push_back(c);
    }
    return list;
}

json component(const std::string& type, json fields = json::object()) {
    // Set last, so a "type" among the given fields would be overwritten.
    fields["type"] = type;
    return fields;
}

}  // namespace

// What a pack level makes the game build is counted before anything is built: a level past
// the budget, with a number the physics or the renderer cannot take, or with a part that is
// no level part is left out with one line, and the pack's good levels play.
TEST_F(LevelPacks, LevelsPastTheBudgetOrWithForeignPartsAreLeftOut) {
    const json box = {{"components", {component("BoxCollider2D", {{"size", {1, 1}}})}}};
    // One square unit each, so 17 of them break the limit on the number of covers while staying
    // far below the 110 units of area.
    const json cover = {{"components", {component("ScratchCover", {{"size", {1, 1}}})}}};
    const json bigUi = component("UiImage", {{"raycastTarget", true}});
    // `why` is a piece of the log line, enough to show that the level failed for its own reason
    // and not for another.
    struct Hostile {
        std::string name;
        json level;
        const char* why;
    };
    auto with = [](const std::string& name, const json& children) { return withChildren(gametest::levelTemplate(name), children); };
    // Most cases go just past one limit: 65 colliders for 64, 17 covers for 16, a 12 by 10 cover
    // for 110 square units. Others pass only in combination: radius 9000 at scale 50 reaches
    // 450000, two nested scales of 20 make 400, and 20 texts of 1000 bytes make 20000 against
    // 16384. 3e38 still fits a float, while 1e39 does not.
    std::vector<Hostile> cases = {
        {"Colliders", with("Colliders", repeated(65, box)), "more than the 64 colliders a level may have"},
        {"Objects", with("Objects", repeated(2001, json::object())), "more than the 2000 objects"},
        {"Covers", with("Covers", repeated(17, cover)), "more than the 16 scratch covers"},
        {"CoverArea", with("CoverArea", {{{"components", {component("ScratchCover", {{"size", {12, 10}}})}}}}),
         "scratch covers of more than 110 square units"},
        {"Includes", with("Includes", repeated(65, {{"include", "templates/intro/card_panel"}})),
         "more than the 64 included parts"},
        {"HugeRadius", with("HugeRadius", {{{"components", {component("CircleCollider2D", {{"radius", 2e19}})}}}}),
         "the number 2e+19 is out of the range"},
        {"RadiusTimesScale",
         with("RadiusTimesScale", {{{"scale", 50}, {"components", {component("CircleCollider2D", {{"radius", 9000}})}}}}),
         "a world extent of 450000"},
        {"ScaleNear1e38", with("ScaleNear1e38", {{{"scale", {3e38, 3e38}}}}), "out of the range"},
        {"ScalesAlongThePath",
         with("ScalesAlongThePath", {{{"scale", 20}, {"children", {{{"scale", 20}}}}}}), "the scales along the path come to 400"},
        {"FloatOverflow", with("FloatOverflow", {{{"components", {component("SpriteRenderer", {{"size", {1e39, 1}}})}}}}),
         "out of the range"},
        {"LongText", with("LongText", {{{"components", {component("WorldText", {{"text", std::string(3000, 'x')}})}}}}),
         "a text of 3000 bytes"},
        {"ManyTexts", with("ManyTexts", repeated(20, {{"components", {component("WorldText", {{"text", std::string(1000, 'x')}})}}})),
         "more than 16384 bytes of text"},
        {"LongList", with("LongList", {{{"components", {component("LineRenderer", {{"positions", json(std::vector<std::vector<int>>(600, {0, 0}))}})}}}}),
         "a list of 600 entries"},
        {"BigFont", with("BigFont", {{{"components", {component("TextLabel", {{"fontSize", 5000}})}}}}), "a text size of 5000"},
        {"GameScript", with("GameScript", {{{"components", {component("GameScript")}}}}), "a pack level cannot carry a GameScript"},
        {"StartingAds", with("StartingAds", {{{"components", {component("StartingAds")}}}}), "cannot carry a StartingAds"},
        {"AdPrefab", with("AdPrefab", {{{"include", "templates/ads/AdmobAdsPrefab"}}}), "a pack level cannot carry a"},
        {"TwoDescriptors", with("TwoDescriptors", {{{"components", {component("LevelScript")}}}}), "a level has one LevelScript"},
        {"CanvasOverThePanel",
         with("CanvasOverThePanel",
              {{{"components", {component("Canvas", {{"sortingOrder", 50}}), component("CanvasScaler")}},
                {"children", {{{"components", {component("UiRect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}), bigUi}}}}}}}),
         "a canvas of a level sorts below the game screen's (10)"},
        {"NamedStamp", with("NamedStamp", {{{"components", {component("RubAwayArt", {{"stamp", "levels/level01"}})}}}}),
         "a template here is written out in the level, not named"},
        {"InlineStampPastTheBudget",
         with("InlineStampPastTheBudget",
              {{{"components", {component("RubAwayArt", {{"stamp", {{"children", repeated(2001, json::object())}}}})}}}}),
         "more than the 2000 objects"},
        {"ZeroResolution",
         with("ZeroResolution", {{{"components", {component("CanvasScaler", {{"referenceResolution", {0, 0}}})}}}}),
         "a resolution below 1"},
    };
    json big = gametest::levelTemplate("TooLong");
    // 300 << 10 is 307200 bytes, so this one field takes the level past 262144 whatever else it
    // holds.
    big["notes"] = std::string(300 << 10, 'n');
    cases.push_back({"TooLong", big, "bytes of JSON, more than the 262144 a level may have"});

    testsupport::ZipBuilder zip;
    std::vector<std::string> names{"Good"};
    // The manifest name, the file name and the name in the log line must agree, as leftOut()
    // searches by it.
    for (const Hostile& c : cases) names.push_back(c.name);
    names.push_back("Good2");
    zip.add("manifest.json", testsupport::manifestText(names));
    zip.add("Good.json", gametest::levelTemplate("Good").dump());
    zip.add("Good2.json", gametest::levelTemplate("Good2").dump());
    for (const Hostile& c : cases) zip.add(c.name + ".json", c.level.dump());

    platform::log::Capture capture;
    auto world = startRunOnCachedZip(zip);
    EXPECT_EQ(packLevels(*world), (std::vector<std::string>{"Good", "Good2"}));
    EXPECT_EQ(world->shell->MaxLevels, 7);
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> mentions = leftOut(capture, c.name);
        // Stops here when the line is missing, because the next check reads the first entry.
        ASSERT_EQ(mentions.size(), 1u);
        EXPECT_NE(mentions[0].find(c.why), std::string::npos) << mentions[0];
    }
}

// Levels are read and test-built a few a frame and kept as text until play reaches them.
TEST_F(LevelPacks, ALargePackArrivesOverSeveralFramesAndStaysUnparsed) {
    std::vector<std::string> levels = gametest::names("L", 300);
    cachePack(0, levels);
    serveList({packUrl(0)});
    // Not startRun(), which would settle the world and hide the frames in which the pack arrives.
    auto world = std::make_unique<GameWorld>(data(), packsOn());
    world->fetchPackList();
    world->loadGameScene();
    const std::size_t builtIn = std::size_t(world->setup_.builtInLevels);
    std::vector<std::size_t> sizes;
    // Ends when all 300 levels are in. The cap of 400 frames keeps a stuck loader from hanging the
    // test, and the size check after the loop then fails.
    for (int frame = 0; frame < 400 && world->game->Levels.size() < builtIn + levels.size(); ++frame) {
        world->engine.step();
        // Stores a size only when it changed, so the length of `sizes` counts the steps of growth
        // and not the frames.
        if (sizes.empty() || sizes.back() != world->game->Levels.size()) sizes.push_back(world->game->Levels.size());
    }
    ASSERT_EQ(world->game->Levels.size(), builtIn + levels.size());
    EXPECT_GT(sizes.size(), 3u) << "more than one frame";
    // A null root means the template is still held as text. Parsing it early would cost memory for
    // levels that may not be reached.
    for (std::size_t i = builtIn; i < world->game->Levels.size(); ++i)
        EXPECT_TRUE(world->game->Levels[i]->root.is_null()) << "parsed before play: " << i;
    EXPECT_EQ(packLevels(*world), levels);
    EXPECT_TRUE(world->settle());

    // All packs together are held to a total; past it, levels are left out.
    world->shell->packLevelCount = 10000;
    // Without this the URL would count as loaded and be skipped as a duplicate, and the total
    // would never be tested.
    world->shell->loadedAssetBundles.clear();
    platform::log::Capture capture;
    platform::log::setQuiet(true);
    world->game->startRoutine(world->shell->GetLevels(0, 1));
    EXPECT_TRUE(world->settle());
    platform::log::setQuiet(false);
    // The cached pack is opened again, but with the total already used up none of its 300 levels
    // is appended.
    EXPECT_EQ(world->game->Levels.size(), builtIn + levels.size());
    EXPECT_TRUE(capture.containsPart("the packs together already hold 10000 levels"));

    // Played, a pack level is parsed and plays like a built-in one.
    world->game->lvl = int(builtIn) - 1;
    world->completeAndNext();
    EXPECT_EQ(world->currentLevel(), "L0");
}
