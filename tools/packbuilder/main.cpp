// wobble-pack: level packs for the makers.
//   wobble-pack check PACK.zip|FOLDER [--out DIR] [--game PATH]
//   wobble-pack build OUT.zip TEMPLATE.json|FOLDER... [--no-check] [--out DIR] [--game PATH]
//   wobble-pack OUT.zip TEMPLATE.json...          (the first form: build, no check)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pack_check.h"
#include "pack_writer.h"

namespace {

namespace fs = std::filesystem;

// The stream picks the exit status: help that was asked for goes to stdout and gives 0, wrong
// arguments go to stderr and give 2. Callers can therefore return usage(...) directly.
int usage(std::FILE* out) {
    std::fputs("usage: wobble-pack check PACK.zip|FOLDER [--out DIR] [--game PATH]\n"
               "       wobble-pack build OUT.zip TEMPLATE.json|FOLDER... [--no-check] [--out DIR] [--game PATH]\n"
               "       wobble-pack OUT.zip TEMPLATE.json...\n"
               "\n"
               "check  opens the pack as the game does, plays every level with its \"solution\"\n"
               "       in a headless game and writes DIR/index.html (default PACK-check), a\n"
               "       contact sheet of the start and completion pictures with the findings.\n"
               "       Exit status 1 when a level is left out or does not complete.\n"
               "build  writes the pack, named by each template's \"name\" in the order given,\n"
               "       once the check passes (--no-check: without it). The last form builds\n"
               "       without the check, as it always has.\n"
               "--game the wobble program (default: $WOBBLE_GAME, else the build's wobble)\n",
               out);
    return out == stdout ? 0 : 2;
}

// Gives back 1 so that a caller can report and leave in one statement, with a status distinct from
// the 2 of a usage mistake.
int fail(const std::string& message) {
    std::fprintf(stderr, "wobble-pack: %s\n", message.c_str());
    return 1;
}

// The build's wobble sits two folders up from this program (build/X/tools/packbuilder).
std::string defaultGame() {
    // A WOBBLE_GAME that is set but empty counts as not set.
    if (const char* game = std::getenv("WOBBLE_GAME"); game && *game) return game;
    std::error_code ec;
    // The link names the running program whatever the current folder or PATH is. The first
    // parent_path() below drops the file name, the other two climb the folders:
    // build/X/tools/packbuilder/wobble-pack becomes build/X/wobble.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "wobble";
    return (self.parent_path().parent_path().parent_path() / "wobble").string();
}

// What the check and build forms share. When error is not empty the other fields may be
// incomplete, so callers test it first.
struct Arguments {
    std::vector<std::string> positional;
    std::string outDir;
    std::string game;
    bool check = true;
    std::string error;
};

// Options may stand before, between or after the positional arguments, and a repeated one takes
// its last value. Parsing goes on after a mistake, so error holds the last one found.
Arguments readArguments(int argc, char** argv, int from) {
    Arguments a;
    for (int i = from; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it takes, so the loop does not read that value again as an
        // argument. With nothing left it only sets error.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return a.error = arg + " needs a value", void();
            into = argv[++i];
        };
        // The test for a leading "--" has to follow the known options, or it would reject them
        // too.
        if (arg == "--out") value(a.outDir);
        else if (arg == "--game") value(a.game);
        else if (arg == "--no-check") a.check = false;
        else if (arg.rfind("--", 0) == 0) a.error = "unknown option " + arg;
        else a.positional.push_back(arg);
    }
    // Looked up only when --game gave nothing, so the option wins over WOBBLE_GAME.
    if (a.game.empty()) a.game = defaultGame();
    return a;
}

// pack is the file or folder that is read, shownName what the maker sees. A build passes
// OUT.zip.partial and OUT.zip, so messages and the default folder carry the final name.
int runCheck(const std::string& pack, const Arguments& args, const std::string& shownName) {
    packtool::CheckOptions options;
    options.pack = pack;
    options.game = args.game;
    // Without trimming, "levels/" would give the folder "levels/-check" inside the source;
    // trimmed, it gives "levels-check" beside it.
    std::string base = shownName;
    while (!base.empty() && base.back() == '/') base.pop_back();
    options.outDir = !args.outDir.empty() ? args.outDir : fs::path(base).replace_extension().string() + "-check";
    if (access(options.game.c_str(), X_OK) != 0) return fail("no game to check with at " + options.game + " (--game PATH)");
    std::fprintf(stderr, "checking %s ...\n", shownName.c_str());
    // This also creates outDir, so it has to come before the contact sheet is opened there.
    packtool::CheckResult result = packtool::checkPack(options);
    const std::string sheet = (fs::path(options.outDir) / "index.html").string();
    {
        // Written for a failed check too, since that is when the maker needs it. The block closes
        // the file before its path is printed.
        std::ofstream out(sheet, std::ios::binary | std::ios::trunc);
        out << packtool::contactSheet(result);
    }
    std::fputs(packtool::summaryTable(result).c_str(), stdout);
    if (!result.error.empty()) std::printf("%s\n", result.error.c_str());
    std::printf("%s: %s (contact sheet %s)\n", shownName.c_str(), result.passed() ? "passed" : "FAILED", sheet.c_str());
    return result.passed() ? 0 : 1;
}

// Collects the templates, writes them to a partial file, tests that file and only then renames it
// to OUT. Each failure after the partial file is written and readable by writePack's account
// removes it again.
int runBuild(const Arguments& args) {
    if (args.positional.size() < 2) return usage(stderr);
    const std::string outPath = args.positional.front();
    // A folder stands for its template files, in the order of their names.
    std::vector<std::string> templates;
    // Skipping the first element is valid because at least two arguments were required above.
    for (auto it = args.positional.begin() + 1; it != args.positional.end(); ++it) {
        std::error_code ec;
        // A path that does not exist is no folder either, so it is passed on as a template and
        // readAssets has to deal with it.
        if (!fs::is_directory(*it, ec)) {
            templates.push_back(*it);
            continue;
        }
        const std::vector<std::string> inFolder = packtool::templateFilesIn(*it);
        templates.insert(templates.end(), inFolder.begin(), inFolder.end());
    }
    platform::Result<std::vector<packtool::Asset>> read = packtool::readAssets(templates);
    if (!read) return fail(read.error().message);
    const std::vector<packtool::Asset>& assets = *read;
    // Reached when the arguments were folders that held no template files.
    if (assets.empty()) return fail("no level templates to build " + outPath + " from");

    // Built next to OUT and checked the way the game opens packs before it replaces OUT,
    // so a bad pack (names like "../x", too large, a level left out) never overwrites a good one.
    const std::string partial = outPath + ".partial";
    if (platform::Result<void> written = packtool::writePack(partial, assets); !written)
        return fail(written.error().message);
    // An empty string means no problem. This test runs even with --no-check.
    if (std::string problem = packtool::packReadProblem(partial); !problem.empty()) {
        std::remove(partial.c_str());
        return fail("the pack would not load in the game: " + problem);
    }
    if (args.check && runCheck(partial, args, outPath) != 0) {
        std::remove(partial.c_str());
        return fail("the check failed: " + outPath + " not written");
    }
    // The partial file lies in the same folder as OUT, so the rename stays within one file system
    // and replaces an existing pack in a single step.
    if (std::rename(partial.c_str(), outPath.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail(outPath + ": cannot write the pack");
    }
    std::printf("wrote %s with %zu level%s\n", outPath.c_str(), assets.size(), assets.size() == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return usage(stdout);
    // Even the shortest form needs two arguments after the program name.
    if (argc < 3) return usage(stderr);
    const std::string command = argv[1];
    if (command == "check") {
        Arguments args = readArguments(argc, argv, 2);
        if (!args.error.empty()) return fail(args.error);
        if (args.positional.size() != 1) return usage(stderr);
        return runCheck(args.positional.front(), args, args.positional.front());
    }
    if (command == "build") {
        Arguments args = readArguments(argc, argv, 2);
        if (!args.error.empty()) return fail(args.error);
        return runBuild(args);
    }
    // The first form: every argument after OUT is a template, built without the check.
    Arguments args;
    // readArguments is not used here, so game and outDir stay empty; runBuild does not need them
    // while check is false.
    args.check = false;
    for (int i = 1; i < argc; ++i) args.positional.push_back(argv[i]);
    return runBuild(args);
}
