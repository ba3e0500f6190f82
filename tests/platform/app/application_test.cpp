// Application services: which URLs may be opened and how they reach the opener (one
// argument, no shell), version text, quit, screen size and device-integrity facts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

using platform::Application;

namespace {

TEST(OpenUrl, OnlyPlainHttpAndHttpsAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // The refused rows vary one thing at a time: another scheme or none, a missing host, a single
    // slash, leading or inner whitespace, control characters, a leading dash that a program could
    // read as an option, and a length of 9020 characters. The upper-case row shows that the scheme
    // is matched without regard to case.
    const std::vector<Case> cases = {
        {"https://play.google.com/store/apps/details?id=com.kavro.wobble", true},
        {"http://127.0.0.1:8080/x", true},
        {"HTTPS://Example.com", true},
        {"https://example.com?a=$(id)&b='c';d", true},  // odd, but harmless without a shell
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.kavro.wobble", false},
        {"ftp://example.com/", false},
        {"com.kavro.other", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:/example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\x1b[2J", false},
        {"https://example.com/\x7f", false},
        {"-https://example.com", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Application::isOpenableUrl(c.url), c.accepted);
        // A new engine and Application for each row keep `openedUrls` from adding up, so its size
        // is 1 or 0 for this address alone. Record mode means accepted rows start no browser.
        platform::Engine engine;
        Application app(&engine, Application::UrlMode::Record);
        // The capture has to exist before `openUrl` runs, or the warning would be missed.
        platform::log::Capture log;
        EXPECT_EQ(app.openUrl(c.url), c.accepted);
        EXPECT_EQ(app.openedUrls().size(), c.accepted ? 1u : 0u);
        if (!c.accepted) {
            EXPECT_TRUE(log.containsPart("warning: not opening a URL"));
        }
    }
}

// The engine belongs to the fixture, so it outlives the Application objects that the tests create
// on it as locals.
class UrlOpener : public ::testing::Test {
protected:
    void SetUp() override {
        // Stands in for xdg-open: writes how many arguments it got and each one on a line.
        opener = dir.file("fake-open");
        // printf repeats its format for every argument, so one argument gives two lines: `1`, then
        // the address. An address split in two would start with `2`.
        testsupport::writeText(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + dir.file("opened.txt") + "\"\n");
        // The file is started as a program, so it needs the execute bit.
        chmod(opener.c_str(), 0755);
    }
    testsupport::TempDir dir;
    std::string opener;
    platform::Engine engine;
};

TEST_F(UrlOpener, UrlReachesTheOpenerAsOneArgumentWithoutAShell) {
    Application app(&engine, Application::UrlMode::Launch);
    app.setUrlOpener(opener);
    std::string marker = dir.file("shell-ran");
    std::string url = "https://127.0.0.1/p?a=$(touch%20" + marker + ")&b=`touch%20" + marker + "`;touch%20" +
                      marker + "|x'y\"z";
    ASSERT_TRUE(app.openUrl(url));
    // The opener is a process of its own; without this wait the file could be read before the
    // script has written it.
    app.waitForOpeners();
    EXPECT_EQ(testsupport::readText(dir.file("opened.txt")), "1\n" + url + "\n");
    EXPECT_FALSE(platform::fileExists(marker));
    EXPECT_EQ(app.openedUrls(), std::vector<std::string>{url});
}

// The opener is someone else's program: it gets what finds the desktop's browser, not
// the game's environment with the server's secret in it.
TEST_F(UrlOpener, TheOpenerGetsOnlyWhatItNeedsOfTheEnvironment) {
    const std::string envOpener = dir.file("env-open");
    testsupport::writeText(envOpener, "#!/bin/sh\nenv > \"" + dir.file("env.txt") + "\"\n");
    chmod(envOpener.c_str(), 0755);
    ::setenv("WOBBLE_APP_SECRET", "s3cret-for-the-server", 1);
    ::setenv("WOBBLE_SOMETHING_ELSE", "x", 1);
    ::setenv("DISPLAY", ":77", 1);
    ::setenv("LC_TIME", "C", 1);
    // The variables are set in this process before the launch, since an opener started earlier
    // could not have received them in any case.
    Application app(&engine, Application::UrlMode::Launch);
    app.setUrlOpener(envOpener);
    ASSERT_TRUE(app.openUrl("https://127.0.0.1/store"));
    app.waitForOpeners();
    ::unsetenv("WOBBLE_APP_SECRET");
    ::unsetenv("WOBBLE_SOMETHING_ELSE");
    const std::string env = testsupport::readText(dir.file("env.txt"));
    // Looking for the value as well as the `WOBBLE_` prefix also catches the secret being passed
    // on under another name.
    EXPECT_EQ(env.find("s3cret"), std::string::npos) << env;
    EXPECT_EQ(env.find("WOBBLE_"), std::string::npos) << env;
    // The trailing newline pins the whole value, so a changed or longer one fails. For PATH just
    // its presence is checked, as its value depends on the machine.
    EXPECT_NE(env.find("DISPLAY=:77\n"), std::string::npos) << env;
    EXPECT_NE(env.find("LC_TIME=C\n"), std::string::npos) << env;
    EXPECT_NE(env.find("PATH="), std::string::npos) << env;
}

// Both objects get the working script, so a missing output file means that neither started it: one
// refuses the address, the other accepts it but is in Record mode.
TEST_F(UrlOpener, RefusedOrRecordedUrlsStartNothing) {
    Application launching(&engine, Application::UrlMode::Launch);
    launching.setUrlOpener(opener);
    EXPECT_FALSE(launching.openUrl("file:///etc/passwd"));
    Application recording(&engine, Application::UrlMode::Record);
    recording.setUrlOpener(opener);
    EXPECT_TRUE(recording.openUrl("https://127.0.0.1/store"));
    // Both waits come before the file check; a script still running could otherwise write its
    // output just after the test had looked.
    launching.waitForOpeners();
    recording.waitForOpeners();
    EXPECT_FALSE(platform::fileExists(dir.file("opened.txt")));
    EXPECT_EQ(recording.openedUrls(), std::vector<std::string>{"https://127.0.0.1/store"});
}

TEST_F(UrlOpener, MissingOpenerIsAWarningNotACrash) {
    Application app(&engine, Application::UrlMode::Launch);
    app.setUrlOpener(dir.file("no-such-opener"));
    platform::log::Capture log;
    // The result says that the address was accepted, not that a program started. The failed start
    // shows up as a warning in the log, already there when the call returns.
    EXPECT_TRUE(app.openUrl("https://127.0.0.1/"));
    EXPECT_TRUE(log.containsPart("warning: cannot start"));
}

TEST(ApplicationService, VersionQuitScreenAndDeviceFacts) {
    platform::Engine engine;
    // `application` hands out the Application registered as the engine's service, not a copy, and
    // it is in Record mode unless told otherwise.
    Application& app = platform::application(engine);
    EXPECT_EQ(engine.service<Application>(), &app);
    EXPECT_EQ(app.urlMode(), Application::UrlMode::Record);
    EXPECT_EQ(Application::versionText(), WOBBLE_VERSION);
    EXPECT_FALSE(Application::versionText().empty());

    EXPECT_EQ(app.screenSize(), (platform::Vec2{1080, 1920}));
    app.setScreenSize(platform::Vec2{1200, 1920});
    EXPECT_EQ(app.screenSize(), (platform::Vec2{1200, 1920}));
    // nullopt removes the override instead of setting a size, so `screenSize` follows the engine
    // again.
    app.setScreenSize(std::nullopt);
    EXPECT_EQ(app.screenSize(), engine.screenSize());

    EXPECT_FALSE(app.isRooted());
    EXPECT_FALSE(app.isUsbDebugging());
    // The two flags differ on purpose: if they were swapped on the way in, both checks below would
    // fail.
    app.setDeviceIntegrity(true, false);
    EXPECT_TRUE(app.isRooted());
    EXPECT_FALSE(app.isUsbDebugging());

    EXPECT_FALSE(engine.quitRequested());
    // `quit` just records the request and the exit code on the engine and returns, which is why
    // both can be read here.
    app.quit(1);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 1);
}

}  // namespace
