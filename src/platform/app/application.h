#pragma once
// Application services for game code: version text, quit, opening a web page with the
// system, screen size and the device-integrity facts sent at start-up.
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Engine;

// Process exit statuses of `wobble`.
namespace exit_status {
inline constexpr int kOk = 0;
inline constexpr int kRunFailed = 1;  // the run went wrong (a level timed out, a report could not be written)
inline constexpr int kBadUsage = 2;   // bad command line or settings
}  // namespace exit_status

class Application {
public:
    // Record: URLs are only remembered (headless runs and tests). Launch: they are also
    // handed to the system's opener.
    enum class UrlMode { Record, Launch };

    explicit Application(Engine* engine = nullptr, UrlMode mode = UrlMode::Record);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Installs an application service on the engine and returns it.
    static Application& install(Engine& engine, UrlMode mode);

    // The build's version ("1.0.0").
    static std::string versionText();
    // Seconds since the program started (its static set-up), for start-up figures.
    static double secondsSinceStart();

    // Ends the run after the current frame with this exit status.
    void quit(int exitCode = exit_status::kOk);

    // Opens an http or https URL with the system. Anything else (other schemes, no host,
    // spaces or control characters) is refused with a warning. The opener runs without a
    // shell, with the URL as its single argument, and with only the environment a desktop
    // opener needs (see openerEnvironment). True when the URL was accepted.
    bool openUrl(const std::string& url);
    // The "NAME=value" entries of this process's environment the opener gets: the display,
    // session, locale, PATH and HOME ones; never the game's own settings or secrets.
    static std::vector<std::string> openerEnvironment();
    // Accepted URLs in the order they were opened (also those only recorded).
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    static bool isOpenableUrl(const std::string& url);
    UrlMode urlMode() const { return urlMode_; }
    // The program that opens URLs ("xdg-open"), looked up on PATH; tests substitute their own.
    void setUrlOpener(std::string program) { opener_ = std::move(program); }
    // Waits for every opener started so far to finish (tests).
    void waitForOpeners();

    // Screen size in pixels: the engine's screen unless overridden (tests of aspect rules).
    Vec2 screenSize() const;
    void setScreenSize(std::optional<Vec2> size) { screenOverride_ = size; }

    // Device integrity for the start-up exchange. A desktop is neither rooted nor in USB
    // debugging; tests can say otherwise.
    bool isRooted() const { return rooted_; }
    bool isUsbDebugging() const { return usbDebugging_; }
    void setDeviceIntegrity(bool rooted, bool usbDebugging) { rooted_ = rooted, usbDebugging_ = usbDebugging; }

private:
    Engine* engine() const;
    bool launch(const std::string& url);
    void reapOpeners(bool wait);

    Engine* engine_;
    UrlMode urlMode_;
    std::string opener_ = "xdg-open";
    std::vector<std::string> openedUrls_;
    std::vector<pid_t> openers_;
    std::optional<Vec2> screenOverride_;
    bool rooted_ = false;
    bool usbDebugging_ = false;
};

// The engine's application service; a recording one is installed when absent.
Application& application(Engine& engine);

}  // namespace platform
