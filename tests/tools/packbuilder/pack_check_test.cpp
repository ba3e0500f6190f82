// wobble-pack check against real packs: the sample pack passes and gets its contact sheet;
// hostile packs fail with the game's own reason, naming the file and the place in it; a
// build whose check fails writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "support/text_file.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the tool did not end by an exit of its own.
struct ToolRun {
    int status = -1;
    std::string out;
};

// The tool with the game it checks with; the output (stdout and stderr) collected.
ToolRun wobblePack(const std::vector<std::string>& arguments, const testsupport::TempDir& dir, bool withGame = true) {
    // Single quotes keep spaces and shell characters in paths as they are, so no argument may
    // contain a single quote itself.
    std::string command = std::string("'") + WOBBLE_PACK_BINARY + "'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    if (withGame) command += std::string(" --game '") + WOBBLE_BINARY + "'";
    // Each run replaces tool.out, so the text read back belongs to this run alone, also where a
    // test runs the tool several times in one folder.
    command += " >'" + dir.file("tool.out") + "' 2>&1";
    ToolRun run;
    const int raw = std::system(command.c_str());
    // std::system gives a wait status and not the exit code: on Linux, exit code 1 arrives as 256
    // and has to be unpacked.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testsupport::readText(dir.file("tool.out"));
    return run;
}

std::string asset(const std::string& relative) {
    return testsupport::readText(std::string(WOBBLE_BUILD_ASSETS) + "/" + relative);
}

// The sample pack's cloud level under another name, changed by `edit` (text replaced).
std::string cloudLevel(const std::string& name, const std::string& from = "", const std::string& to = "") {
    std::string text = asset("packs/pack1/pack1_cloud.json");
    // The 13 characters are the 11 of pack1_cloud and its two quotes. Only the first occurrence is
    // renamed. If the name is not found, as when the asset could not be read and the text is
    // empty, replace() throws and the test ends here.
    text.replace(text.find("\"pack1_cloud\""), 13, "\"" + name + "\"");
    if (!from.empty()) {
        const auto at = text.find(from);
        // EXPECT, since ASSERT works only in functions that return void. The edit matches the
        // asset's exact text, spaces and line breaks included, so a reformatted asset is reported
        // here and the level goes on unedited.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

std::string withoutDescriptor(const std::string& text) {
    nlohmann::json level = nlohmann::json::parse(text);
    // Empties the components of the level's root only; its children keep theirs.
    level["components"] = nlohmann::json::array();
    return level.dump();
}

// Past the pack budget: more colliders than a level may have.
std::string crowded(const std::string& text) {
    nlohmann::json level = nlohmann::json::parse(text);
    // Adds 70 boxes to the colliders the level already has. Each has its own name, and the rest of
    // the level stays as it was.
    for (int i = 0; i < 70; ++i)
        level["children"].push_back({{"name", "Pebble" + std::to_string(i)},
                                     {"components", {{{"type", "BoxCollider2D"}, {"size", {0.1, 0.1}}}}}});
    return level.dump();
}

// The manifest names the levels in the order given, and each text goes in unparsed, so a broken
// one can be packed too. The ASSERT leaves only this function: after a failure the calling test
// still runs on.
void writePack(const std::string& path, const std::vector<std::pair<std::string, std::string>>& levels) {
    testsupport::ZipBuilder zip;
    std::vector<std::string> names;
    for (const auto& level : levels) names.push_back(level.first);
    zip.add("manifest.json", testsupport::manifestText(names));
    for (const auto& [name, text] : levels) zip.add(name + ".json", text);
    std::string error;
    ASSERT_TRUE(zip.write(path, &error)) << error;
}

// The summary line of one level: its name and result, and the reason under it.
std::string findingOf(const std::string& out, const std::string& level) {
    // The newline before and the space after make the whole name match at the start of a line, so
    // a name inside a message or a longer name does not count. A summary on the very first line of
    // the output would not be found.
    const auto at = out.find("\n" + level + " ");
    if (at == std::string::npos) return {};
    auto end = out.find('\n', at + 1);
    // A following line indented by four spaces is the reason and is taken in as well. From
    // "x\nfine ok\n    why\n", at is 1 and end moves from 9 to 17, which gives the 15 characters
    // "fine ok\n    why".
    if (end != std::string::npos && out.compare(end + 1, 4, "    ") == 0) end = out.find('\n', end + 1);
    // If the output ends without a newline, end is npos; the count is then huge and substr() stops
    // at the end of the text.
    return out.substr(at + 1, end - at - 1);
}

TEST(PackCheck, SamplePackPassesAndGetsItsContactSheet) {
    testsupport::TempDir dir;
    const std::string sheet = dir.file("sheet");
    // The sample is checked as a folder; the tests below hand in zip files.
    ToolRun run = wobblePack({"check", std::string(WOBBLE_BUILD_ASSETS) + "/packs/pack1", "--out", sheet}, dir);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(findingOf(run.out, "pack1_cloud").find("completes"), std::string::npos) << run.out;
    EXPECT_NE(findingOf(run.out, "pack1_rain").find("completes"), std::string::npos) << run.out;
    // Its use of the pack budget, as the game counted it: no column left empty.
    EXPECT_EQ(findingOf(run.out, "pack1_cloud").find(" - "), std::string::npos) << run.out;
    const std::string html = testsupport::readText(sheet + "/index.html");
    EXPECT_NE(html.find("Passed"), std::string::npos);
    for (const char* level : {"pack1_cloud", "pack1_rain"})
        for (const char* moment : {"start", "complete"}) {
            // Two levels with two moments each give four pictures, such as
            // 01_pack1_cloud_start.png.
            const std::string picture = std::string("01_") + level + "_" + moment + ".png";
            EXPECT_NE(html.find(picture), std::string::npos) << picture;
            bool found = false;
            // Searches the subfolders too, so the test does not depend on where under the sheet
            // the pictures are kept.
            for (const auto& entry : fs::recursive_directory_iterator(sheet))
                found = found || entry.path().filename() == picture;
            EXPECT_TRUE(found) << picture;
        }
}

TEST(PackCheck, LevelsTheGameLeavesOutFailWithItsReasonAndPlace) {
    testsupport::TempDir dir;
    const std::string pack = dir.file("hostile.zip");
    // One sound level travels with five bad ones, each spoilt in a single way, to show that it
    // still completes beside them. Cutting "broken" after 300 characters leaves JSON that stops in
    // the middle.
    writePack(pack, {
        {"fine", cloudLevel("fine")},
        {"badfield", cloudLevel("badfield", "\"size\": [1.0, 1.0]}]},", "\"size\": \"big\"}]},")},
        {"broken", cloudLevel("broken").substr(0, 300)},
        {"nodescriptor", withoutDescriptor(cloudLevel("nodescriptor"))},
        {"stranger", cloudLevel("stranger", "{\"type\": \"Moveobject\"}", "{\"type\": \"Teleporter\"}")},
        {"crowded", crowded(cloudLevel("crowded"))},
    });
    ToolRun run = wobblePack({"check", pack, "--out", dir.file("sheet")}, dir);
    // One level left out is enough to fail the pack, although "fine" completes.
    EXPECT_EQ(run.status, 1) << run.out;
    struct Case {
        const char* level;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"fine", {"completes"}},
        {"badfield", {"left out", "hostile.zip:badfield: object 'badfield/Flower': field 'BoxCollider2D.size'"}},
        {"broken", {"left out", "hostile.zip:broken", "syntax error at line"}},
        {"nodescriptor", {"left out", "hostile.zip:nodescriptor", "LevelScript"}},
        {"stranger", {"left out", "hostile.zip:stranger", "Teleporter"}},
        {"crowded", {"left out", "hostile.zip:crowded", "colliders"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Looks only at the level's own lines, so a reason given for another level cannot satisfy
        // the case.
        const std::string finding = findingOf(run.out, c.level);
        for (const std::string& part : c.says) EXPECT_NE(finding.find(part), std::string::npos) << run.out;
    }
    EXPECT_NE(testsupport::readText(dir.file("sheet/index.html")).find("Failed"), std::string::npos);
}

TEST(PackCheck, AWrongSolutionFailsAndNoSolutionIsUnverified) {
    testsupport::TempDir dir;
    const std::string pack = dir.file("unsure.zip");
    // "nosolution" loses its solution together with the comma before it, so the JSON stays valid.
    // "wrongway" keeps a well-formed drag but ends it elsewhere, so it can fail only in play.
    writePack(pack, {
        {"nosolution", cloudLevel("nosolution", ",\n  \"solution\": [\n    {\"drag\": {\"from\": \"Cloud\", \"to\": [0.9, -1.0], \"seconds\": 0.9}}\n  ]", "")},
        {"wrongway", cloudLevel("wrongway", "\"to\": [0.9, -1.0]", "\"to\": [-2.0, 2.8]")},
    });
    ToolRun run = wobblePack({"check", pack, "--out", dir.file("sheet")}, dir);
    // The exit code is for both levels together; the findings below tell them apart.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(findingOf(run.out, "nosolution").find("unverified"), std::string::npos) << run.out;
    const std::string wrong = findingOf(run.out, "wrongway");
    EXPECT_NE(wrong.find("does not complete"), std::string::npos) << run.out;
    EXPECT_NE(wrong.find("did not complete within 60 s"), std::string::npos) << run.out;
}

TEST(PackCheck, WholePacksTheGameCannotOpenFail) {
    testsupport::TempDir dir;
    testsupport::writeText(dir.file("notazip.zip"), "these are not the bytes of a zip");
    testsupport::ZipBuilder missing;
    // A proper zip whose manifest promises "ghost" without a ghost.json, unlike the other file,
    // which is no zip at all.
    missing.add("manifest.json", testsupport::manifestText({"ghost"}));
    ASSERT_TRUE(missing.write(dir.file("missing.zip")));
    for (const char* pack : {"notazip.zip", "missing.zip"}) {
        SCOPED_TRACE(pack);
        ToolRun run = wobblePack({"check", dir.file(pack), "--out", dir.file(std::string(pack) + "-sheet")}, dir);
        EXPECT_EQ(run.status, 1) << run.out;
        // No level may have got a summary line, so the whole output is searched for the pack's
        // name.
        EXPECT_NE(run.out.find(pack), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("FAILED"), std::string::npos) << run.out;
    }
}

TEST(PackCheck, BuildWritesNothingWhenTheCheckFailsAndTheFirstFormStillBuilds) {
    testsupport::TempDir dir;
    testsupport::writeText(dir.file("good.json"), cloudLevel("good"));
    testsupport::writeText(dir.file("stuck.json"), cloudLevel("stuck", "\"to\": [0.9, -1.0]", "\"to\": [-2.0, 2.8]"));
    // "good" goes first and would pass alone, as the next build shows, so it is "stuck" that holds
    // back the whole pack.
    ToolRun failed = wobblePack({"build", dir.file("out.zip"), dir.file("good.json"), dir.file("stuck.json")}, dir);
    EXPECT_EQ(failed.status, 1) << failed.out;
    EXPECT_FALSE(fs::exists(dir.file("out.zip")));
    // The pack is written under this name first, as the last case of the PackBuild test shows, so
    // a leftover would count as something written.
    EXPECT_FALSE(fs::exists(dir.file("out.zip.partial")));

    ToolRun checked = wobblePack({"build", dir.file("good.zip"), dir.file("good.json")}, dir);
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_TRUE(fs::exists(dir.file("good.zip")));

    fs::create_directories(dir.file("levels"));
    // The file name and the template's name differ on purpose, as a folder's files need not be
    // called after their levels.
    testsupport::writeText(dir.file("levels/a.json"), cloudLevel("from_folder"));
    ToolRun folder = wobblePack({"build", dir.file("folder.zip"), dir.file("levels")}, dir);
    EXPECT_EQ(folder.status, 0) << folder.out;
    EXPECT_NE(folder.out.find("with 1 level"), std::string::npos) << folder.out;

    // The same stuck.json that failed above is packed here, so the option really skips the check.
    ToolRun unchecked = wobblePack({"build", dir.file("stuck.zip"), dir.file("stuck.json"), "--no-check"}, dir);
    EXPECT_EQ(unchecked.status, 0) << unchecked.out;
    // The first form has no "build" word and gets no game to check with, so it too accepts the
    // level that cannot be completed.
    ToolRun firstForm = wobblePack({dir.file("first.zip"), dir.file("stuck.json")}, dir, false);
    EXPECT_EQ(firstForm.status, 0) << firstForm.out;
    EXPECT_TRUE(fs::exists(dir.file("first.zip")));
}

// Templates that cannot go into a pack, and a pack that cannot be written, stop the build
// with the file and the reason; nothing is written.
TEST(PackBuild, RefusesWhatItCannotPackNamingTheFile) {
    testsupport::TempDir dir;
    // Each twin is valid alone; only together do they clash, and the message names the second.
    testsupport::writeText(dir.file("twin1.json"), cloudLevel("twin"));
    testsupport::writeText(dir.file("twin2.json"), cloudLevel("twin"));
    testsupport::writeText(dir.file("unnamed.json"), R"({"children": []})");
    testsupport::writeText(dir.file("broken.json"), R"({"name": "broken", )");
    // Each case expects the file's full path followed by the reason. The last one stops after the
    // colon, so the wording of the reason is left open there.
    const struct {
        const char* name;
        std::vector<std::string> templates;
        std::string out;
        std::string said;
    } cases[] = {
        {"a file that is not there", {dir.file("absent.json")}, dir.file("a.zip"),
         dir.file("absent.json") + ": cannot read the file"},
        {"a template with no name", {dir.file("unnamed.json")}, dir.file("b.zip"),
         dir.file("unnamed.json") + ": the template has no \"name\""},
        {"two templates of one name", {dir.file("twin1.json"), dir.file("twin2.json")}, dir.file("c.zip"),
         dir.file("twin2.json") + ": another template is already named \"twin\""},
        {"a template that is not JSON", {dir.file("broken.json")}, dir.file("d.zip"),
         dir.file("broken.json") + ": not valid JSON"},
        {"a pack in a folder that is not there", {dir.file("twin1.json")}, dir.file("nowhere/e.zip"),
         dir.file("nowhere/e.zip") + ".partial: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This is the tool's first form: the output path, then the templates, without a game. A
        // refusal therefore comes from the packing itself and not from a check.
        std::vector<std::string> arguments{c.out};
        arguments.insert(arguments.end(), c.templates.begin(), c.templates.end());
        ToolRun run = wobblePack(arguments, dir, false);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(c.out));
    }
}

}  // namespace
