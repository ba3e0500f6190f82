/*
 * Checks the file helpers against a real file system: whole-file replacement, reading, folder
 * creation and path handling. The replacement tests provoke failures with obstructed paths, a
 * lowered file size limit and a read-only folder, then verify that the old content is intact and
 * no temporary file remains. The size limit, its signal handler and the environment variable
 * belong to the whole process, so they are put back as soon as the call under test is done.
 * Permission checks run on a separate thread, because root would otherwise pass them.
 */
#include "platform/storage/files.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using platform::readFile;
using platform::Result;
using platform::writeFileAtomic;
using testsupport::TempDir;

namespace {

std::string readText(const std::string& path) {
    auto bytes = readFile(path);
    // The marker keeps a failed read apart from an empty file, which gives "".
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

bool writeText(const std::string& path, const std::string& text, std::string* error = nullptr) {
    Result<void> written = writeFileAtomic(path, text.data(), text.size());
    // The text is touched only on failure, so a caller that starts with an empty string can tell
    // whether a reason was given.
    if (!written && error) *error = written.error().message;
    return written.ok();
}

// Runs `body` on a thread of its own that has given up the right to ignore file permissions
// (root has it; CI runs as root), so a read-only folder refuses it as it refuses a player.
// Capabilities belong to the thread that sets them: the rest of the test program keeps its own.
bool runObeyingFilePermissions(const std::function<void()>& body) {
    // Stays false if either system call fails, and then body has not run. Callers must check the
    // result before trusting anything body was meant to set.
    bool dropped = false;
    std::thread([&] {
        // A pid of 0 means the calling thread. Version 3 of the interface spreads the capability
        // bits over two 32-bit sets, hence the two data elements below.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        // Dividing by 32 picks the set and the remainder picks the bit. CAP_DAC_OVERRIDE is 1, so
        // it clears bit 1 of data[0]. Only the effective set changes, which is the one the kernel
        // consults for permission checks.
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[capability / 32].effective &= ~(1u << (capability % 32));
        if (::syscall(SYS_capset, &header, data) != 0) return;
        dropped = true;
        body();
    }).join();
    // The join has already happened, so what body wrote through its references is visible to the
    // caller.
    return dropped;
}

// Anything besides the given names in the folder is a leftover temp file.
std::vector<std::string> strayFiles(const std::string& dir, const std::vector<std::string>& expected) {
    std::vector<std::string> stray;
    for (const auto& e : fs::directory_iterator(dir)) {
        auto name = e.path().filename().string();
        // Works one way only: an expected name that is absent from the folder is not reported.
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
    }
    return stray;
}

// Makes write(2) on regular files fail past `bytes`, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Passing the limit raises SIGXFSZ, which ends the process by default. It must be ignored
        // before the limit drops, so that write returns an error instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit goes back up before the signal regains its old
        // effect.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace

TEST(AtomicWrite, ReplacesContentAndLeavesNoTempFile) {
    TempDir dir;
    const auto path = dir.file("store.json");
    ASSERT_TRUE(writeText(path, "first"));
    ASSERT_TRUE(writeText(path, "second, longer content"));
    EXPECT_EQ(readText(path), "second, longer content");
    // An empty write must truncate the file, not be skipped as having nothing to do.
    ASSERT_TRUE(writeText(path, ""));
    EXPECT_EQ(readText(path), "");
    EXPECT_TRUE(strayFiles(dir.path(), {"store.json"}).empty());
}

TEST(AtomicWrite, FailureKeepsTheOldFileAndRemovesTheTempFile) {
    struct Case {
        const char* what;
        // Prepares the folder and returns the path to write.
        std::function<std::string(const TempDir&)> setUp;
        // Names allowed to remain, not required ones: "missing folder" and the others share the
        // store.json written before setUp runs.
        std::vector<std::string> leftInFolder;
        bool failMidWrite = false;  // the disk "fills up" after 1 KiB
    };
    const std::string big(64 * 1024, 'n');
    const Case cases[] = {
        {"missing folder",
         [](const TempDir& d) { return d.file("no-such-folder/store.json"); },
         {"store.json"}},
        {"folder is a file",
         [](const TempDir& d) {
             writeText(d.file("plain"), "x");
             return d.file("plain/store.json");
         },
         {"store.json", "plain"}},
        {"target is a folder",
         [](const TempDir& d) {
             // Gives the folder content of its own. The later check for stray files looks at the
             // top level only, so "taken" is listed but "inside" is not.
             fs::create_directories(d.file("taken/inside"));
             return d.file("taken");
         },
         {"store.json", "taken"}},
        {"write fails part way", [](const TempDir& d) { return d.file("store.json"); }, {"store.json"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(writeText(dir.file("store.json"), "old content"));
        const std::string target = c.setUp(dir);
        std::string error;
        bool ok;
        if (c.failMidWrite) {
            // Of the 64 KiB, the first 1024 bytes can be written before the failure, leaving a
            // partial temporary file to clean up. The limit ends with this block, ahead of the
            // checks.
            FileSizeLimit limit(1024);
            ok = writeText(target, big, &error);
        } else {
            ok = writeText(target, "new content", &error);
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(readText(dir.file("store.json")), "old content");
        EXPECT_TRUE(strayFiles(dir.path(), c.leftInFolder).empty());
    }
}

TEST(AtomicWrite, ReadOnlyFolderFailsCleanly) {
    TempDir dir;
    const auto sub = dir.file("locked");
    fs::create_directories(sub);
    ASSERT_TRUE(writeText(sub + "/store.json", "old content"));
    // Read and execute still allow listing the folder and opening store.json, but no entry can be
    // created or renamed in it, which replacing a file requires.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    // Starts as true so that a body that never ran cannot pass for a refused write.
    bool written = true;
    const bool ran = runObeyingFilePermissions([&] { written = writeText(sub + "/store.json", "new content", &error); });
    // Restored before the first ASSERT, which may leave the test early and would otherwise leave
    // the folder locked.
    fs::permissions(sub, fs::perms::owner_all);
    ASSERT_TRUE(ran) << "could not give up the file capabilities";
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("store.json"), std::string::npos) << error;
    EXPECT_EQ(readText(sub + "/store.json"), "old content");
    EXPECT_TRUE(strayFiles(sub, {"store.json"}).empty());
}

TEST(Files, FoldersExistenceAndReads) {
    TempDir dir;
    const auto nested = dir.file("a/b/c");
    EXPECT_FALSE(platform::fileExists(nested));
    ASSERT_TRUE(platform::createDirectories(nested));
    EXPECT_TRUE(platform::fileExists(nested));
    EXPECT_TRUE(platform::createDirectories(nested)) << "an existing folder is fine";

    ASSERT_TRUE(writeText(dir.file("a/file"), "bytes"));
    // Here a plain file stands where a parent folder is needed; the next case has one at the final
    // name itself.
    Result<void> under = platform::createDirectories(dir.file("a/file/sub"));
    ASSERT_FALSE(under);
    EXPECT_EQ(under.error().kind, platform::ErrorKind::Io);
    EXPECT_FALSE(under.error().message.empty());
    Result<void> onFile = platform::createDirectories(dir.file("a/file"));
    ASSERT_FALSE(onFile) << "a file is in the way";
    EXPECT_EQ(onFile.error().message.rfind("cannot create folder " + dir.file("a/file") + ": ", 0), 0u)
        << onFile.error().message;

    EXPECT_FALSE(readFile(dir.file("missing")).has_value());
    EXPECT_FALSE(readFile(nested).has_value()) << "a folder is not a file";
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::readFileCapped(nested, 100, bytes), platform::ReadResult::NotAFile);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    EXPECT_EQ(platform::readFileCapped(dir.file("fifo"), 100, bytes), platform::ReadResult::NotAFile)
        << "returns at once, with no writer on the other end";
    // The length is explicit because the text begins with a NUL, which would otherwise end it at
    // once: 3 special bytes plus the 8 of " payload" make 11.
    const std::string binary("\0\x01\xff payload", 11);
    ASSERT_TRUE(writeText(dir.file("bin"), binary));
    EXPECT_EQ(readText(dir.file("bin")), binary);
}

TEST(Files, DirectoryOf) {
    // The last two cases are the edges: with no slash the result is ".", and a file in the root
    // gives "/" rather than an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"/data/Wobble/store.json", "/data/Wobble"},
        {"packs/pack1.zip", "packs"},
        {"store.json", "."},
        {"/store.json", "/"},
    };
    for (auto [path, dir] : cases) EXPECT_EQ(platform::directoryOf(path), dir) << path;
}

TEST(Files, DefaultDataFolderFollowsXdgDataHome) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::string folder = platform::defaultDataFolder();
    // Put back before the check. The pointer, not the copy, decides how: a variable that was set
    // but empty is restored as empty, and one that was unset is removed.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, dir.path() + "/Kavro/Wobble");
}
