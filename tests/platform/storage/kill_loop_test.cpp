// The store under kill -9 at random moments: a process writes the counter as fast as it
// can and is killed; every time, the next start finds the old or a newer value, never a
// damaged file, and no temp file stays behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"

namespace {

int tempFilesIn(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++count;
    return count;
}

TEST(StoreUnderKill, TwoHundredKillsLeaveAValidStoreAndNoTempFiles) {
    testsupport::TempDir dir;
    const std::string path = dir.file("prefs.json");
    std::mt19937 random(18);
    std::uniform_int_distribution<int> moment(0, 12000);  // microseconds after the start
    int last = 0;
    int tornWritesFound = 0;
    for (int run = 0; run < 200; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::log::setQuiet(true);
            platform::KeyValueStore store(path);
            for (int n = store.getInt("Level") + 1;; ++n) store.setInt("Level", n);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run;

        tornWritesFound += tempFilesIn(dir.path());
        platform::log::Capture capture;
        platform::log::setQuiet(true);
        platform::KeyValueStore next(path);
        platform::log::setQuiet(false);
        EXPECT_FALSE(capture.containsPart("damaged")) << "run " << run;
        const int value = next.getInt("Level");
        EXPECT_GE(value, last) << "run " << run << ": a written value was lost";
        last = value;
        EXPECT_EQ(tempFilesIn(dir.path()), 0) << "run " << run;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    std::printf("200 kills: %d values written, %d cut-short writes cleared\n", last, tornWritesFound);
}

}  // namespace
