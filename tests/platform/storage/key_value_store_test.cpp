#include "platform/storage/key_value_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using platform::KeyValueStore;
using testsupport::TempDir;

namespace {

void writeRaw(const std::string& path, const std::string& text) {
    ASSERT_TRUE(platform::writeFileAtomic(path, text.data(), text.size()).ok());
}

// "<missing>" marks a file that could not be read and so differs from the text of an empty one.
std::string readText(const std::string& path) {
    auto bytes = platform::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("prefs.json");
    platform::log::Capture logs;
};

}  // namespace

TEST_F(KeyValueStoreTest, ValuesSurviveReloadAndDeletes) {
    {
        KeyValueStore store(path);
        EXPECT_FALSE(store.hasKey("Level"));
        EXPECT_EQ(store.getInt("Level"), 0);
        EXPECT_EQ(store.getInt("Level", -1), -1);
        EXPECT_FALSE(platform::fileExists(path)) << "nothing is written until a value is set";
        store.setInt("Level", 12);
        store.setInt("FirstTime", 0);
        // The lowest int shows that the full negative range survives the way through the file.
        store.setInt("Min", std::numeric_limits<int>::min());
        store.setInt("Gone", 5);
        store.deleteKey("Gone");
        EXPECT_EQ(store.filePath(), path);
    }
    KeyValueStore reloaded(path);
    EXPECT_EQ(reloaded.getInt("Level"), 12);
    EXPECT_TRUE(reloaded.hasKey("FirstTime"));
    // A stored 0 wins over the default of 7: the default is for absent keys, not for zero values.
    EXPECT_EQ(reloaded.getInt("FirstTime", 7), 0);
    EXPECT_EQ(reloaded.getInt("Min"), std::numeric_limits<int>::min());
    EXPECT_FALSE(reloaded.hasKey("Gone"));
    // Normal use, including the first start without a file, logs nothing.
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(KeyValueStoreTest, CreatesItsFolderOnFirstWrite) {
    const auto nested = dir.file("fresh/data/prefs.json");
    // The store is a temporary that is gone after this statement, so the next line can only find
    // the value on disk. Neither "fresh" nor "data" existed before.
    KeyValueStore(nested).setInt("Level", 3);
    EXPECT_EQ(KeyValueStore(nested).getInt("Level"), 3);
}

TEST_F(KeyValueStoreTest, TornWriteNeverLosesThePreviousValue) {
    KeyValueStore(path).setInt("Level", 7);
    // A crash between writing the temp file and renaming it leaves such files behind:
    // one cut off mid-write, one complete but never renamed into place.
    writeRaw(path + ".tmp-Ab3xQ9", "{\"Level\":8");
    // Valid JSON with a newer value, yet it must not be picked up: a write counts only once the
    // file has been renamed into place.
    writeRaw(path + ".tmp-Zz0000", "{\"Level\":9}");

    KeyValueStore reloaded(path);
    EXPECT_EQ(reloaded.getInt("Level"), 7);
    // The next start clears them away, and says so.
    EXPECT_FALSE(platform::fileExists(path + ".tmp-Ab3xQ9"));
    EXPECT_FALSE(platform::fileExists(path + ".tmp-Zz0000"));
    // One line for each leftover file. The count is checked again after a normal write, which must
    // not add to it.
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_TRUE(logs.containsPart("prefs.json.tmp-Zz0000, left by a write that was cut short"));
    reloaded.setInt("Level", 10);
    EXPECT_EQ(KeyValueStore(path).getInt("Level"), 10);
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(KeyValueStoreTest, DamagedFileIsReportedAndSetAside) {
    // One value of the wrong type or size condemns the file as a whole. 4294967296 is 2 to the
    // power of 32 and does not fit an int, so that file is set aside just like unreadable text.
    const char* damaged[] = {
        "{\"Level\": 3",              // cut off
        "",                           // empty
        "not json at all",
        "[1, 2, 3]",                  // not an object
        "{\"Level\": \"3\"}",         // not an integer
        "{\"Level\": 1.5}",
        "{\"Level\": 4294967296}",    // beyond 32 bits
        "\xff\xfe{}",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // A new folder for each text, so the damaged file gets the plain ".corrupt" name each time
        // and not a numbered one.
        TempDir d;
        const auto file = d.file("prefs.json");
        writeRaw(file, text);
        // Drops the lines of earlier rounds, so that the count of one below belongs to this store.
        logs.clear();

        KeyValueStore store(file);
        EXPECT_FALSE(store.hasKey("Level"));
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_EQ(logs.lines()[0].rfind("warning: ", 0), 0u) << logs.lines()[0];
        EXPECT_TRUE(logs.containsPart(file));
        EXPECT_EQ(readText(file + ".corrupt"), text) << "the damaged bytes are kept";
        EXPECT_FALSE(platform::fileExists(file));

        // After the damage the store starts empty and remains usable: a new value is saved under
        // the usual name.
        store.setInt("Level", 1);
        EXPECT_EQ(KeyValueStore(file).getInt("Level"), 1);
    }
}

TEST_F(KeyValueStoreTest, EarlierSetAsideFilesAreNotOverwritten) {
    writeRaw(path, "first damage");
    // The braces matter: with round brackets this statement would declare a new variable called
    // path instead of creating a store.
    KeyValueStore{path};
    writeRaw(path, "second damage");
    KeyValueStore{path};
    writeRaw(path, "third damage");
    KeyValueStore{path};
    // The first damaged file takes the plain name and later ones count up from 1, so the oldest
    // keeps its place.
    EXPECT_EQ(readText(path + ".corrupt"), "first damage");
    EXPECT_EQ(readText(path + ".corrupt-1"), "second damage");
    EXPECT_EQ(readText(path + ".corrupt-2"), "third damage");
}

TEST_F(KeyValueStoreTest, FailedWriteIsLoggedAndKeepsTheValueForThisRun) {
    // A file in place of the folder blocks the write for root too, which permissions would not do.
    writeRaw(dir.file("blocker"), "a file where the folder should be");
    const auto unwritable = dir.file("blocker/prefs.json");
    KeyValueStore store(unwritable);
    store.setInt("Level", 4);
    EXPECT_EQ(store.getInt("Level"), 4);
    EXPECT_TRUE(logs.containsPart("warning: key-value store " + unwritable));
}

namespace {

// Every write replaces the file with a new one: its inode tells whether a write happened.
ino_t inodeOf(const std::string& path) {
    // Gives 0 when the file cannot be examined. A replacement gets a different inode because the
    // new file is created while the old one still exists.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST_F(KeyValueStoreTest, ChangesThatLeaveTheBytesAsTheyWereAreNotWritten) {
    {
        KeyValueStore seed(path);
        seed.setInt("Level", 4);
        seed.setInt("FirstTime", 1);
    }
    // Taken after the seeding store has closed, as the state that each case must leave untouched.
    const std::string before = readText(path);
    const ino_t written = inodeOf(path);
    ASSERT_NE(written, 0u);

    struct Case {
        const char* what;
        void (*change)(KeyValueStore&);
    };
    const Case cases[] = {
        {"the same value again", [](KeyValueStore& s) { s.setInt("Level", 4); }},
        {"a missing key deleted", [](KeyValueStore& s) { s.deleteKey("Nothing"); }},
        {"changed and changed back in one batch",
         [](KeyValueStore& s) {
             // Holds back the write until this function ends. By then Level is 4 and FirstTime is
             // 1 again, so the text to be saved equals the text on disk.
             KeyValueStore::Batch together(s);
             s.setInt("Level", 9);
             s.deleteKey("FirstTime");
             s.setInt("FirstTime", 1);
             s.setInt("Level", 4);
         }},
    };
    for (const Case& c : cases) {
        KeyValueStore store(path);  // a loaded store knows the bytes on disk
        c.change(store);
        EXPECT_EQ(inodeOf(path), written) << c.what;
        EXPECT_EQ(readText(path), before) << c.what;
    }
    EXPECT_TRUE(logs.lines().empty());
}

TEST_F(KeyValueStoreTest, ABatchIsWrittenOnceWhenItsOutermostScopeCloses) {
    KeyValueStore store(path);
    store.setInt("Level", 1);
    {
        KeyValueStore::Batch outer(store);
        store.setInt("FirstTime", 0);
        {
            KeyValueStore::Batch inner(store);
            store.setInt("Level", 3);
        }
        EXPECT_EQ(readText(path), "{\"Level\":1}") << "an inner batch leaves the write to the outer one";
        store.setInt("Level", 5);
        EXPECT_EQ(store.getInt("Level"), 5) << "reads see the change at once";
    }
    // One write holds the results of both scopes. FirstTime comes first although Level was set
    // earlier, so the text does not depend on the order of the calls.
    EXPECT_EQ(readText(path), "{\"FirstTime\":0,\"Level\":5}");
    EXPECT_EQ(KeyValueStore(path).getInt("Level"), 5);
    // After the batch every change is written at once again.
    store.setInt("Level", 6);
    EXPECT_EQ(readText(path), "{\"FirstTime\":0,\"Level\":6}");
}

TEST_F(KeyValueStoreTest, AFailedWriteIsTriedAgainEvenWhenTheValueReturns) {
    writeRaw(dir.file("blocker"), "a file where the folder should be");
    const auto later = dir.file("blocker/prefs.json");
    KeyValueStore store(later);
    store.setInt("Level", 2);
    store.setInt("Level", 3);
    store.setInt("Level", 2);
    const auto warnings = [&] {
        return std::count_if(logs.lines().begin(), logs.lines().end(),
                             [](const std::string& line) { return line.find("not saved") != std::string::npos; });
    };
    EXPECT_EQ(warnings(), 1) << "one warning for a folder that refuses every write";
    EXPECT_TRUE(logs.containsPart("; the progress of this run is not kept"));
    fs::remove(dir.file("blocker"));
    store.setInt("Level", 2);  // the file still lags behind: this writes
    EXPECT_EQ(readText(later), "{\"Level\":2}");
    fs::remove_all(dir.file("blocker"));
    writeRaw(dir.file("blocker"), "in the way again");
    store.setInt("Level", 4);
    EXPECT_EQ(warnings(), 2) << "a new failure after a write that worked is told again";
}

namespace {

// Runs `child` in a forked process (as user `uid` when not -1) and gives its exit status.
// `ready` is written to the pipe when the child has done its part; it then waits for the
// parent to close `hold` before it exits.
struct Child {
    pid_t pid = -1;
    int hold[2] = {-1, -1};
    int ready[2] = {-1, -1};
};

template <class F>
Child startChild(F child, uid_t uid = uid_t(-1)) {
    Child c;
    if (::pipe(c.hold) != 0 || ::pipe(c.ready) != 0) return c;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::close(c.hold[1]);
        ::close(c.ready[0]);
        if (uid != uid_t(-1) && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(90);
        const int status = child();
        char byte = 1;
        (void)!::write(c.ready[1], &byte, 1);
        (void)!::read(c.hold[0], &byte, 1);  // until the parent lets go
        ::_exit(status);
    }
    ::close(c.hold[0]);
    ::close(c.ready[1]);
    return c;
}

void waitReady(const Child& c) {
    char byte = 0;
    ASSERT_EQ(::read(c.ready[0], &byte, 1), 1) << "the child never got there";
}

int finish(Child& c) {
    ::close(c.hold[1]);
    ::close(c.ready[0]);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A second game on the same data folder must neither overwrite the first one's progress
// nor take its temp files for leftovers.
TEST_F(KeyValueStoreTest, ASecondProcessOnTheFolderPlaysWithoutSaving) {
    KeyValueStore(path).setInt("Level", 17);
    const std::string inFlight = path + ".tmp-Run123";
    Child first = startChild([&] {
        KeyValueStore* store = new KeyValueStore(path);  // held until the process ends
        store->setInt("Level", 18);
        writeRaw(inFlight, "{\"Level\":19}");  // the first game's write, half done
        return store->saves() ? 0 : 1;
    });
    waitReady(first);

    logs.clear();
    {
        KeyValueStore second(path);
        EXPECT_FALSE(second.saves());
        EXPECT_EQ(second.getInt("Level"), 18) << "it reads what is there";
        EXPECT_TRUE(logs.containsPart("warning: another game is using the data folder " + dir.path()));
        second.setInt("Level", 40);
        EXPECT_EQ(second.getInt("Level"), 40) << "kept for this run";
    }
    EXPECT_TRUE(platform::fileExists(inFlight)) << "the running game's temp file stays";
    EXPECT_EQ(readText(path), "{\"Level\":18}");
    EXPECT_EQ(finish(first), 0);

    // Once the first game has gone, the folder is free again.
    KeyValueStore after(path);
    EXPECT_TRUE(after.saves());
    EXPECT_FALSE(platform::fileExists(inFlight));
    after.setInt("Level", 20);
    EXPECT_EQ(KeyValueStore(path).getInt("Level"), 20);
}

// Only a store that was read and found damaged is set aside; one that cannot be read at
// all may hold the player's progress and is kept as it is.
TEST_F(KeyValueStoreTest, AStoreThatCannotBeReadIsReportedAndKept) {
    {
        TempDir d;
        const std::string file = d.file("prefs.json");
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        logs.clear();
        KeyValueStore store(file);  // never waits for a writer
        EXPECT_FALSE(store.saves());
        store.setInt("Level", 2);
        EXPECT_TRUE(logs.containsPart("is not a regular file; it is kept as it is"));
        struct stat st {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_FALSE(platform::fileExists(file + ".corrupt"));
    }
    {
        TempDir d;
        const std::string file = d.file("prefs.json");
        fs::create_directory(file);
        KeyValueStore store(file);
        EXPECT_FALSE(store.saves());
        EXPECT_TRUE(fs::is_directory(file));
    }
    // No permission: as another user when the tests run as root (root reads anything).
    KeyValueStore(path).setInt("Level", 17);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const uid_t nobody = ::geteuid() == 0 ? 65534 : uid_t(-1);
    Child reader = startChild(
        [&] {
            platform::log::Capture childLogs;
            KeyValueStore store(path);
            store.setInt("Level", 3);
            if (store.saves() || store.getInt("Level") != 3) return 2;
            return childLogs.containsPart("cannot be read (Permission denied); it is kept as it is") ? 0 : 3;
        },
        nobody);
    waitReady(reader);
    EXPECT_EQ(finish(reader), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(KeyValueStore(path).getInt("Level"), 17) << "the unreadable store was neither set aside nor replaced";
    EXPECT_FALSE(platform::fileExists(path + ".corrupt"));
}
