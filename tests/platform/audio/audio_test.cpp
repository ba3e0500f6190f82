// The engine's audio: what plays when (counts, loops held by a gesture, the pause under an
// ad or in the background, the player's switches, the music's ducking), and bad input
// (a missing or broken file, no device) that leaves the game silent after one warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run_report.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_output.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

using platform::Audio;
using platform::MusicState;

// An output that mixes nothing and remembers what it was asked.
struct OutputLog {
    // File names in the order they were loaded; the position in this list is the effect's id.
    std::vector<std::string> loaded;
    int effectsPlayed = 0;
    int effectsStopped = 0;
    int loopsStarted = 0;
    // The channels given to stopLoop(), in order, so a test can tell which loop ended and not just
    // that one did.
    std::vector<int> loopsStopped;
    int musicStarts = 0;
    bool musicPlaying = false;
    float musicVolume = 0;
    bool paused = false;
    bool sounding = false;  // what effectsSounding() answers
};

// Stands in for a real device. It writes to a log owned by the test, so what was asked can still
// be read after the Audio has taken ownership of the output.
class RecordingOutput final : public platform::AudioOutput {
public:
    explicit RecordingOutput(OutputLog& log) : log_(log) {}
    std::string name() const override { return "recording"; }
    platform::Result<int> loadEffect(const std::string& path) override {
        // Only the file name is kept, because the folder is a temporary one whose path differs
        // between runs.
        log_.loaded.push_back(std::filesystem::path(path).filename().string());
        // The size is read after the push, so the first effect gets id 0 and the second 1.
        return static_cast<int>(log_.loaded.size()) - 1;
    }
    void playEffect(int) override { ++log_.effectsPlayed; }
    // Channels count up from 100: the first loop gets 100, the next 101. That keeps them apart
    // from the small effect ids, so passing an id where a channel belongs would show in
    // loopsStopped.
    int startLoop(int) override { return 100 + log_.loopsStarted++; }
    void stopLoop(int channel) override { log_.loopsStopped.push_back(channel); }
    void stopEffects() override { ++log_.effectsStopped; }
    bool effectsSounding() const override { return log_.sounding; }
    platform::Result<void> startMusic(const std::string&) override {
        ++log_.musicStarts;
        log_.musicPlaying = true;
        return {};
    }
    void stopMusic() override { log_.musicPlaying = false; }
    void setMusicVolume(float volume) override { log_.musicVolume = volume; }
    void setPaused(bool paused) override { log_.paused = paused; }

private:
    OutputLog& log_;
};

// A temporary engine with default options is made just to resolve the path of a sound in the
// game's assets; the text returned does not depend on it.
std::string shippedSound(const std::string& name) {
    return platform::Engine().assetPath("sounds/" + name + ".ogg");
}

class AudioTest : public ::testing::Test {
protected:
    // The folder is filled before any Audio exists, because the effects are loaded while the Audio
    // is being constructed. copy_file throws if a shipped sound is absent, which fails the test at
    // its setup.
    AudioTest() {
        std::filesystem::copy_file(shippedSound("tap"), dir.file("tap.ogg"));
        std::filesystem::copy_file(shippedSound("rub"), dir.file("rub.ogg"));
        std::filesystem::copy_file(shippedSound("music"), dir.file("music.ogg"));
    }

    // The engine keeps the shared pointer as a service, so the returned reference stays good after
    // the local one goes. Audio made directly in other tests is not registered this way.
    Audio& withRecording() {
        auto made = std::make_shared<Audio>(engine, std::make_unique<RecordingOutput>(out), dir.path());
        engine.setService(made);
        return *made;
    }
    // A frame of the engine and of the audio (which the installed system would run).
    void frames(Audio& audio, int count) {
        // The engine steps before the audio, so audio.frame() sees the state that the step has
        // just left.
        for (int i = 0; i < count; ++i) {
            engine.step();
            audio.frame();
        }
    }

    testsupport::TempDir dir;
    platform::Engine engine;
    OutputLog out;
};

TEST_F(AudioTest, EffectsPlayAndAreCountedByName) {
    Audio& audio = withRecording();
    // Decoded once at start; the music is streamed later from its file.
    std::sort(out.loaded.begin(), out.loaded.end());
    EXPECT_EQ(out.loaded, (std::vector<std::string>{"rub.ogg", "tap.ogg"}));
    audio.play("tap");
    audio.play("tap");
    EXPECT_EQ(out.effectsPlayed, 2);
    EXPECT_EQ(audio.playedCount("tap"), 2);
    platform::JsonView played = platform::runReport(engine).get("audio")["played"];
    EXPECT_EQ(played["tap"].get<int>(), 2);
}

TEST_F(AudioTest, HeldLoopRunsWhileAskedAndStopsSoonAfter) {
    Audio& audio = withRecording();
    for (int i = 0; i < 30; ++i) {
        // The hold is renewed before each frame, as a game would do while the finger moves. The
        // repeated calls extend the one loop and do not start 30.
        audio.hold("rub");
        frames(audio, 1);
    }
    EXPECT_EQ(out.loopsStarted, 1) << "one loop for one gesture";
    EXPECT_TRUE(audio.holding("rub"));
    frames(audio, 3);  // a short gap: the finger still rubs
    EXPECT_TRUE(audio.holding("rub"));
    // After 3 frames without a hold the loop still runs, and after 13 it must have ended. The
    // exact length of the grace is left open.
    frames(audio, 10);
    EXPECT_FALSE(audio.holding("rub"));
    // 100 is the channel the recording output gave to its first loop.
    EXPECT_EQ(out.loopsStopped, std::vector<int>{100});
    audio.hold("rub");
    EXPECT_EQ(out.loopsStarted, 2);
    EXPECT_EQ(audio.playedCount("rub"), 2) << "each start counts once";
}

TEST_F(AudioTest, NothingPlaysWhileTheApplicationIsPausedAndAllResumesAfter) {
    Audio& audio = withRecording();
    audio.playMusic("music");
    audio.hold("rub");
    frames(audio, 1);
    engine.setApplicationPaused(true, platform::PauseCause::FullScreenAd);
    frames(audio, 30);
    EXPECT_TRUE(out.paused);
    EXPECT_EQ(audio.musicState(), MusicState::Paused);
    // Effects are stopped once, on entering the pause, and not again in each of the 30 paused
    // frames.
    EXPECT_EQ(out.effectsStopped, 1);
    EXPECT_FALSE(audio.holding("rub")) << "the gesture the pause cut short is over";
    audio.play("tap");
    audio.hold("rub");
    EXPECT_EQ(out.effectsPlayed, 0);
    // A play during the pause is dropped, neither counted nor kept for later: the single effect
    // after the resume is the one asked for then.
    EXPECT_EQ(audio.playedCount("tap"), 0);
    EXPECT_EQ(platform::runReport(engine).get("audio")["music"]["state"].get<std::string>(), "paused");

    // The pause is lifted with the same cause that set it.
    engine.setApplicationPaused(false, platform::PauseCause::FullScreenAd);
    audio.play("tap");  // heard at once, before the next frame
    EXPECT_FALSE(out.paused);
    EXPECT_EQ(out.effectsPlayed, 1);
    EXPECT_EQ(audio.musicState(), MusicState::Playing);
    // The output was paused, not stopped, so no second startMusic() is needed.
    EXPECT_EQ(out.musicStarts, 1) << "the music goes on, not from its start";
}

TEST_F(AudioTest, PlayersSwitchesAndMuteSilenceWhatTheyName) {
    struct Case {
        const char* what;
        bool soundOn, musicOn, muted;
        bool effectHeard, musicHeard;
        MusicState state;
    };
    const Case cases[] = {
        {"all on", true, true, false, true, true, MusicState::Playing},
        {"sound off", false, true, false, false, true, MusicState::Playing},
        {"music off", true, false, false, true, false, MusicState::Off},
        {"--mute", true, true, true, false, false, MusicState::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This assigns to the log that outputs refer to, so every case starts from zero counts.
        out = OutputLog{};
        Audio audio(engine, std::make_unique<RecordingOutput>(out), dir.path());
        audio.setSoundOn(c.soundOn);
        audio.setMusicOn(c.musicOn);
        audio.setMuted(c.muted);
        // The music is asked for while it may be switched off or muted. The Audio remembers the
        // request, which is why the end of the loop finds music playing without another
        // playMusic().
        audio.playMusic("music");
        audio.play("tap");
        EXPECT_EQ(out.effectsPlayed == 1, c.effectHeard);
        // A silenced effect is left out of the count as well, so playedCount() follows the
        // player's switches.
        EXPECT_EQ(audio.playedCount("tap") == 1, c.effectHeard);
        EXPECT_EQ(out.musicPlaying, c.musicHeard);
        EXPECT_EQ(audio.musicState(), c.state);
        // Switched back on, the music comes back.
        audio.setMuted(false);
        audio.setMusicOn(true);
        EXPECT_TRUE(out.musicPlaying);
    }
}

TEST_F(AudioTest, MusicDucksWhileAnEffectSoundsAndComesBack) {
    Audio& audio = withRecording();
    audio.playMusic("music");
    frames(audio, 2);
    EXPECT_FLOAT_EQ(out.musicVolume, Audio::kMusicVolume);
    out.sounding = true;
    // 60 frames are enough for the volume to reach the ducked level exactly; it need not get there
    // in one frame.
    frames(audio, 60);
    EXPECT_TRUE(audio.musicDucked());
    EXPECT_FLOAT_EQ(out.musicVolume, Audio::kDuckedMusicVolume);
    out.sounding = false;
    // Three frames catch the volume on its way up, strictly between the two levels. A jump
    // straight back to full would fail here.
    frames(audio, 3);
    EXPECT_GT(out.musicVolume, Audio::kDuckedMusicVolume);
    EXPECT_LT(out.musicVolume, Audio::kMusicVolume) << "it comes back gently";
    frames(audio, 60);
    EXPECT_FLOAT_EQ(out.musicVolume, Audio::kMusicVolume);
}

// Bad input on the real mixer (SDL's dummy driver): a sound that is not there and a file
// that is not a sound each warn once; the game goes on silently and still counts.
TEST_F(AudioTest, MissingOrBrokenSoundWarnsOnceAndStaysSilent) {
    // The broken file is written before the Audio is made, so that it is among the sounds loaded
    // at its start.
    testsupport::writeText(dir.file("wrong.ogg"), "not a sound at all");
    std::filesystem::remove(dir.file("music.ogg"));
    // The capture starts before the output and the Audio are made, so warnings given while loading
    // are counted too.
    platform::log::Capture log;
    platform::AudioOutputOptions options;
    options.driver = "dummy";
    auto output = platform::openSdlMixerOutput(options);
    ASSERT_TRUE(output) << output.error().message;
    Audio audio(engine, std::move(output).value(), dir.path());
    audio.playMusic("music");
    for (int i = 0; i < 3; ++i) {
        audio.play("wrong");
        audio.play("complete");
        audio.play("tap");
    }
    // Switching the music off and on asks for the missing file again; the warning must still come
    // just once.
    audio.setMusicOn(false);
    audio.setMusicOn(true);
    // Counts the lines that begin with "warning: " and contain the given part; rfind with position
    // 0 matches only at the start of the line.
    auto warnings = [&](const std::string& part) {
        int n = 0;
        for (const std::string& line : log.lines())
            if (line.rfind("warning: ", 0) == 0 && line.find(part) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(warnings("wrong.ogg cannot be played"), 1);
    EXPECT_EQ(warnings("no sound named 'complete'"), 1);
    EXPECT_EQ(warnings("music.ogg cannot be played"), 1);
    // Unlike a muted sound, one that fails to load is still counted for each play, so the counts
    // do not depend on the state of the files.
    EXPECT_EQ(audio.playedCount("wrong"), 3);
    EXPECT_EQ(audio.playedCount("complete"), 3);
    EXPECT_EQ(audio.playedCount("tap"), 3);
    EXPECT_EQ(audio.outputName(), "dummy");
}

TEST(AudioDevice, NoDeviceIsAnErrorToReportNotToStopFor) {
    platform::AudioOutputOptions options;
    options.driver = "no_such_driver";
    auto output = platform::openSdlMixerOutput(options);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, platform::ErrorKind::Io);
    EXPECT_FALSE(output.error().message.empty());

    // Without an output the game plays on, counting what it would have played.
    testsupport::TempDir dir;
    platform::Engine engine;
    // A null output is a valid argument: the calls below keep their state and counts with nothing
    // to sound on.
    Audio audio(engine, nullptr, dir.path());
    audio.playMusic("music");
    audio.play("tap");
    audio.hold("rub");
    audio.frame();
    EXPECT_EQ(audio.playedCount("tap"), 1);
    EXPECT_EQ(audio.musicState(), MusicState::Playing);
    EXPECT_EQ(platform::runReport(engine).get("audio")["output"].get<std::string>(), "none");
}

TEST(AudioNames, OnlyPlainNamesReachTheFolder) {
    testsupport::TempDir dir;
    platform::Engine engine;
    Audio audio(engine, nullptr, dir.path());
    // The folder is empty here, yet the test above counts "tap" in just such a folder. So an empty
    // list means that the names themselves were refused before counting, for a slash, a dot, a
    // capital or having no letters at all.
    for (const char* name : {"../tap", "tap.ogg", "", "Tap", "a/b"}) audio.play(name);
    EXPECT_TRUE(audio.played().empty());
}

}  // namespace
