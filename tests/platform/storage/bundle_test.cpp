/*
 * Writes small zip packs into a temporary folder and checks what Bundle makes of them. The fixture
 * holds the folder and one pack path. A test builds a pack there, sometimes damages its bytes on
 * disk, and then opens it. Faults in the archive, its entry names, its manifest or its declared
 * sizes must stop the open, while faults in a template's own data show up when that template is
 * loaded. Rejected opens mostly go through one helper that checks the error's kind, the path and a
 * telling piece of the message.
 */
#include "platform/json/json_nlohmann.h"
#include "platform/storage/bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace fs = std::filesystem;
using platform::Bundle;
using testsupport::levelPack;
using testsupport::levelTemplateText;
using testsupport::manifestText;
using testsupport::TempDir;
using testsupport::ZipBuilder;

namespace {

// Public so that the case tables below can prepare files through it.
class BundleTest : public ::testing::Test {
public:
    // Must stay declared before path, whose initializer calls it; members are initialized in
    // declaration order.
    TempDir dir;
    // The file name matters beyond this fixture: loaded templates and their errors are expected to
    // begin with "Wobble3.unity3d:".
    std::string path = dir.file("Wobble3.unity3d");

    void write(const ZipBuilder& zip) {
        std::string error;
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(zip.write(path, &error)) << error;
    }
    void writeBytes(const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before a test opens it. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Opening must fail, naming the file and saying what is wrong.
    void expectOpenFails(const std::string& why, const platform::BundleLimits& limits = {}) {
        auto opened = Bundle::open(path, limits);
        ASSERT_FALSE(opened);
        // No readable zip at all is an I/O failure; anything wrong inside one is bad data.
        const bool noZip = why == "zip" || why.rfind("zip archive", 0) == 0;
        // The expected kind is worked out from the expected text: "zip" and "zip archive: not a
        // regular file" mean Io, while "no manifest.json" means BadData. A new case whose text
        // begins with "zip archive" is therefore taken as an I/O failure.
        EXPECT_EQ(opened.error().kind, noZip ? platform::ErrorKind::Io : platform::ErrorKind::BadData);
        const std::string& error = opened.error().message;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
};

}  // namespace

TEST_F(BundleTest, ListsAssetsInManifestOrderAndLoadsThem) {
    // Entries deliberately stored in another order than the manifest lists them.
    write(ZipBuilder()
              .add("levelC.json", levelTemplateText("levelC"))
              .add("levels/", "")
              .add("levelA.json", levelTemplateText("levelA"))
              .add("manifest.json", manifestText({"levelA", "levelC", "levelB"}))
              .storeUncompressed()
              .add("levelB.json", levelTemplateText("levelB"))
              .add("notes.txt", "ignored"));
    auto opened = Bundle::open(path);
    ASSERT_TRUE(opened) << opened.error().message;
    std::unique_ptr<Bundle> bundle = std::move(opened).value();
    // The entries were stored as C, A, B, so this order can come only from the manifest.
    EXPECT_EQ(bundle->assetNames(), (std::vector<std::string>{"levelA", "levelC", "levelB"}));

    // Keeps the templates beyond the life of the bundle for the check at the end.
    std::vector<platform::TemplatePtr> loaded;
    for (const auto& name : bundle->assetNames()) {
        auto t = bundle->loadTemplate(name);
        ASSERT_TRUE(t) << t.error().message;
        EXPECT_EQ((*t)->name(), name);
        // The source is the pack's file name without its folder, a colon and the asset name, as in
        // "Wobble3.unity3d:levelA".
        EXPECT_EQ((*t)->source, "Wobble3.unity3d:" + name);
        EXPECT_EQ((*t)->root["tag"], "level");
        loaded.push_back(*t);
    }
    // The pack does hold notes.txt, but the manifest does not list "notes", so the answer is
    // NotFound.
    auto notListed = bundle->loadTemplate("notes");
    ASSERT_FALSE(notListed) << "only listed assets load";
    EXPECT_EQ(notListed.error().kind, platform::ErrorKind::NotFound);

    // Releasing closes the bundle but leaves the object usable: a later load returns an error that
    // mentions the release. The reset below then destroys the object itself.
    bundle->release();
    EXPECT_FALSE(bundle->isOpen());
    auto released = bundle->loadTemplate("levelA");
    ASSERT_FALSE(released);
    EXPECT_NE(released.error().message.find("released"), std::string::npos) << released.error().message;
    bundle.reset();
    EXPECT_EQ(loaded[1]->name(), "levelC") << "templates outlive their bundle";
}

TEST_F(BundleTest, DamagedPacksFailToOpen) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument because these captureless lambdas have no other way to
        // reach its path and write helpers.
        std::function<void(BundleTest&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"random bytes",
         [](BundleTest& t) {
             // The fixed seed gives the same 4096 bytes on each run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = char(rng());
             t.writeBytes(bytes);
         },
         "zip"},
        {"empty file", [](BundleTest& t) { t.writeBytes(""); }, "zip"},
        {"no file", [](BundleTest&) {}, "zip"},
        // A FIFO would hold the zip library's open until someone writes into it.
        {"a FIFO", [](BundleTest& t) { ASSERT_EQ(::mkfifo(t.path.c_str(), 0644), 0); }, "zip archive: not a regular file"},
        {"a folder", [](BundleTest& t) { fs::create_directory(t.path); }, "zip archive: not a regular file"},
        {"truncated zip",
         [](BundleTest& t) {
             t.write(levelPack({"a", "b"}));
             // A zip keeps its central directory at the end, so cutting off the second half
             // removes what a reader needs to find the entries.
             fs::resize_file(t.path, fs::file_size(t.path) / 2);
         },
         "zip"},
        {"no manifest",
         [](BundleTest& t) { t.write(ZipBuilder().add("a.json", levelTemplateText("a"))); },
         "no manifest.json"},
        {"manifest not JSON",
         [](BundleTest& t) { t.write(ZipBuilder().add("manifest.json", "{\"assets\": [")); },
         "not valid JSON"},
        {"manifest not an object",
         [](BundleTest& t) { t.write(ZipBuilder().add("manifest.json", "[\"a\"]")); },
         "not a JSON object"},
        {"no asset list",
         [](BundleTest& t) { t.write(ZipBuilder().add("manifest.json", "{\"assets\": \"a\"}")); },
         "no \"assets\" list"},
        {"asset not a name",
         [](BundleTest& t) { t.write(ZipBuilder().add("manifest.json", "{\"assets\": [1]}")); },
         "not a name"},
        {"listed asset missing",
         [](BundleTest& t) {
             // The error must name both the asset and the entry looked for: "ghost" maps to
             // "ghost.json".
             t.write(ZipBuilder()
                         .add("manifest.json", manifestText({"a", "ghost"}))
                         .add("a.json", levelTemplateText("a")));
         },
         "\"ghost\" but there is no entry \"ghost.json\""},
        {"asset listed twice",
         [](BundleTest& t) {
             // The entry exists once and is valid; the repeated name in the manifest is the sole
             // fault.
             t.write(ZipBuilder()
                         .add("manifest.json", manifestText({"a", "a"}))
                         .add("a.json", levelTemplateText("a")));
         },
         "twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, which may be a FIFO or a folder instead of a plain
        // file. The "no file" case depends on this, since it creates nothing itself.
        fs::remove(path);
        c.make(*this);
        expectOpenFails(c.why);
    }
}

TEST_F(BundleTest, HostilePacksFailToOpen) {
    struct Case {
        std::string entry;
        const char* why;
    };
    // The names cover variants that a simple prefix test would miss: ".." in the middle of a path
    // or as the whole name, and a drive letter with no slash after it. In the last one, \a is the
    // single BEL character, not a backslash and a letter.
    const Case cases[] = {
        {"../evil.json", "\"..\""},
        {"levels/../../evil.json", "\"..\""},
        {"..", "\"..\""},
        {"/abs.json", "absolute"},
        {"levels\\evil.json", "backslash"},
        {"C:evil.json", "drive letter"},
        {"c:/evil.json", "drive letter"},
        {"bell\a.json", "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The bad name is added to an otherwise ordinary pack, and opening alone must reject it,
        // before anything is loaded.
        write(levelPack({"a"}).add(c.entry, levelTemplateText("evil")));
        expectOpenFails(c.why);
    }
}

TEST_F(BundleTest, HarmlessDotsInNamesAreFine) {
    // Two dots are refused only as a whole path component. The asset "wow..." plus ".json" gives
    // "wow....json", which contains ".." but does not climb out of a folder.
    write(ZipBuilder()
              .add("manifest.json", manifestText({"wow...", "v1.2"}))
              .add("wow....json", levelTemplateText("wow..."))
              .add("v1.2.json", levelTemplateText("v1.2")));
    auto bundle = Bundle::open(path);
    ASSERT_TRUE(bundle) << bundle.error().message;
    auto level = (*bundle)->loadTemplate("wow...");
    EXPECT_TRUE(level) << level.error().message;
}

TEST_F(BundleTest, DuplicateEntryNamesFailToOpen) {
    write(ZipBuilder()
              .add("manifest.json", manifestText({"aaaa"}))
              .add("aaaa.json", levelTemplateText("aaaa"))
              .add("bbbb.json", levelTemplateText("bbbb")));
    // Both names are nine bytes long, so overwriting one with the other leaves the lengths and
    // offsets recorded in the zip correct. The duplicate name is the one thing that changes.
    ASSERT_TRUE(testsupport::replaceBytes(path, "bbbb.json", "aaaa.json"));
    auto opened = Bundle::open(path);
    ASSERT_FALSE(opened);
    // The wording is left open here; a duplicate must merely be refused with some message.
    EXPECT_FALSE(opened.error().message.empty());
}

TEST_F(BundleTest, SizeAndCountCaps) {
    // 9 MiB of padding deflates to a few KiB: the declared size is what gives it away.
    std::string huge = "{\"name\":\"big\",\"pad\":\"" + std::string(9u << 20, ' ') + "\"}";
    write(levelPack({"a"}).add("big.json", huge));
    expectOpenFails("declares");

    ZipBuilder many = levelPack({"a"});
    // The 10000 fillers come on top of the pack's own entries, which takes the total past the
    // limit. They are empty, so size plays no part.
    for (int i = 0; i < 10000; ++i) many.add("filler" + std::to_string(i), "");
    write(many);
    expectOpenFails("entries, more than the 10000 allowed");

    platform::BundleLimits small;
    small.maxTotalSize = 1000;
    // Each text is 19 + 600 + 2 = 621 bytes. One fits under the 1000-byte total and two make 1242,
    // so it is the sum that fails rather than a single entry.
    std::string padded = "{\"name\":\"p\",\"pad\":\"" + std::string(600, 'x') + "\"}";
    write(levelPack({"a"}).add("p1.json", padded).add("p2.json", padded));
    expectOpenFails("in all", small);
}

TEST_F(BundleTest, DataLargerThanDeclaredIsCaughtWhileReading) {
    std::string padded = "{\"name\":\"a\",\"pad\":\"" + std::string(5000, 'x') + "\"}";
    write(ZipBuilder().add("manifest.json", manifestText({"a"})).add("a.json", padded));
    // The entry really holds 19 + 5000 + 2 = 5021 bytes but now claims 100. Opening goes by the
    // declared size and succeeds, so the mismatch has to be caught when loadTemplate reads the
    // data.
    ASSERT_TRUE(testsupport::patchDeclaredSize(path, "a.json", 100));
    auto bundle = Bundle::open(path);
    ASSERT_TRUE(bundle) << bundle.error().message;
    auto level = (*bundle)->loadTemplate("a");
    ASSERT_FALSE(level);
    EXPECT_EQ(level.error().kind, platform::ErrorKind::BadData);
    EXPECT_NE(level.error().message.find("\"a.json\""), std::string::npos) << level.error().message;
}

TEST_F(BundleTest, BadTemplateFailsOnlyItsOwnLoad) {
    // "broken" is cut-off JSON, while "array" is valid JSON of the wrong type. Neither may stop
    // the pack from opening.
    write(ZipBuilder()
              .add("manifest.json", manifestText({"good", "broken", "array"}))
              .add("good.json", levelTemplateText("good"))
              .add("broken.json", "{\"name\": ")
              .add("array.json", "[]"));
    auto bundle = Bundle::open(path);
    ASSERT_TRUE(bundle) << bundle.error().message;
    for (const char* bad : {"broken", "array"}) {
        auto level = (*bundle)->loadTemplate(bad);
        ASSERT_FALSE(level) << bad;
        EXPECT_EQ(level.error().kind, platform::ErrorKind::BadData) << bad;
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test, for example "Wobble3.unity3d:broken: ".
        EXPECT_EQ(level.error().message.rfind(std::string("Wobble3.unity3d:") + bad + ": ", 0), 0u)
            << level.error().message;
    }
    // Loaded after the two failures, to show that they left the open bundle usable.
    auto good = (*bundle)->loadTemplate("good");
    EXPECT_TRUE(good) << good.error().message;
}
