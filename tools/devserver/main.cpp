// wobble-devserver: answers everything the game asks for at start (configuration, geo
// lookup, test-mode document, level packs) on 127.0.0.1 until Ctrl-C.
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "dev_server.h"
#include "tls_identity.h"

namespace {

constexpr const char* kUsage =
    "usage: wobble-devserver [options]\n"
    "Serves the game's start-up on 127.0.0.1 until Ctrl-C:\n"
    "  POST /game/api.php?p=kavroWobble  configuration record     GET /json/        geo lookup\n"
    "  GET  /config.json                 test-mode document       GET /levels.json  pack list\n"
    "  GET  /packs/<file>.zip            one pack of the packs folder\n"
    "  GET  /                            with --web: the game's page (build/web)\n"
    "The first line printed is the settings JSON that points a game at the server.\n"
    "  --port N            port (default 8080; 0 picks a free one)\n"
    "  --host ADDR         address to listen on (default 127.0.0.1; 0.0.0.0 lets a phone on\n"
    "                      the same network in)\n"
    "  --web DIR           also serve the browser build in DIR at / (scripts/web.sh writes it);\n"
    "                      /web-settings.json points the page at this server\n"
    "  --packs DIR         folder of level packs (default '.')\n"
    "  --config FILE       configuration record to answer (default: the shipped sample)\n"
    "  --geo FILE          geo-lookup answer (default: the shipped sample)\n"
    "  --test-config FILE  test-mode document (default: the configuration record)\n"
    "  --secret-file F     answer 403 to a configuration request whose app_secret is not\n"
    "                      the first line of F\n"
    "  --secret S          the same with S (other users can read a command line: prefer a file)\n"
    "  --tls               HTTPS with a certificate for 127.0.0.1/localhost made now;\n"
    "                      prints the CA file a game must trust (its caFile setting)\n"
    "  --cert F --key F    HTTPS with this certificate chain and key\n"
    "  --fault E=K         endpoint E (config, geo, test, levels) answers with fault K:\n"
    "                      500, garbage, slow:SECONDS, hang, close, huge, echo or\n"
    "                      redirect:CODE:URL (repeatable)\n"
    "  --hang-limit S      a hanging answer gives up after S seconds (default 60)\n";

// The stream decides the exit status: help that was asked for goes to stdout with 0, a bad command
// line goes to stderr with 2.
int usage(std::FILE* out) {
    std::fputs(kUsage, out);
    return out == stdout ? 0 : 2;
}

// Returns the status instead of calling exit(), so that `return fail(...)` in main() still runs
// destructors and the certificate folder is removed.
int fail(const std::string& message) {
    std::fprintf(stderr, "wobble-devserver: %s\n", message.c_str());
    return 2;
}

// The whole text must be a number from 0 to 65535, and `port` keeps its old value on failure.
// "80x" stops the parse at 'x' and is refused; a number too big for long is clamped by strtol and
// then fails the range check.
bool parsePort(const std::string& text, int& port) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol consumes nothing, so `*end` is already the
    // terminator and the value 0 would pass for "pick a free port".
    if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

// Replaces `out` with the bytes of the file, line ends untouched. An empty file counts as read and
// gives an empty string.
bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The first line of the file, without its line end; false when there is none.
bool readSecret(const std::string& path, std::string& secret) {
    std::string text;
    if (!readText(path, text)) return false;
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) return false;
    secret = std::move(text);
    return true;
}

// Exact, case-sensitive match against the server's own endpoint list, so a misspelt --fault is
// refused at start instead of sitting unnoticed in the map.
bool knownEndpoint(const std::string& name) {
    for (const char* endpoint : devserver::DevServer::kEndpoints)
        if (name == endpoint) return true;
    return false;
}

// A folder for the generated certificate, removed when the server stops.
struct TempFolder {
    // Empty until a folder has really been created; the destructor then has nothing to remove.
    std::string path;
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal through `ec`, which is dropped here,
        // because an exception leaving a destructor would end the process.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int port = 8080;
    bool makeTls = false;
    std::string configFile = std::string(WOBBLE_DEVSERVER_SAMPLES) + "/config_record.json";
    std::string geoFile = std::string(WOBBLE_DEVSERVER_SAMPLES) + "/geo.json";
    std::string testFile;
    devserver::DevServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") return usage(stdout);
        if (arg == "--tls") {
            makeTls = true;
            continue;
        }
        if (!hasValue) return usage(stderr);
        const std::string value = argv[++i];
        if (arg == "--port") {
            if (!parsePort(value, port)) return fail("bad port '" + value + "'");
        } else if (arg == "--host") {
            if (value.empty()) return fail("bad host ''");
            options.host = value;
        } else if (arg == "--web") {
            options.webDir = value;
        } else if (arg == "--packs") {
            options.packsDir = value;
        } else if (arg == "--config") {
            configFile = value;
        } else if (arg == "--geo") {
            geoFile = value;
        } else if (arg == "--test-config") {
            testFile = value;
        } else if (arg == "--secret") {
            options.secret = value;
        } else if (arg == "--secret-file") {
            if (!readSecret(value, options.secret)) return fail("cannot read a secret from " + value);
        } else if (arg == "--cert") {
            options.certFile = value;
        } else if (arg == "--key") {
            options.keyFile = value;
        } else if (arg == "--hang-limit") {
            char* end = nullptr;
            options.hangLimitSeconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.hangLimitSeconds > 0)) return fail("bad hang limit");
        } else if (arg == "--fault") {
            const auto equals = value.find('=');
            devserver::Fault fault;
            if (equals == std::string::npos || !knownEndpoint(value.substr(0, equals)) ||
                !devserver::Fault::parse(value.substr(equals + 1), fault))
                return fail("bad fault '" + value + "' (E=K, E: config, geo, test, levels; K: 500, garbage, "
                            "slow:SECONDS, hang, close, huge)");
            options.faults[value.substr(0, equals)] = fault;
        } else {
            return usage(stderr);
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(options.packsDir, ec)) return fail("'" + options.packsDir + "' is not a folder");
    if (!readText(configFile, options.configRecord)) return fail("cannot read the configuration record " + configFile);
    if (!readText(geoFile, options.geoAnswer)) return fail("cannot read the geo answer " + geoFile);
    if (!testFile.empty() && !readText(testFile, options.testDocument))
        return fail("cannot read the test-mode document " + testFile);
    if (!options.webDir.empty() && !std::filesystem::is_regular_file(options.webDir + "/index.html", ec))
        return fail("'" + options.webDir + "' has no index.html (build it with scripts/web.sh)");
    if (options.certFile.empty() != options.keyFile.empty()) return fail("--cert and --key go together");

    TempFolder tlsFolder;
    std::string caFile = options.certFile;  // a given certificate chain is what a client trusts
    if (makeTls && options.certFile.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "wobble-devserver-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return fail("cannot make a folder for the certificate");
        tlsFolder.path = pattern;
        devserver::TlsFiles files;
        std::string error;
        if (!devserver::makeTlsIdentity(tlsFolder.path, "Wobble development", files, error)) return fail(error);
        options.certFile = files.certFile;
        options.keyFile = files.keyFile;
        caFile = files.caFile;
    }

    // Ctrl-C is taken with sigwait on the main thread, so stopping the server never runs
    // inside a signal handler; the server threads inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    devserver::DevServer server(options, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!server.valid()) return fail("cannot use the certificate " + options.certFile);
    if (server.bind(port) < 0) return fail("cannot listen on " + options.host + ":" + std::to_string(port));
    std::printf("%s\n", server.gameSettings(caFile).c_str());
    std::printf("wobble-devserver: serving on %s (packs from %s)\n", server.baseUrl().c_str(),
                options.packsDir.c_str());
    if (!caFile.empty()) std::printf("wobble-devserver: CA file %s\n", caFile.c_str());
    if (!options.webDir.empty())
        std::printf("wobble-devserver: the game's page: %s/?settings=web-settings.json\n", server.baseUrl().c_str());
    std::fflush(stdout);

    std::thread serving([&server] { server.run(); });
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    serving.join();
    std::printf("wobble-devserver: stopped\n");
    return 0;
}
