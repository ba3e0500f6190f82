/*
 * Provides process-wide services: uptime, version, quitting, screen size and opening web
 * addresses. openUrl checks an address, records it and, in Launch mode, starts an external opener
 * with a reduced environment. The process id then stays in openers_ until reapOpeners collects it,
 * which is tried on the next openUrl, in waitForOpeners and in the destructor.
 */
#include "platform/app/application.h"

#include <chrono>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reference_screen.h"

extern char** environ;

namespace platform {

namespace {
// Set during static initialisation, so uptime counts from about program start and not from the
// first call; the steady clock ignores changes to the system time.
const auto gProgramStart = std::chrono::steady_clock::now();
}

double Application::secondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gProgramStart).count();
}

namespace {

constexpr std::size_t kMaxUrlLength = 8192;

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// What a desktop's URL opener needs to find the user's browser and session; nothing
// else of the game's environment (it may hold the server's secret) reaches the child.
bool openerNeeds(std::string_view entry) {
    static constexpr std::string_view kNames[] = {
        "PATH", "HOME", "USER", "LOGNAME", "SHELL", "LANG", "LANGUAGE", "TZ", "TMPDIR", "DISPLAY",
        "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "BROWSER", "DESKTOP_SESSION",
        "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "XDG_CURRENT_DESKTOP",
        "XDG_SESSION_DESKTOP", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
        "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"};
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = entry.substr(0, equals);
    // Any locale category passes by its prefix, such as LC_TIME; the other names must match in
    // full.
    if (name.rfind("LC_", 0) == 0) return true;
    for (std::string_view known : kNames)
        if (name == known) return true;
    return false;
}

}  // namespace

std::vector<std::string> Application::openerEnvironment() {
    std::vector<std::string> out;
    for (char** entry = environ; entry && *entry; ++entry)
        if (openerNeeds(*entry)) out.emplace_back(*entry);
    return out;
}

Application::Application(Engine* engine, UrlMode mode) : engine_(engine), urlMode_(mode) {}

Application::~Application() { reapOpeners(false); }

Application& Application::install(Engine& engine, UrlMode mode) {
    auto app = std::make_shared<Application>(&engine, mode);
    engine.setService<Application>(app);
    return *app;
}

std::string Application::versionText() { return WOBBLE_VERSION; }

Engine* Application::engine() const { return engine_; }

void Application::quit(int exitCode) {
    if (Engine* e = engine()) e->requestQuit(exitCode);
}

bool Application::isOpenableUrl(const std::string& url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // control characters and spaces
    std::size_t hostStart;
    if (startsWithIgnoringCase(url, "https://")) hostStart = 8;
    else if (startsWithIgnoringCase(url, "http://")) hostStart = 7;
    else return false;
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    return hostEnd > hostStart;
}

bool Application::openUrl(const std::string& url) {
    reapOpeners(false);
    if (!isOpenableUrl(url)) {
        // Printed with its length only: the text may be anything.
        log::warning("not opening a URL that is not a plain http or https address (" + std::to_string(url.size()) +
                     " characters)");
        return false;
    }
    // Recorded in both modes. A result of true means the address was accepted; a failed launch
    // shows only in the log.
    openedUrls_.push_back(url);
    log::info("opening " + url);
    if (urlMode_ == UrlMode::Launch) launch(url);
    return true;
}

bool Application::launch(const std::string& url) {
    // posix_spawnp with an argument vector: the URL reaches the opener as one argument and
    // no shell ever sees it.
    std::vector<char> program(opener_.begin(), opener_.end());
    program.push_back('\0');
    std::vector<char> argument(url.begin(), url.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};
    std::vector<std::string> environment = openerEnvironment();
    std::vector<char*> envp;
    // These pointers refer into environment, which must stay unchanged until the spawn call
    // returns.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the opener up in the game's own PATH.
    int rc = posix_spawnp(&pid, program.data(), nullptr, nullptr, argv, envp.data());
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
        log::warning("cannot start " + opener_ + " to open a URL: " + std::strerror(rc));
        return false;
    }
    openers_.push_back(pid);
    return true;
}

void Application::waitForOpeners() { reapOpeners(true); }

void Application::reapOpeners(bool wait) {
    for (std::size_t i = 0; i < openers_.size();) {
        int status = 0;
        pid_t done;
        do {
            // With WNOHANG a result of 0 means the child is still running; without it the call
            // blocks. A signal may interrupt either, hence the retry.
            done = ::waitpid(openers_[i], &status, wait ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) {
            ++i;  // still running
            continue;
        }
        // Reached when the child has ended or waitpid failed, so the id is not asked for again.
        // The index stays put because the next id moves into its place.
        openers_.erase(openers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

Vec2 Application::screenSize() const {
    if (screenOverride_) return *screenOverride_;
    if (Engine* e = engine()) return e->screenSize();
    return kReferenceScreenSize;
}

Application& application(Engine& engine) {
    if (Application* installed = engine.service<Application>()) return *installed;
    // This fallback records addresses without starting a process; opening a browser takes an
    // install in Launch mode.
    return Application::install(engine, Application::UrlMode::Record);
}

}  // namespace platform
