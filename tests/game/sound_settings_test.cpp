// The game screen's sound settings as a player uses them: the gear opens the tray, a tap
// switches sound or music, the choice holds at once and in the next run, and the store
// keeps its other keys as they were.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "game/game_script.h"
#include "game/sound_settings.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_system.h"
#include "platform/render/render_system.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "shell/ddol_manager.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

// One run of the game scene on a data folder that outlives it.
class GameRun {
public:
    // The data folder is registered before the scene loads, so code that runs at load already
    // finds this run's prefs.json. The checks are EXPECT because ASSERT returns from its function
    // and cannot be used in a constructor; a failed load is reported and the test goes on.
    explicit GameRun(const std::string& dataDir) {
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dataDir}));
        platform::RenderSystem::install(engine, true, "test");
        EXPECT_TRUE(engine.loadSceneNow("Wobble"));
        // The instance is tested before currentObject is read through it, since the scene may run
        // frames before either exists.
        EXPECT_TRUE(engine.runUntil(
            [&] { return wobble::GameScript::instanceIn(engine) && wobble::GameScript::instanceIn(engine)->currentObject; }, 600));
        engine.runFrames(5);
    }

    // Presses at the middle of the object's screen rectangle: x 100 and width 40 give 120. Press
    // and release are queued with frames between them, so they arrive as separate events. A failed
    // ASSERT leaves only this helper, and the calling test continues.
    void tap(const std::string& path) {
        platform::GameObject* object = engine.findByPath(path);
        ASSERT_TRUE(object) << path;
        auto* rect = object->getComponent<platform::UiRect>();
        ASSERT_TRUE(rect) << path;
        platform::Rect r = rect->screenRect();
        platform::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        engine.input().queuePointerDown(centre);
        engine.runFrames(2);
        engine.input().queuePointerUp(centre);
        engine.runFrames(2);
    }

    // A missing object or one without a label gives "(none)", so a wrong path shows up as a
    // readable mismatch instead of a null dereference.
    std::string label(const std::string& path) {
        platform::GameObject* object = engine.findByPath(path);
        auto* text = object ? object->getComponent<platform::TextLabel>() : nullptr;
        return text ? text->text() : "(none)";
    }

    // Asks for the state in the hierarchy, so a hidden parent counts as hidden. A path that is not
    // found also gives false.
    bool shown(const std::string& path) {
        platform::GameObject* object = engine.findByPath(path);
        return object && object->activeInHierarchy();
    }

    platform::Engine engine;
};

const std::string kPopup = "Canvas/GamePanel/SettingsPopup";
const std::string kGear = "Canvas/GamePanel/UI/BottomBar/SettingsButton";

TEST(SoundSettings, TheTrayTogglesSoundAndMusicAndTheChoicesLastIntoTheNextRun) {
    platform::log::setQuiet(true);
    testsupport::TempDir dir;
    // Written before the run starts. Neither MusicOn nor SoundOn is present, so the first checks
    // see the defaults.
    testsupport::writeText(dir.file("prefs.json"), R"({"FirstTime":1,"Level":4})");
    {
        // The block ends this run and its engine before the file is read and before the second run
        // opens the same folder.
        GameRun run(dir.path());
        platform::Audio& audio = platform::audio(run.engine);
        EXPECT_EQ(audio.musicState(), platform::MusicState::Playing);
        EXPECT_EQ(audio.musicTrack(), "music");
        EXPECT_FALSE(run.shown(kPopup));

        const int tapsBefore = audio.playedCount("tap");
        run.tap(kGear);
        ASSERT_TRUE(run.shown(kPopup));
        EXPECT_EQ(audio.playedCount("tap"), tapsBefore + 1) << "the gear is a button like any other";
        EXPECT_EQ(run.label(kPopup + "/Toggles/Sound/Label"), "Sound: On");
        EXPECT_FALSE(run.shown(kPopup + "/Toggles/Haptics")) << "a desktop does not vibrate";

        run.tap(kPopup + "/Toggles/Music");
        EXPECT_EQ(run.label(kPopup + "/Toggles/Music/Label"), "Music: Off");
        EXPECT_EQ(audio.musicState(), platform::MusicState::Off);
        run.tap(kPopup + "/Toggles/Sound");
        EXPECT_EQ(run.label(kPopup + "/Toggles/Sound/Label"), "Sound: Off");
        EXPECT_FALSE(audio.soundOn());
        // Counted after the switch, so it does not matter whether the tap that turned sound off
        // was itself heard.
        const int tapsSilenced = audio.playedCount("tap");
        run.tap(kPopup + "/Close");
        EXPECT_FALSE(run.shown(kPopup));
        EXPECT_EQ(audio.playedCount("tap"), tapsSilenced) << "sound off: the close button is silent";
    }
    // The store keeps its form and its keys; the choices are two keys more.
    nlohmann::json stored = nlohmann::json::parse(testsupport::readText(dir.file("prefs.json")));
    EXPECT_EQ(stored["FirstTime"], 1);
    // Only the type is checked, so the test does not depend on the level number the run leaves
    // behind.
    EXPECT_TRUE(stored["Level"].is_number_integer());
    // The choice is stored as a number: a JSON false would not compare equal to 0.
    EXPECT_EQ(stored["MusicOn"], 0);
    EXPECT_EQ(stored["SoundOn"], 0);
    // Uses contains because operator[] on a missing key would insert it.
    EXPECT_FALSE(stored.contains("HapticsOn")) << "written only when changed";
    {
        GameRun next(dir.path());
        platform::Audio& audio = platform::audio(next.engine);
        EXPECT_FALSE(audio.soundOn());
        EXPECT_EQ(audio.musicState(), platform::MusicState::Off);
        next.tap(kGear);
        EXPECT_EQ(next.label(kPopup + "/Toggles/Sound/Label"), "Sound: Off");
        // The gear tap above was made with sound off and is not counted, so a count of 1 means the
        // setting changes before this tap's own sound is played.
        next.tap(kPopup + "/Toggles/Sound");
        EXPECT_TRUE(audio.soundOn());
        EXPECT_EQ(audio.playedCount("tap"), 1) << "turned on, the sound says so";
    }
    platform::log::setQuiet(false);
}

// The back key with the tray open closes the tray; only the next press offers to quit.
TEST(SoundSettings, TheBackKeyClosesAnOpenTrayBeforeTheExitPopupComes) {
    platform::log::setQuiet(true);
    testsupport::TempDir dir;
    testsupport::writeText(dir.file("prefs.json"), R"({"FirstTime":1,"Level":4})");
    GameRun run(dir.path());
    // Set before the shell component is added, so the shell never runs a frame with the network
    // on.
    platform::http(run.engine).settings().offline = true;
    platform::GameObject* shellObject = run.engine.createObject("DDOL_Manager");
    platform::GameObject* exitPopup = run.engine.createObject("ExitPopup", shellObject);
    exitPopup->setActive(false);
    auto* shell = shellObject->addComponent<wobble::DDOL_Manager>();
    // The popup starts hidden and both fields are filled before the next frames run, so a popup
    // seen later comes from the back key.
    shell->ExitPopup = exitPopup;
    shell->isGameStart = true;
    run.engine.runFrames(2);

    run.tap(kGear);
    ASSERT_TRUE(run.shown(kPopup));
    run.engine.input().queueBack();
    run.engine.runFrames(2);
    EXPECT_FALSE(run.shown(kPopup));
    EXPECT_FALSE(exitPopup->activeSelf()) << "the key closed the tray, nothing more";

    // The same key again, now with the tray closed, reaches the shell.
    run.engine.input().queueBack();
    run.engine.runFrames(2);
    EXPECT_TRUE(exitPopup->activeSelf());
    // The popup is a child of the shell object and goes with it, so neither pointer may be used
    // after this.
    run.engine.destroy(shellObject);
    run.engine.runFrames(1);
    platform::log::setQuiet(false);
}

}  // namespace
