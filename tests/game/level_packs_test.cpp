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

// Runs the shell and the game scene against a local HTTP server and a temporary data folder, then
// checks which templates were appended, what was requested and what was left on disk. A test first
// prepares the list, the packs served and the packs already cached, then starts a world, which
// fetches the list, loads the scene and settles. Server and folder belong to the fixture, so a
// second world in the same test acts as the next run of the game and finds what the first one
// cached. With no pack levels MaxLevels is 5, and every level loaded adds one.
class LevelPacks : public testing::Test {
protected:
    std::string data() const { return dir.file("data"); }
    // The index is the position in the served list, so a pack cached under i is found only if its
    // address stands at place i.
    std::string cachePath(int i) const { return wobble::DDOL_Manager::packCachePath(data(), i); }
    std::string packUrl(int i) const { return server.url("/pack" + std::to_string(i)); }
    std::string packPath(int i) const { return "/pack" + std::to_string(i); }

    void serveList(const std::vector<std::string>& urls) {
        server.serve("/list.json", 200, json{{"levelURL", urls}}.dump(), "application/json");
    }
    void servePack(int i, const std::vector<std::string>& levels) {
        server.serve(packPath(i), 200, gametest::packBytes(scratch, levels), "application/octet-stream");
    }
    // Creates the data folder itself because this runs before a world has been started on it.
    void cachePack(int i, const std::vector<std::string>& levels) {
        std::filesystem::create_directories(data());
        gametest::writeFile(cachePath(i), gametest::packBytes(scratch, levels));
    }
    RunSetup packsOn(std::optional<int> storedLevel = std::nullopt) const {
        return RunSetup{.allLevels = true, .storedLevel = storedLevel, .levelsURL = server.url("/list.json")};
    }
    // The usual order: the shell has its list before the game scene starts.
    std::unique_ptr<GameWorld> startRun(std::optional<int> storedLevel = std::nullopt) {
        auto world = std::make_unique<GameWorld>(data(), packsOn(storedLevel));
        // Must come before the scene loads: a list that arrives after the start decision loads no
        // packs in that run.
        world->fetchPackList();
        world->loadGameScene();
        EXPECT_TRUE(world->settle());
        return world;
    }
    // The templates that came from packs, in the order they were appended.
    static std::vector<std::string> packLevels(const GameWorld& world) {
        std::vector<std::string> all = world.levelNames();
        // Built-in templates come first in the list, so everything from builtInLevels on came from
        // packs. The list must hold at least that many names for the range to be valid.
        return std::vector<std::string>(all.begin() + world.setup_.builtInLevels, all.end());
    }

    testsupport::TestHttpServer server;
    testsupport::TempDir dir;
    // Packs are built here, apart from the data folder, so that building one leaves nothing beside
    // the cache files under test.
    testsupport::TempDir scratch;
};

TEST_F(LevelPacks, CachedPackOpensWithoutNetwork) {
    // The pack exists only in the cache and is never put on the server, so its levels can have
    // come from the disk alone.
    cachePack(0, {"C0", "C1"});
    serveList({packUrl(0)});
    platform::log::Capture capture;
    auto world = startRun();
    EXPECT_EQ(packLevels(*world), (std::vector<std::string>{"C0", "C1"}));
    // Five plus the two levels of the pack.
    EXPECT_EQ(world->shell->MaxLevels, 7);
    EXPECT_EQ(world->shell->loadedAssetBundles, std::vector<std::string>{packUrl(0)});
    EXPECT_EQ(server.requestCount(packPath(0)), 0);
    EXPECT_TRUE(capture.contains("info: 777L File Exists"));
    EXPECT_FALSE(capture.contains("info: 777L Does not Exist"));
    EXPECT_EQ(platform::runReport(world->engine).get("maxLevels"), 7);
    EXPECT_EQ(platform::runReport(world->engine).get("levelsCount"), 10);
}

TEST_F(LevelPacks, DownloadedPackIsCachedAndAppendedInBundleOrder) {
    // Deliberately out of order, so a loader that sorted the names would fail both the template
    // check and the log check.
    const std::vector<std::string> levels{"D4", "D0", "D3", "D1", "D2"};
    std::string bytes = gametest::packBytes(scratch, levels);
    server.serve(packPath(0), 200, bytes, "application/octet-stream");
    serveList({packUrl(0)});
    {
        platform::log::Capture capture;
        auto world = startRun();
        EXPECT_EQ(packLevels(*world), levels);
        EXPECT_EQ(world->shell->MaxLevels, 10);
        EXPECT_EQ(gametest::readFile(cachePath(0)), bytes);
        EXPECT_TRUE(capture.contains("info: 777L Does not Exist"));
        EXPECT_TRUE(capture.contains("info: 777L savePath - " + cachePath(0)));
        std::vector<std::string> logged;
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
    // The first world ended with the block above, so this one starts on the same folder with
    // nothing but the files it left.
    auto nextRun = startRun();
    EXPECT_EQ(packLevels(*nextRun), levels);
    EXPECT_EQ(server.requestCount(packPath(0)), 1) << "the next run opens the cached copy";
}

TEST_F(LevelPacks, FailedDownloadWritesNothingAndThePassGoesOn) {
    // The body "gone" must not end up as a cache file, or a later run would try to open it as a
    // pack.
    server.serve(packPath(0), 404, "gone");
    servePack(1, {"E0"});
    serveList({packUrl(0), packUrl(1)});
    platform::log::Capture capture;
    auto world = startRun();
    EXPECT_TRUE(capture.containsPart("error: Failed to download AssetBundle: "));
    EXPECT_FALSE(std::filesystem::exists(cachePath(0)));
    EXPECT_EQ(packLevels(*world), std::vector<std::string>{"E0"});
    // Only packs that really opened are recorded; the failed one is absent, and the level of pack
    // 1 still raises MaxLevels to 6.
    EXPECT_EQ(world->shell->loadedAssetBundles, std::vector<std::string>{packUrl(1)});
    EXPECT_EQ(world->shell->MaxLevels, 6);
}

TEST_F(LevelPacks, DamagedCacheFileIsRemovedAndDownloadedNextRun) {
    std::filesystem::create_directories(data());
    // Plain text under the name of pack 0, while pack 1 is valid, so the run has to get past the
    // bad file to reach G0.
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
        // The run that removes the damaged file does not fetch a replacement, even though the
        // server has one; that is left to the next start.
        EXPECT_EQ(server.requestCount(packPath(0)), 0);
    }
    auto nextRun = startRun();
    EXPECT_EQ(server.requestCount(packPath(0)), 1);
    // Once pack 0 is back its levels come before G0, because the order follows the list and not
    // the time of caching.
    EXPECT_EQ(packLevels(*nextRun), (std::vector<std::string>{"F0", "F1", "G0"}));
    EXPECT_TRUE(std::filesystem::exists(cachePath(0)));
}

TEST_F(LevelPacks, UrlListedTwiceLoadsOnceWithoutPause) {
    cachePack(0, {"A0"});
    // The duplicate still takes up place 1 in the list, so the third entry is looked up under
    // cache index 2.
    cachePack(2, {"B0x"});
    serveList({packUrl(0), packUrl(0), packUrl(2)});
    GameWorld world(data(), packsOn());
    world.fetchPackList();
    world.loadGameScene();
    std::vector<double> appendedAt;
    // Taken before the pass begins, so the built-in templates are not recorded as an append.
    size_t seen = world.game->Levels.size();
    world.engine.step();  // the start decision begins the pass
    // The condition also does the recording: it notes the engine time whenever the level count
    // changes and ends the wait once no routine is left. Without the step above it could find no
    // routines yet and stop at once.
    ASSERT_TRUE(world.pumpUntil([&] {
        if (world.game->Levels.size() != seen) {
            seen = world.game->Levels.size();
            appendedAt.push_back(world.engine.time());
        }
        return world.engine.routineCount() == 0;
    }));
    EXPECT_EQ(packLevels(world), (std::vector<std::string>{"A0", "B0x"}));
    EXPECT_EQ(world.shell->loadedAssetBundles, (std::vector<std::string>{packUrl(0), packUrl(2)}));
    ASSERT_EQ(appendedAt.size(), 2u);
    // One pause gives about 1 s and passes; a second one for the duplicate would give about 2 s
    // and fail.
    EXPECT_LT(appendedAt[1] - appendedAt[0], 1.5) << "one 1 s pause between the packs, none for the duplicate";
}

TEST_F(LevelPacks, DuplicateAsLastEntryStartsNoSecondPass) {
    cachePack(0, {"P0"});
    cachePack(1, {"A0"});
    // The pass starts at place 1, loads A0 and ends on the repeated address. P0 lies before the
    // start and would need a second pass, so its absence shows that none ran.
    serveList({packUrl(0), packUrl(1), packUrl(1)});
    auto world = startRun(5);  // StartIndex 1
    ASSERT_EQ(world->shell->StartIndex, 1);
    EXPECT_EQ(packLevels(*world), std::vector<std::string>{"A0"});
}

TEST_F(LevelPacks, SecondPassLoadsThePacksBeforeTheCurrentOne) {
    for (int i = 0; i < 4; ++i) servePack(i, {"P" + std::to_string(i)});
    serveList({packUrl(0), packUrl(1), packUrl(2), packUrl(3)});
    // A stored level of 10 gives StartIndex 2, as 5 gives 1 in the test before. Packs 2 and 3 load
    // first, and the pass then wraps round to 0 and 1.
    auto world = startRun(10);  // StartIndex 2
    ASSERT_EQ(world->shell->StartIndex, 2);
    EXPECT_EQ(packLevels(*world), (std::vector<std::string>{"P2", "P3", "P0", "P1"}));
    EXPECT_EQ(world->shell->MaxLevels, 9);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(server.requestCount(packPath(i)), 1);
}

TEST_F(LevelPacks, NothingLoadsWhenTheListIsShortOrLate) {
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
        // A fresh folder for each case, so that no cache file can carry over from one to the next.
        testsupport::TempDir run;
        std::vector<std::string> urls;
        for (const std::string& path : c.list) {
            urls.push_back(server.url(path));
            // The address was just added, so its index is the size less one: the first path
            // becomes pack 0 with level X1.
            servePack(static_cast<int>(urls.size()) - 1, {"X" + std::to_string(urls.size())});
        }
        serveList(urls);
        // The server is shared by all cases and its count keeps growing, so only the difference
        // belongs to this one.
        int before = server.totalRequests();
        GameWorld world(run.file("data"), packsOn(c.storedLevel));
        if (c.listBeforeGame) world.fetchPackList();
        world.loadGameScene();
        ASSERT_TRUE(world.settle());
        // The list is stored even when it comes too late or is too short to use; only the loading
        // of packs is skipped.
        EXPECT_EQ(world.shell->URL, urls);
        EXPECT_TRUE(packLevels(world).empty());
        EXPECT_EQ(world.shell->MaxLevels, 5);
        EXPECT_EQ(server.totalRequests() - before, 1) << "only the list itself";
    }
}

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
        ASSERT_TRUE(world.settle());
        EXPECT_EQ(world.shell->URL, c.expected);
        EXPECT_TRUE(capture.containsPart(c.logged));
    }
}

// Every template of a pack is built once when the pack opens; one that fails is logged
// once and left out, and is never counted.
TEST_F(LevelPacks, TemplatesThatFailAreLeftOutAtLoad) {
    json wrongType = gametest::levelTemplate("WrongType");
    wrongType["components"][0]["OptionNo"] = "three";
    json unknownField = gametest::levelTemplate("UnknownField");
    unknownField["components"][0]["Speed"] = 2;
    json readsFiles = gametest::levelTemplate("ReadsFiles");
    // An include that climbs out of the templates folder; the template must be refused, and the
    // last check makes sure no file content shows up in the log.
    readsFiles["children"].push_back({{"include", "templates/../../../../../../etc/passwd"}});
    json noDescriptor = {{"name", "NoDescriptor"}, {"tag", "level"}};
    testsupport::ZipBuilder zip;
    // The good templates stand first and last, so the loader has to carry on past all five bad
    // ones to find Good2.
    zip.add("manifest.json", testsupport::manifestText({"Good", "WrongType", "UnknownField", "ReadsFiles",
                                                        "NoDescriptor", "Deep", "Good2"}));
    zip.add("Good.json", gametest::levelTemplate("Good").dump());
    zip.add("WrongType.json", wrongType.dump());
    zip.add("UnknownField.json", unknownField.dump());
    zip.add("ReadsFiles.json", readsFiles.dump());
    zip.add("NoDescriptor.json", noDescriptor.dump());
    // The brackets are balanced, so this is valid JSON and tests 50,000 levels of nesting, not
    // broken syntax.
    zip.add("Deep.json", "{\"children\":" + std::string(50000, '[') + std::string(50000, ']') + "}");
    zip.add("Good2.json", gametest::levelTemplate("Good2").dump());
    std::filesystem::create_directories(data());
    ASSERT_TRUE(zip.write(cachePath(0)));
    serveList({packUrl(0)});

    platform::log::Capture capture;
    // Quiet only for the start, which logs a warning for each bad template; the capture still has
    // to receive those lines.
    platform::log::setQuiet(true);
    auto world = startRun();
    platform::log::setQuiet(false);
    EXPECT_EQ(packLevels(*world), (std::vector<std::string>{"Good", "Good2"}));
    // Five plus the two good ones: a template that was left out must not raise the count.
    EXPECT_EQ(world->shell->MaxLevels, 7);
    EXPECT_EQ(world->shell->loadedAssetBundles, std::vector<std::string>{packUrl(0)});
    for (const char* name : {"WrongType", "UnknownField", "ReadsFiles", "NoDescriptor", "Deep"}) {
        SCOPED_TRACE(name);
        int mentions = 0;
        for (const std::string& line : capture.lines())
            if (line.rfind("warning: 777L Level left out - Wobble0.unity3d:" + std::string(name), 0) == 0) ++mentions;
        EXPECT_EQ(mentions, 1);
    }
    EXPECT_TRUE(capture.containsPart("root object carries no LevelScript"));
    // The colon matters, since the line expected just above contains "root object" and would match
    // a plain "root".
    EXPECT_FALSE(capture.containsPart("root:")) << "nothing of /etc/passwd reaches the log";
}

// A cache name that cannot be cleared (here a folder with something in it) is reported
// as such, and the pack goes to a fresh name that later runs find.
TEST_F(LevelPacks, BlockedCacheNameMovesThePackToAFreshOne) {
    // A folder that is not empty cannot be removed by a plain file removal, which gives a blocked
    // name without touching permissions.
    std::filesystem::create_directories(cachePath(0) + "/inside");
    servePack(0, {"H0"});
    serveList({packUrl(0)});
    // The third argument selects the alternative name, which ends in -1 before the extension, as
    // checked further down.
    const std::string fresh = wobble::DDOL_Manager::packCachePath(data(), 0, 1);
    {
        platform::log::Capture capture;
        platform::log::setQuiet(true);
        auto world = startRun();
        platform::log::setQuiet(false);
        EXPECT_TRUE(capture.containsPart("warning: 777L Damaged pack could not be removed - "));
        // Only one of the two messages may appear, so the log never claims a removal that did not
        // happen.
        EXPECT_FALSE(capture.containsPart("777L Damaged pack removed"));
        EXPECT_TRUE(capture.contains("info: 777L savePath - " + fresh));
        EXPECT_EQ(packLevels(*world), std::vector<std::string>{"H0"});
    }
    EXPECT_EQ(fresh, data() + "/Wobble0-1.unity3d");
    platform::log::setQuiet(true);
    auto nextRun = startRun();
    platform::log::setQuiet(false);
    // The blocked folder is still there in this run, so H0 can load without a new request only
    // from the alternative name.
    EXPECT_EQ(packLevels(*nextRun), std::vector<std::string>{"H0"});
    EXPECT_EQ(server.requestCount(packPath(0)), 1) << "the fresh copy is used";
}

// Downloads cut short in an earlier run leave temp files; the next start clears them.
TEST_F(LevelPacks, LeftoverPackDownloadsAreClearedAtStart) {
    std::filesystem::create_directories(data());
    // The first two are pack names, one with a two-digit index and a -1 suffix, followed by .tmp-
    // and six characters. The third has another base name and the fourth only five characters at
    // the end, so both must stay.
    for (const char* name : {"Wobble0.unity3d.tmp-a1B2c3", "Wobble12-1.unity3d.tmp-zzzzzz", "notes.txt.tmp-a1B2c3",
                             "Wobble0.unity3d.tmp-short"})
        gametest::writeFile(data() + "/" + name, "partial");
    // An empty list means no pack is loaded, so only the clearing at start can have removed the
    // files.
    serveList({});
    auto world = startRun();
    EXPECT_FALSE(std::filesystem::exists(data() + "/Wobble0.unity3d.tmp-a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(data() + "/Wobble12-1.unity3d.tmp-zzzzzz"));
    EXPECT_TRUE(std::filesystem::exists(data() + "/notes.txt.tmp-a1B2c3")) << "not ours";
    EXPECT_TRUE(std::filesystem::exists(data() + "/Wobble0.unity3d.tmp-short")) << "not a temp name";
}

}  // namespace
