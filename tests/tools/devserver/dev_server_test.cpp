/*
 * Runs a DevServer inside the test process and talks to it with a real HTTP client. The fixture
 * fills a packs folder, binds a free port and only then starts the serving thread, so the port is
 * known before the client is made. The log callback runs on server threads, which is why the tests
 * read `log` under logMutex. One test covers the list and download of packs, the other the names
 * that must be refused.
 */
#include "dev_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace {

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(packsDir);
        // b_pack is written before a_pack, so creation order differs from the sorted order the
        // list must have.
        ASSERT_TRUE(testsupport::levelPack({"pack1_cloud"}).write(packsDir + "/b_pack.zip"));
        ASSERT_TRUE(testsupport::levelPack({"pack1_rain"}).write(packsDir + "/a_pack.zip"));
        std::ofstream(packsDir + "/notes.txt") << "not a pack";
        // A pack next to the folder, which a path escape would reach.
        ASSERT_TRUE(testsupport::levelPack({"x"}).write(dir.file("x.zip")));
        port = server.bind(0);
        ASSERT_GT(port, 0);
        // run() blocks until stop() is called, so it needs a thread of its own.
        serving = std::thread([this] { server.run(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    void TearDown() override {
        server.stop();
        // A failed assertion in SetUp can end it before the thread exists; joining then would
        // throw.
        if (serving.joinable()) serving.join();
    }

    // Members are destroyed in reverse order: the server goes before the log and mutex its
    // callback uses, and the folder goes last.
    testsupport::TempDir dir;
    const std::string packsDir = dir.file("packs");
    std::mutex logMutex;
    std::vector<std::string> log;
    devserver::DevServer server{packsDir, [this](const std::string& line) {
                                     std::lock_guard<std::mutex> lock(logMutex);
                                     log.push_back(line);
                                 }};
    int port = -1;
    std::thread serving;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DevServerTest, ListsTheZipsSortedAndServesThem) {
    auto res = client->Get("/levels.json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/packs/";
    auto document = nlohmann::json::parse(res->body);
    EXPECT_EQ(document["levelURL"], nlohmann::json::array({base + "a_pack.zip", base + "b_pack.zip"}));

    auto pack = client->Get("/packs/b_pack.zip");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->status, 200);
    std::ifstream in(packsDir + "/b_pack.zip", std::ios::binary);
    // Comparing with the bytes on disk shows that the binary body arrives unaltered.
    EXPECT_EQ(pack->body, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));

    // Each request is logged once its answer has gone out, on its connection's own
    // thread: the lines may come a moment after the answers, in either order.
    std::vector<std::string> lines;
    // Waits at most 200 times 10 ms, about two seconds, and copies the log under the lock so the
    // checks below need none.
    for (int i = 0; i < 200 && lines.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard<std::mutex> lock(logMutex);
        lines = log;
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("GET /levels.json 200") != std::string::npos; }));
}

TEST_F(DevServerTest, RefusesNamesOutsideTheFolderAndNonPacks) {
    // The escapes come plain and percent-encoded, since decoding may happen before the route is
    // matched. The rest are a subfolder, a wrong extension, a hidden name, an absent file and an
    // empty name.
    for (const char* path : {"/packs/../x.zip", "/packs/..%2Fx.zip", "/packs/%2E%2E/x.zip", "/packs/sub/a_pack.zip",
                             "/packs/notes.txt", "/packs/.hidden.zip", "/packs/missing.zip", "/packs/"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_NE(res->status, 200) << path;
        // Zip files begin with "PK", so this also catches pack data sent under an error status.
        EXPECT_TRUE(res->body.find("PK") != 0) << path;
    }
}

}  // namespace
