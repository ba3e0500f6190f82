// wobble-devserver [--port N] [--packs DIR]
// Serves the level packs in DIR to a game on this machine (127.0.0.1 only) until Ctrl-C.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "pack_server.h"

namespace {

int usage(std::FILE* out) {
    std::fputs("usage: wobble-devserver [--port N] [--packs DIR]\n"
               "Serves GET /levels.json (every .zip in DIR) and GET /packs/<file>.zip on\n"
               "127.0.0.1. N defaults to 8080; 0 picks a free port. DIR defaults to '.'.\n",
               out);
    return out == stdout ? 0 : 2;
}

bool parsePort(const std::string& text, int& port) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8080;
    std::string packsDir = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return usage(stdout);
        if (arg == "--port" && i + 1 < argc) {
            if (!parsePort(argv[++i], port)) {
                std::fprintf(stderr, "wobble-devserver: bad port '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--packs" && i + 1 < argc) {
            packsDir = argv[++i];
        } else {
            return usage(stderr);
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(packsDir, ec)) {
        std::fprintf(stderr, "wobble-devserver: '%s' is not a folder\n", packsDir.c_str());
        return 1;
    }

    // Ctrl-C is taken with sigwait on the main thread, so stopping the server never runs
    // inside a signal handler; the server thread inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::PackServer server(packsDir, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (server.bind(port) < 0) {
        std::fprintf(stderr, "wobble-devserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("wobble-devserver: serving %s on http://127.0.0.1:%d/levels.json\n", packsDir.c_str(),
                server.port());
    std::fflush(stdout);

    std::thread serving([&server] { server.run(); });
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    serving.join();
    std::printf("wobble-devserver: stopped\n");
    return 0;
}
