// wobble: answers --help and bad command lines at once, and hands every run to the game
// program next to it (wobble-game) in the same process. The game links SDL, curl and the
// rest, about a hundred shared libraries whose loading alone takes longer than a reply to
// --help should; this program links none of them.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/app/application.h"

namespace {

constexpr const char* kGameProgram = "wobble-game";

// The folder this program was started from, whatever the current folder or PATH.
std::string ownFolder() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string self(path, static_cast<size_t>(n));
    auto slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    wobble::ParsedCommandLine parsed = wobble::parseCommandLine(argc, argv);
    if (std::optional<int> status = wobble::answerWithoutPlaying(parsed)) return *status;
    // Same process, same arguments: signals, exit status and the parent's wait are the game's.
    const std::string game = ownFolder() + "/" + kGameProgram;
    ::execv(game.c_str(), argv);
    std::fprintf(stderr, "wobble: cannot start %s: %s\n", game.c_str(), std::strerror(errno));
    return platform::exit_status::kRunFailed;
}
