/*
 * Starts a program as a child process in a given folder, waits for it to end and returns its exit
 * status with everything it printed. The output goes to two files in that folder, read only after
 * the child has ended, so no pipe can fill up and block it. A second run in the same folder
 * overwrites them.
 */
#include "wobble_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace apptest {

ProcessResult runWobble(const std::vector<std::string>& arguments, const std::string& workDir,
                        const std::vector<std::pair<std::string, std::string>>& environment) {
    return runProgram(WOBBLE_BINARY, arguments, workDir, environment);
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workDir,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
    // Owns the text that argv points into, so it must not change once the pointers are taken. The
    // same goes for envStore and envp.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    auto overridden = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        // The parent's secret is always dropped; the child sees one only if the caller passes it.
        if (name == "WOBBLE_APP_SECRET") return true;
        for (const auto& [key, value] : environment)
            if (key == name) return true;
        return false;
    };
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) envStore.emplace_back(*e);
    for (const auto& [key, value] : environment) envStore.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string outPath = workDir + "/.stdout", errPath = workDir + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so the output paths above are opened relative to the parent's
    // folder, where they are read later.
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number and does not report it through errno.
    if (rc != 0) throw std::runtime_error(std::string("cannot start wobble: ") + std::strerror(rc));

    int raw = 0;
    // A signal can interrupt the wait while the child is still running, so it is taken up again.
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    ProcessResult result;
    // A child killed by a signal gets the shell's form of status: signal 9 gives 137.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

}  // namespace apptest
