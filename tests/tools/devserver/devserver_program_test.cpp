// The wobble-devserver program as a developer starts it: the first line is the settings
// that point a game at it, --tls makes a certificate a client can verify, bad options
// are refused, the secret can come from a file, Ctrl-C (SIGTERM) stops it cleanly and takes
// the certificate along; and a hanging answer ends once the client has gone.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dev_server.h"
#include "support/temp_dir.h"

namespace {

// The program with its stdout on a pipe.
class DevServerProcess {
public:
    // Forks and runs the program with the write end of a pipe as its stdout. If the pipe fails,
    // pid_ stays -1 and out_ null, so line() gives "". If execv fails, the child leaves with 127
    // through _exit, which skips the exit handlers and buffers copied from the test.
    explicit DevServerProcess(const std::vector<std::string>& arguments) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            // argv[0] is the program's path by custom, and the list must end in a null pointer.
            // The pointers refer to the strings in `arguments`, which outlive the call.
            std::vector<char*> argv{const_cast<char*>(WOBBLE_DEVSERVER_BINARY)};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(WOBBLE_DEVSERVER_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // With the parent's copy of the write end closed, the program holds the last one: line()
        // meets the end of the file when it exits, where it would otherwise wait for good.
        out_ = ::fdopen(fds[0], "r");
    }
    // An ASSERT that fails leaves the test before stop(), so a program still running is killed and
    // reaped here. Once wait() has set status_, the pid may belong to another process and must not
    // be signalled.
    ~DevServerProcess() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
    }
    // Blocks until the program has printed a line or closed its stdout. The newline is taken off;
    // a line longer than 4095 characters would come in pieces.
    std::string line() {
        char buffer[4096];
        if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return {};
        std::string text = buffer;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    int stop() {
        ::kill(pid_, SIGTERM);
        return wait();
    }
    int wait() {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        // An exit code is kept as it is, and death by a signal becomes 128 plus its number, as in
        // a shell. SIGTERM is 15, so a program that merely died of it would give 143, and stop()
        // returning 0 shows that it shut down by itself. Any value from 0 up also tells the
        // destructor that nothing is left to kill.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    FILE* out_ = nullptr;
};

TEST(DevServerProgram, TlsServerPrintsTheGameSettingsAndStopsCleanly) {
    testsupport::TempDir dir;
    DevServerProcess server({"--port", "0", "--tls", "--packs", dir.path(), "--secret", "abc"});
    // With exceptions off, text that is not JSON gives a discarded value, which fails the
    // is_object() check instead of throwing.
    const nlohmann::json settings = nlohmann::json::parse(server.line(), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    const std::string base = settings.value("configServerURL", "");
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    ASSERT_EQ(base.rfind("https://127.0.0.1:", 0), 0u) << base;
    EXPECT_EQ(settings.value("geoLookupURL", ""), base + "/json/");
    EXPECT_EQ(settings.value("JsonUrl", ""), base + "/config.json");
    EXPECT_EQ(settings.value("levelsURL", ""), base + "/levels.json");
    const std::string caFile = settings.value("caFile", "");
    ASSERT_TRUE(std::filesystem::exists(caFile));
    EXPECT_EQ(settings.dump().find("abc"), std::string::npos) << "the secret is not printed";

    httplib::SSLClient client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1)));
    client.set_ca_cert_path(caFile.c_str());
    // Verification makes the first request a test of the certificate too: if it did not verify
    // against caFile, `geo` would be empty.
    client.enable_server_certificate_verification(true);
    auto geo = client.Get("/json/");
    ASSERT_TRUE(geo);
    EXPECT_EQ(geo->status, 200);
    EXPECT_EQ(nlohmann::json::parse(geo->body).value("status", ""), "success") << "the shipped sample";
    auto refused = client.Post("/game/api.php?p=kavroWobble", R"({"app_secret":"xyz"})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    auto config = client.Post("/game/api.php?p=kavroWobble", R"({"app_secret":"abc"})", "application/json");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(config->body).contains("PLACEMENT"));

    EXPECT_EQ(server.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(caFile)) << "the generated certificate goes with the server";
}

TEST(DevServerProgram, RefusesBadOptions) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--fault", "config=sometimes"},
             {"--fault", "database=500"},
             {"--fault", "geo=slow:-1"},
             {"--fault", "config=redirect:200:http://x/"},
             {"--fault", "config=redirect:307:"},
             {"--config", "/no/such/record.json"},
             {"--cert", "/tmp/only-a-cert.pem"},
             {"--port", "70000"},
             {"--secret-file", "/no/such/secret"},
         }) {
        // The program has to end unasked; one that took the option and went on serving would keep
        // wait() blocked. Code 2 also differs from the 127 of a program that could not be started.
        DevServerProcess server(arguments);
        EXPECT_EQ(server.wait(), 2) << arguments[0] << " " << arguments[1];
    }
}

TEST(DevServerFaults, RedirectAndEchoAnswerAsTold) {
    devserver::Fault fault;
    ASSERT_TRUE(devserver::Fault::parse("redirect:308:http://127.0.0.1:9/game/api.php?p=kavroWobble", fault));
    EXPECT_EQ(fault.kind, devserver::Fault::Kind::Redirect);
    EXPECT_EQ(fault.status, 308);
    EXPECT_EQ(fault.location, "http://127.0.0.1:9/game/api.php?p=kavroWobble");
    testsupport::TempDir dir;
    devserver::DevServerOptions options;
    options.packsDir = dir.path();
    options.faults["config"] = fault;
    ASSERT_TRUE(devserver::Fault::parse("echo", options.faults["geo"]));
    devserver::DevServer server(options, {});
    // bind() comes before the thread because its result is the port the client needs.
    const int port = server.bind(0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });
    {
        httplib::Client client("127.0.0.1", port);
        auto moved = client.Post("/game/api.php?p=kavroWobble", R"({"app_secret":"abc"})", "application/json");
        ASSERT_TRUE(moved);
        // httplib's client does not follow redirects unless told to, so the 308 itself arrives and
        // nothing connects to port 9.
        EXPECT_EQ(moved->status, 308);
        EXPECT_EQ(moved->get_header_value("Location"), "http://127.0.0.1:9/game/api.php?p=kavroWobble");
        auto echoed = client.Get("/json/");
        ASSERT_TRUE(echoed);
        EXPECT_EQ(echoed->status, 200);
        EXPECT_EQ(echoed->body, "") << "a GET has no body to echo";
    }
    server.stop();
    serving.join();
}

TEST(DevServerFaults, AHangingAnswerEndsWhenTheClientGoesAway) {
    testsupport::TempDir dir;
    devserver::DevServerOptions options;
    options.packsDir = dir.path();
    // Far longer than the wait below: only the client's leaving can end the answer in time.
    options.hangLimitSeconds = 600;
    devserver::Fault hang;
    ASSERT_TRUE(devserver::Fault::parse("hang", hang));
    options.faults["levels"] = hang;
    std::mutex mutex;
    std::vector<std::string> lines;
    // The server logs from its own threads, hence the lock. The mutex and the lines are declared
    // before the server, so they outlive it.
    devserver::DevServer server(options, [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    const int port = server.bind(0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });
    {
        httplib::Client client("127.0.0.1", port);
        int status = 0;
        // The client hangs up as soon as the headers are in, before any of the body.
        auto res = client.Get(
            "/levels.json",
            [&](const httplib::Response& response) {
                // The status is kept here because returning false cancels the request, and `res`
                // then holds an error and no response.
                status = response.status;
                return false;
            },
            [](const char*, size_t) { return true; });
        EXPECT_EQ(status, 200) << "the headers of a hanging answer go out";
        EXPECT_FALSE(res) << "the client left before the body";
    }
    bool ended = false;
    // Waits at most 200 times 25 ms, which is 5 s against the limit of 600 s. The first logged
    // line is taken as the end of the answer. The lock is released before the next sleep, so the
    // server can log meanwhile.
    for (int i = 0; i < 200 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::lock_guard<std::mutex> lock(mutex);
        ended = !lines.empty();
    }
    EXPECT_TRUE(ended) << "the answer ends once the client has gone, not at the hang limit";
    // stop() must precede join(), which waits for run() to return.
    server.stop();
    serving.join();
}

TEST(DevServerProgram, ReadsTheSecretFromAFile) {
    testsupport::TempDir dir;
    const std::string secretFile = dir.file("secret");
    {
        std::FILE* f = std::fopen(secretFile.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The file ends in a newline, as editors leave it. In the cases below, \n stands in a raw
        // string and is thus a JSON escape: that secret really ends in a newline and is refused,
        // so the newline is no part of the secret read.
        std::fputs("from-a-file\n", f);
        std::fclose(f);
    }
    DevServerProcess server({"--port", "0", "--packs", dir.path(), "--secret-file", secretFile});
    const nlohmann::json settings = nlohmann::json::parse(server.line(), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    const std::string base = settings.value("configServerURL", "");
    httplib::Client client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1)));
    const struct {
        const char* body;
        int status;
    } cases[] = {
        {R"({"app_secret":"from-a-file"})", 200},
        {R"({"app_secret":"from-a-file\n"})", 403},
        {R"({"app_secret":""})", 403},
    };
    for (const auto& c : cases) {
        auto res = client.Post("/game/api.php?p=kavroWobble", c.body, "application/json");
        ASSERT_TRUE(res) << c.body;
        EXPECT_EQ(res->status, c.status) << c.body;
    }
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
