// Settings: the shipped defaults, the user's file over them, unknown keys, wrong types,
// unreadable files, and the app secret (the environment wins; never logged in the clear).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_engine.h"
#include "app/settings.h"
#include "platform/app/background_visits.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "wobble_process.h"

using platform::Settings;
using platform::SettingKind;

namespace {

// Sets or clears WOBBLE_APP_SECRET for one test and restores it after.
class SecretVariable {
public:
    // The value pointer has three cases: null removes the variable, "" sets it to an empty text,
    // and other text sets it to that. The last test relies on null and "" being different states.
    explicit SecretVariable(const char* value) {
        // The old value is copied into a string before the variable is touched, because a later
        // setenv or unsetenv may invalidate the pointer getenv returned. The comma keeps both
        // assignments under the one if.
        if (const char* old = std::getenv(Settings::kSecretVariable)) saved_ = old, hadValue_ = true;
        if (value) setenv(Settings::kSecretVariable, value, 1);
        else unsetenv(Settings::kSecretVariable);
    }
    ~SecretVariable() {
        if (hadValue_) setenv(Settings::kSecretVariable, saved_.c_str(), 1);
        else unsetenv(Settings::kSecretVariable);
    }

private:
    std::string saved_;
    // Tells a variable that was set to an empty text from one that was not set; saved_ is empty in
    // both cases.
    bool hadValue_ = false;
};

// Each test gets a fresh fixture, hence its own temporary folder and an environment without the
// secret. SettingsProgram reuses it for the tests that start the real program.
class SettingsTest : public ::testing::Test {
protected:
    // Writes into the test's own folder and returns the full path, since the tests look for that
    // path in error messages. Loops call it again with the same name, so each round must see the
    // new text.
    std::string file(const std::string& name, const std::string& text) {
        std::string path = dir.file(name);
        apptest::writeText(path, text);
        return path;
    }
    // The settings, or null with what the loader said in `error`.
    std::shared_ptr<Settings> load(const std::string& userFile, std::string& error) {
        // The shipped defaults come from the assets root and the user's file goes over them. An
        // empty userFile means that there is none, so load("", error) gives the defaults alone.
        auto loaded = wobble::loadRunSettings(wobble::appAssetsRoot(), userFile);
        error = testsupport::failureOf(loaded);
        return loaded ? *loaded : nullptr;
    }
    testsupport::TempDir dir;
    // Built before the test body runs and destroyed after it, so a secret set in the developer's
    // shell cannot reach a test. Without it the check that the defaults hold no secret would
    // depend on the machine.
    SecretVariable noSecret{nullptr};
};

TEST_F(SettingsTest, ShippedDefaultsStayOnThisMachine) {
    std::string error;
    auto settings = load("", error);
    ASSERT_TRUE(settings) << error;
    // Walks the table of known keys instead of a list kept here, so a key added to the table
    // without a shipped value fails this test by name.
    for (const platform::SettingKey& key : platform::knownSettings()) {
        // The secret is the one known key that must have no shipped value; the last check of this
        // test asserts that.
        if (key.name == Settings::kSecretKey) continue;
        EXPECT_TRUE(settings->has(key.name)) << key.name << " has no shipped value";
        // No server to reach; the game's own store page is only opened at the player's request.
        if (key.kind == SettingKind::String && key.choices.empty() && key.name != "storePageURL") {
            // The fallback "?" differs from the expected empty text, so a missing value cannot
            // pass for an empty one. Keys with a fixed set of choices are left out above because
            // they hold one of those choices, as loadingScreen does.
            EXPECT_EQ(settings->string(key.name, "?"), "") << key.name;
        }
    }
    EXPECT_TRUE(settings->strings("URL").empty());
    // rfind with position 0 can match only at the start of the text, so this is a prefix test.
    EXPECT_EQ(settings->string("storePageURL").rfind("https://", 0), 0u);
    EXPECT_EQ(settings->string("loadingScreen"), "LoadSceneManager");
    // The fallback is the opposite of the expected value: only a stored false gives false here,
    // while a missing key would give true and fail.
    EXPECT_FALSE(settings->boolean("TestMode", true));
    EXPECT_TRUE(settings->json("AdsConfig").value("All_Levels", false));
    EXPECT_EQ(settings->json("defaultConfig").value("app_screenShow", 0), 5);
    EXPECT_FALSE(settings->has(Settings::kSecretKey));
}

TEST_F(SettingsTest, UserFileOverridesDefaultsKeyByKey) {
    std::string user = file("user.json", R"({"levelsURL": "http://127.0.0.1:8080/levels.json",
                                             "URL": ["http://127.0.0.1:8080/p1.zip"],
                                             "AdsConfig": {"app_screenShow": 0},
                                             "loadingScreen": "LoadingManager", "offline": true})");
    std::string error;
    auto settings = load(user, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->string("levelsURL"), "http://127.0.0.1:8080/levels.json");
    EXPECT_EQ(settings->strings("URL"), std::vector<std::string>{"http://127.0.0.1:8080/p1.zip"});
    EXPECT_EQ(settings->string("loadingScreen"), "LoadingManager");
    EXPECT_TRUE(settings->boolean("offline"));
    // A record is replaced whole, not blended with the shipped one.
    EXPECT_EQ(settings->json("AdsConfig"), nlohmann::json({{"app_screenShow", 0}}));
    // Keys the file does not name keep their shipped values.
    EXPECT_TRUE(settings->json("defaultConfig").value("All_Levels", false));
    EXPECT_FALSE(settings->boolean("TestMode", true));
}

TEST_F(SettingsTest, UnknownKeysWarnAndAreSkipped) {
    // The capture has to exist before the merge, because the warnings are logged during it.
    platform::log::Capture log;
    Settings settings;
    // Unknown keys are warnings, so the merge as a whole still succeeds. The document holds both
    // "TestMode" and "testmode" with opposite values, to show that the near miss does not
    // overwrite the exact key.
    ASSERT_EQ(testsupport::failureOf(settings.merge(
        platform::Json{{"colour", "red"}, {"TestMode", true}, {"testmode", false}, {"ofline", true}}, "file u.json")), "");
    EXPECT_TRUE(log.containsPart("warning: settings file u.json: unknown key \"colour\" ignored"));
    EXPECT_FALSE(log.containsPart("\"colour\" ignored (did you mean")) << "nothing known is close";
    // Keys are exact; a near one is offered.
    EXPECT_TRUE(log.containsPart("unknown key \"testmode\" ignored (did you mean \"TestMode\"?)"));
    EXPECT_TRUE(log.containsPart("unknown key \"ofline\" ignored (did you mean \"offline\"?)"));
    EXPECT_FALSE(settings.has("colour"));
    // The misspelled "ofline" was true, yet offline still reads false: the suggestion in the
    // warning is only advice, and the value is not applied under the suggested name.
    EXPECT_FALSE(settings.boolean("offline"));
    EXPECT_TRUE(settings.boolean("TestMode"));
}

TEST_F(SettingsTest, WrongTypesFailAndChangeNothing) {
    struct Case {
        const char* key;
        nlohmann::json value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"TestMode", "true", "must be a boolean"},
        {"offline", 1, "must be a boolean"},
        {"levelsURL", nullptr, "must be a string, not null"},
        {"configServerURL", 5, "must be a string"},
        {"URL", "http://127.0.0.1/p.zip", "must be an array of strings"},
        {"URL", {"http://127.0.0.1/p.zip", 3}, "must be an array of strings"},
        {"AdsConfig", nlohmann::json::array(), "must be a JSON object, not an array"},
        {"defaultConfig", "{}", "must be a JSON object"},
        {"loadingScreen", "FancyLoader", "must be \"LoadSceneManager\" or \"LoadingManager\""},
        {"loadingScreen", true, "must be a string"},
        {"app_secret", 1234, "must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Settings settings;
        // Every case starts from a new Settings holding these two values, so what one case leaves
        // behind cannot affect the next.
        ASSERT_EQ(testsupport::failureOf(settings.merge(platform::Json{{"levelsURL", "kept"}, {"TestMode", false}}, "defaults")), "");
        std::string error;
        // Two valid changes travel with the bad value. If merge applied keys as it went, one of
        // them could get through before the failure was found.
        nlohmann::json document = {{"TestMode", true}, {"levelsURL", "changed"}};
        // May replace one of the two valid changes. For the case "levelsURL": null the document
        // becomes TestMode true and levelsURL null, so TestMode is then the valid change that must
        // not be applied.
        document[c.key] = c.value;
        error = testsupport::failureOf(settings.merge(document, "file bad.json"));
        EXPECT_FALSE(error.empty());
        // Builds the quoted key followed by the reason, for example "offline" must be a boolean,
        // so a message that blames another key fails.
        EXPECT_NE(error.find(std::string("\"") + c.key + "\" " + c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_EQ(settings.string("levelsURL"), "kept");
        EXPECT_FALSE(settings.boolean("TestMode", true));
    }
}

TEST_F(SettingsTest, BackgroundVisitsReadInTimeOrderOrFailNamingTheEntry) {
    std::string error;
    auto settings = load(file("ok.json", R"({"background": [{"atSeconds": 40, "forSeconds": 5},
                                                              {"atSeconds": 12.5, "forSeconds": 1}]})"),
                         error);
    ASSERT_TRUE(settings) << error;
    auto read = platform::readBackgroundVisits(settings->json("background"));
    ASSERT_TRUE(read) << read.error().message;
    const std::vector<platform::BackgroundVisit>& visits = *read;
    ASSERT_EQ(visits.size(), 2u);
    // The file lists 40 before 12.5, so finding 12.5 first shows the sorting by time. The next
    // check finds 5, the length given with 40, in second place: entries move whole.
    EXPECT_DOUBLE_EQ(visits[0].atSeconds, 12.5);
    EXPECT_DOUBLE_EQ(visits[1].forSeconds, 5);

    // Indexes in the messages count from zero in the order of the file, not of time. The entry at
    // -1 would sort first, yet it is reported as background[1], where the user wrote it.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"background": {"atSeconds": 40, "forSeconds": 5}})", "\"background\" must be an array"},
        {R"({"background": [40]})", "background[0] must be an object"},
        {R"({"background": [{"atSeconds": 40}]})", "background[0].forSeconds must be a number of seconds"},
        {R"({"background": [{"atSeconds": 1, "forSeconds": 1}, {"atSeconds": -1, "forSeconds": 1}]})",
         "background[1].atSeconds must not be negative"},
        {R"({"background": [{"atSeconds": 1, "forSeconds": 0}]})", "background[0].forSeconds must be above 0"},
        {R"({"background": [{"atSeconds": 1, "forSeconds": 2, "times": 3}]})", "background[0].times is not a known key"},
    };
    for (const Case& c : cases) {
        error.clear();
        // The entries are already checked while the file loads, so a bad one stops the load itself
        // and the message can name the file.
        EXPECT_FALSE(load(file("bad.json", c.text), error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    }
}

TEST_F(SettingsTest, UnusableFilesAreErrorsNamingTheFile) {
    struct Case {
        // Owns its text: file() and dir.path() supply the paths while the table is built, and the
        // loop reads them later.
        std::string path;
        const char* expected;
    };
    // The helper calls in the table write their files as it is built, so they all exist before the
    // loop starts. The missing file is only named, and the folder's own path stands for something
    // that exists but cannot be read as a file.
    const std::vector<Case> cases = {
        {dir.file("missing.json"), ": No such file or directory"},
        {dir.path(), ": it is not a regular file"},
        {file("broken.json", "{\"TestMode\": tru"), "is not valid JSON"},
        {file("empty.json", ""), "is not valid JSON"},
        {file("list.json", "[1, 2]"), "must hold a JSON object, not an array"},
        {file("type.json", "{\"TestMode\": \"yes\"}"), "\"TestMode\" must be a boolean"},
        {file("record.json", R"({"AdsConfig": {"app_screenShow": "five"}})"),
         "\"AdsConfig\" is not a configuration record: app_screenShow"},
        {file("attribution.json", R"({"attribution": {"outcome": "sometimes"}})"), "\"attribution.outcome\" must be"},
        // Inside the values read as records a typo is an error, not a quiet default.
        {file("nested.json", R"({"adNetworks": {"Admob": {"interstitial": {"fil": 0.5}}}})"),
         "adNetworks.Admob.interstitial.fil is not a known key (fill, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(load(c.path, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

TEST_F(SettingsTest, SecretFromTheEnvironmentWinsAndIsNeverLogged) {
    std::string user = file("user.json", R"({"app_secret": "file-secret-123"})");
    std::string error;
    {
        platform::log::Capture log;
        auto settings = load(user, error);
        ASSERT_TRUE(settings) << error;
        EXPECT_EQ(settings->appSecret(), "file-secret-123");
        EXPECT_EQ(settings->secretSource(), Settings::SecretSource::SettingsFile);
        wobble::logSettingsSource(*settings, user);
        EXPECT_TRUE(log.containsPart("app secret from the settings file"));
        EXPECT_FALSE(log.containsPart("file-secret-123"));
    }
    {
        SecretVariable fromEnvironment("env-secret-456");
        platform::log::Capture log;
        auto settings = load(user, error);
        ASSERT_TRUE(settings) << error;
        EXPECT_EQ(settings->appSecret(), "env-secret-456");
        // The lookup by key must agree with appSecret(), so code that reads the secret as an
        // ordinary string also gets the environment's value.
        EXPECT_EQ(settings->string(Settings::kSecretKey), "env-secret-456");
        EXPECT_EQ(settings->secretSource(), Settings::SecretSource::Environment);
        // A file merged later does not take the secret back.
        ASSERT_EQ(testsupport::failureOf(settings->merge(platform::Json{{"app_secret", "late-secret"}}, "late")), "");
        EXPECT_EQ(settings->appSecret(), "env-secret-456");
        wobble::logSettingsSource(*settings, user);
        EXPECT_FALSE(log.containsPart("env-secret-456"));
        std::string described = settings->describe().dump();
        // The part "secret-" occurs in both the file's and the environment's value, so one search
        // covers the two. The key app_secret has no dash after it and does not match.
        EXPECT_EQ(described.find("secret-"), std::string::npos) << described;
        EXPECT_EQ(settings->describe()[Settings::kSecretKey], Settings::kMask);
        // Asked for as JSON the secret reads as null, although string() returns it.
        EXPECT_TRUE(settings->json(Settings::kSecretKey).is_null());
    }
    {
        SecretVariable empty("");  // set but empty: the file's secret stands
        auto settings = load(user, error);
        ASSERT_TRUE(settings) << error;
        EXPECT_EQ(settings->appSecret(), "file-secret-123");
    }
}

TEST_F(SettingsTest, GameCodeWithoutAnAppGetsTheShippedDefaults) {
    platform::Engine engine;
    // Must come before the call below, which registers the service as a side effect.
    EXPECT_EQ(engine.service<Settings>(), nullptr);
    Settings& settings = platform::settings(engine);
    // The same address shows that the created settings stay with the engine, so later readers
    // share one object instead of each getting a copy.
    EXPECT_EQ(engine.service<Settings>(), &settings);
    EXPECT_EQ(settings.string("loadingScreen"), "LoadSceneManager");
}

// A suite name of its own lets a test filter pick or skip the tests that start a process.
class SettingsProgram : public SettingsTest {};

TEST_F(SettingsProgram, SecretsStayOutOfLogsStderrAndReport) {
    // The file's secret and the environment's both end in secret-789, so one search finds either.
    // The unknown key "colour" gives a warning that can be looked for in the log.
    std::string user = file("user.json", R"({"app_secret": "file-secret-789", "colour": 1})");
    std::string log = dir.file("run.log"), report = dir.file("report.json");
    apptest::ProcessResult run =
        apptest::runWobble({"--headless", "--gallery", "--settings", user, "--log", log, "--report", report}, dir.path(),
                           {{"WOBBLE_APP_SECRET", "env-secret-789"}});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string logText = apptest::readText(log), reportText = apptest::readText(report);
    // This check and the next prove that the log was written and the file read. Without them the
    // search for leaks below would also pass on an empty log.
    EXPECT_NE(logText.find("app secret from the environment"), std::string::npos) << logText;
    EXPECT_NE(logText.find("warning: settings file " + user + ": unknown key \"colour\""), std::string::npos) << logText;
    for (const std::string* text : {&logText, &reportText, &run.err, &run.out}) {
        EXPECT_EQ(text->find("secret-789"), std::string::npos) << *text;
    }
}

TEST_F(SettingsProgram, BadSettingsExitWithStatusTwo) {
    // One text is valid JSON with a wrong type, the other does not parse. Both must end in the
    // same status and name the file on stderr.
    for (const std::string& text : {std::string("{\"TestMode\": \"yes\"}"), std::string("{oops")}) {
        SCOPED_TRACE(text);
        std::string user = file("bad.json", text);
        apptest::ProcessResult run = apptest::runWobble({"--headless", "--gallery", "--settings", user}, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("wobble: settings file " + user), std::string::npos) << run.err;
    }
    // A file that cannot be opened has its own wording, "cannot read settings file", but the same
    // status 2. This run uses --autoplay, so the rule is not tied to the gallery.
    apptest::ProcessResult run = apptest::runWobble({"--headless", "--autoplay", "--settings", dir.file("nope.json")}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("wobble: cannot read settings file"), std::string::npos) << run.err;
}

}  // namespace
