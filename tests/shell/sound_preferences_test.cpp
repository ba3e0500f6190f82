// The player's sound choices in the progress store: read as on until changed, written as
// keys of their own beside the progress, which stays as it was, and in force at once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/storage/data_folder.h"
#include "shell/sound_preferences.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

using wobble::SoundPreferences;

// An engine whose data folder is `dir`. Two of these on one folder stand for two runs of the app:
// they share the files and no engine.
struct StoreRun {
    explicit StoreRun(const std::string& dir) {
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dir}));
    }
    platform::Engine engine;
};

TEST(SoundPreferences, MissingKeysAreOnAndReadingWritesNothing) {
    testsupport::TempDir dir;
    const std::string before = R"({"FirstTime":1,"Level":9})";
    testsupport::writeText(dir.file("prefs.json"), before);
    StoreRun run(dir.path());
    SoundPreferences preferences(run.engine);
    EXPECT_TRUE(preferences.sound());
    EXPECT_TRUE(preferences.music());
    EXPECT_TRUE(preferences.haptics());
    // apply() comes before the file is compared, so the check covers it as well as the three
    // getters: defaults written out as keys would show.
    preferences.apply();
    EXPECT_EQ(testsupport::readText(dir.file("prefs.json")), before);
}

TEST(SoundPreferences, EachChoiceIsKeptBesideTheProgressAndHoldsInTheNextRun) {
    struct Case {
        const char* key;
        void (SoundPreferences::*set)(bool);
        bool (SoundPreferences::*get)() const;
        bool (*inForce)(platform::Engine&);
    };
    const Case cases[] = {
        {"SoundOn", &SoundPreferences::setSound, &SoundPreferences::sound,
         [](platform::Engine& e) { return platform::audio(e).soundOn(); }},
        {"MusicOn", &SoundPreferences::setMusic, &SoundPreferences::music,
         [](platform::Engine& e) { return platform::audio(e).musicOn(); }},
        {"HapticsOn", &SoundPreferences::setHaptics, &SoundPreferences::haptics,
         [](platform::Engine& e) { return platform::haptics(e).on(); }},
    };
    // Each choice gets a folder of its own, so the expected text has just one new key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        testsupport::TempDir dir;
        testsupport::writeText(dir.file("prefs.json"), R"({"FirstTime":1,"Level":9})");
        {
            // The block ends the first run before the file is read and the next engine starts.
            // `preferences` is declared after the engine it refers to and so goes before it.
            StoreRun run(dir.path());
            SoundPreferences preferences(run.engine);
            (preferences.*c.set)(false);
            EXPECT_FALSE(c.inForce(run.engine)) << "at once";
        }
        // The store's own form: one compact object of integers, keys in order.
        nlohmann::json expected = {{"FirstTime", 1}, {"Level", 9}, {c.key, 0}};
        // nlohmann::json sorts object keys, so the place of c.key in the list above does not
        // matter: HapticsOn gives {"FirstTime":1,"HapticsOn":0,"Level":9}.
        EXPECT_EQ(testsupport::readText(dir.file("prefs.json")), expected.dump());
        StoreRun next(dir.path());
        SoundPreferences preferences(next.engine);
        EXPECT_FALSE((preferences.*c.get)());
        preferences.apply();
        EXPECT_FALSE(c.inForce(next.engine));
        (preferences.*c.set)(true);
        // apply() has just turned this engine's choice off, so true here can only come from the
        // setter.
        EXPECT_TRUE(c.inForce(next.engine));
    }
}

}  // namespace
