// The run report: required fields always present, the game's entries, the frame fields
// and stored counters filled at the end, atomic writing, and a report on failed runs too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/run_report.h"
#include "platform/app/run_report.h"
#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"
#include "wobble_process.h"

using platform::RunReport;

namespace {

// The names that expectRequiredFields looks for in each report, whether the run went well, failed
// or never had an engine. A field added here also needs its type checked below.
const char* const kRequired[] = {"levelsPlayed", "lvl", "storedLevel", "storedFirstTime", "levelsCount",
                                 "maxLevels",    "panels", "frames",   "gameSeconds"};

void expectRequiredFields(platform::JsonView report) {
    for (const char* field : kRequired) EXPECT_TRUE(report.contains(field)) << field;
    EXPECT_TRUE(report["levelsPlayed"].is_array());
    EXPECT_TRUE(report["panels"].is_array());
    // These must be whole numbers, while gameSeconds may have a fraction, such as 1.5 after 90
    // frames.
    for (const char* number : {"lvl", "storedLevel", "storedFirstTime", "levelsCount", "maxLevels", "frames"})
        EXPECT_TRUE(report[number].is_number_integer()) << number;
    EXPECT_TRUE(report["gameSeconds"].is_number());
}

// Parsing throws on broken JSON, so a report cut short fails the test that reads it.
nlohmann::json readJson(const std::string& path) { return nlohmann::json::parse(apptest::readText(path)); }

TEST(RunReport, GameEntriesGoNextToTheRequiredDefaults) {
    RunReport report;
    // Checked before anything is set, so the defaults come from the report itself and not from the
    // game's entries.
    expectRequiredFields(report.fields());
    report.set("lvl", 3);
    report.append("levelsPlayed", "level01");
    report.append("levelsPlayed", "level02");
    report.append("panels", 0);
    report.set("maxLevels", 5);
    report.append("scalar", "a");  // not an array yet: becomes one
    // The path names nested objects, created on the way, and a missing counter starts from zero.
    // One call without an amount adds 1 and the next adds 2, which gives the 3 expected below.
    report.increment({"adRequests", "Admob", "interstitial"});
    report.increment({"adRequests", "Admob", "interstitial"}, 2);
    report.increment({"adRequests", "Unity", "rewarded"});
    expectRequiredFields(report.fields());
    EXPECT_EQ(report.get("lvl"), 3);
    EXPECT_EQ(report.get("levelsPlayed"), nlohmann::json({"level01", "level02"}));
    EXPECT_EQ(report.get("panels"), nlohmann::json({0}));
    EXPECT_EQ(report.get("scalar"), nlohmann::json({"a"}));
    EXPECT_EQ(report.get("adRequests"), nlohmann::json::parse(R"({"Admob":{"interstitial":3},"Unity":{"rewarded":1}})"));
    // Asking for an unknown field gives null instead of throwing.
    EXPECT_TRUE(report.get("absent").is_null());
}

class FinishReport : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so each starts with an empty folder. The file
    // count below depends on that.
    testsupport::TempDir dir;
};

TEST_F(FinishReport, FillsFramesStoredCountersAndWritesAtomically) {
    platform::Engine engine;
    auto store = std::make_shared<platform::KeyValueStore>(dir.file("prefs.json"));
    store->setInt("Level", 7);
    store->setInt("FirstTime", 1);
    // The stored counters reach the report through this service: finishRunReport is handed only
    // the engine, not the store.
    engine.setService(store);
    // At 60 frames a second, 90 frames make the 1.5 game seconds expected below.
    engine.runFrames(90);

    RunReport report;
    report.append("levelsPlayed", "level08");
    std::string path = dir.file("report.json"), error;
    ASSERT_TRUE(wobble::finishRunReport(report, &engine, 0, path, error)) << error;
    nlohmann::json written = readJson(path);
    expectRequiredFields(written);
    EXPECT_EQ(written["frames"], 90);
    EXPECT_DOUBLE_EQ(written["gameSeconds"].get<double>(), 1.5);
    EXPECT_EQ(written["storedLevel"], 7);
    EXPECT_EQ(written["storedFirstTime"], 1);
    EXPECT_EQ(written["levelsPlayed"], nlohmann::json({"level08"}));
    EXPECT_EQ(written["exitStatus"], 0);
    // Only the report and the store (and the folder's lock): no temp file left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file() && entry.path().filename() != platform::FolderLock::kFileName;
    // The two are report.json and prefs.json; a leftover temporary file would make it three.
    EXPECT_EQ(files, 2);
}

TEST_F(FinishReport, WithoutAnEngineAndOnUnwritablePaths) {
    RunReport report;
    std::string error;
    // With no engine the frame count keeps its default of 0. The result tells whether the file was
    // written, not how the run went, so status 2 still returns true.
    ASSERT_TRUE(wobble::finishRunReport(report, nullptr, 2, dir.file("early.json"), error)) << error;
    nlohmann::json written = readJson(dir.file("early.json"));
    expectRequiredFields(written);
    EXPECT_EQ(written["frames"], 0);
    EXPECT_EQ(written["exitStatus"], 2);

    // The parent folders do not exist and are not created, so the write fails and the reason comes
    // back in error.
    EXPECT_FALSE(wobble::finishRunReport(report, nullptr, 0, dir.file("no/such/folder/r.json"), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FinishReport, BadTextFromDataDoesNotLoseTheReport) {
    RunReport report;
    // The byte 0xff is never valid UTF-8, and nlohmann's dump throws on such text by default. The
    // report must still be written and parse again.
    report.append("levelsPlayed", std::string("level\xff"));
    std::string error;
    ASSERT_TRUE(wobble::finishRunReport(report, nullptr, 0, dir.file("r.json"), error)) << error;
    expectRequiredFields(readJson(dir.file("r.json")));
}

TEST_F(FinishReport, TheProgramWritesItOnSuccessAndOnFailure) {
    std::string ok = dir.file("ok.json");
    apptest::ProcessResult run = apptest::runWobble({"--headless", "--gallery", "--report", ok}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json written = readJson(ok);
    expectRequiredFields(written);
    EXPECT_GT(written["frames"].get<int>(), 0);
    EXPECT_EQ(written["exitStatus"], 0);

    std::string settings = dir.file("bad.json"), failed = dir.file("failed.json");
    // A string for offline ends the run with status 2, and the report asked for must still appear
    // with its required fields and that status.
    apptest::writeText(settings, R"({"offline": "no"})");
    run = apptest::runWobble({"--headless", "--autoplay", "--settings", settings, "--report", failed}, dir.path());
    ASSERT_EQ(run.status, 2) << run.err;
    written = readJson(failed);
    expectRequiredFields(written);
    EXPECT_EQ(written["exitStatus"], 2);

    // A report that cannot be written fails an otherwise good run.
    run = apptest::runWobble({"--headless", "--gallery", "--report", dir.file("missing/r.json")}, dir.path());
    // The same gallery run ended with 0 above, so the 1 comes from the report path alone, whose
    // folder is missing.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error: cannot write the run report"), std::string::npos) << run.err;
}

}  // namespace
