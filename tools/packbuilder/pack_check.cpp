/*
 * Checks a level pack by playing it in the game itself and turns the outcome into a text table and
 * an HTML page. checkPack first builds a folder into a pack, or takes a pack file as it is. One
 * headless run then lists the levels and plays the first kept one, and each further kept level
 * gets a run of its own. Findings are read back from the report, log and pictures that a run
 * leaves in its folder. A problem with the whole pack goes into result.error, one with a single
 * level into its LevelFinding, and the output functions only read that result.
 */
#include "pack_check.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "pack_writer.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so the game inherits
// this process's environment.
extern char** environ;

namespace packtool {
namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be read gives an empty string, which play below counts on when
// a run left no report.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs `program` with `arguments`, its output into `logPath`; the exit status, or why
// there is none (it could not start, was stopped after `wallSeconds`, or died of a signal).
platform::Result<int> runProgram(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& logPath, double wallSeconds) {
    auto failed = [](std::string message) { return platform::Error{platform::ErrorKind::Io, std::move(message)}; };
    // argv holds bare pointers into these strings, so store must be complete before they are taken
    // and must outlive the spawn call.
    std::vector<std::string> store{program};
    store.insert(store.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in order in the child: stdout is opened on the log first, then stderr is
    // made a copy of it. The other way round, stderr would still go to the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // Takes a path and does not search PATH. The error number is the return value, not errno.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return failed("cannot start the game " + program + ": " + std::strerror(rc));
    // The steady clock keeps the limit right when the system time is changed during a run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    int raw = 0;
    for (;;) {
        // WNOHANG returns 0 while the game is still running, so the loop can watch the deadline,
        // looking again about every 20 ms.
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return failed("lost the game's process");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG, since a killed child stays a zombie until it is collected.
            waitpid(pid, &raw, 0);
            return failed("the game did not finish within " + std::to_string(static_cast<int>(wallSeconds)) + " s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A nonzero exit status is still a result here; judging it is left to the caller.
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    return failed("the game stopped on signal " + std::to_string(WTERMSIG(raw)));
}

// Finds a file in dir by the end of its name and returns its path relative to base with forward
// slashes, ready for a link. For "_start.png" a file in levels/2_Bridge could give
// "levels/2_Bridge/a_start.png". The result is empty when nothing matches or the folder cannot be
// read.
std::string pictureIn(const fs::path& dir, const std::string& ending, const fs::path& base) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > ending.size() && file.compare(file.size() - ending.size(), ending.size(), ending) == 0)
            return fs::relative(entry.path(), base, ec).generic_string();
    }
    return {};
}

// The last error lines of a failed run, for the finding.
std::string lastErrors(const std::string& logText) {
    // Each match replaces the one before, so the last one is returned, without its seven
    // characters "error: ". Lines about the configuration server or a URL scheme are passed over.
    // Empty when no line matches.
    std::istringstream lines(logText);
    std::string line, found;
    while (std::getline(lines, line))
        if (line.rfind("error: ", 0) == 0 && line.find("configuration server") == std::string::npos &&
            line.find("URL scheme") == std::string::npos)
            found = line.substr(7);
    return found;
}

// A folder is built into a pack first; a file that cannot become part of one is a level
// left out, with the reason the builder gives.
bool packFromFolder(const CheckOptions& options, CheckResult& result) {
    std::vector<Asset> assets;
    std::set<std::string> names;
    // Files are read one at a time so that a bad one costs only its own finding and the rest can
    // still be packed.
    for (const std::string& file : templateFilesIn(options.pack)) {
        platform::Result<std::vector<Asset>> one = readAssets({file});
        std::string error = one ? std::string() : one.error().message;
        // insert() reports false for a name already taken, so the first file with a name keeps it
        // and a later one becomes a finding.
        if (one && !names.insert(one->front().name).second)
            error = file + ": another template is already named \"" + one->front().name + "\"";
        if (!error.empty()) {
            LevelFinding finding;
            // No level name can be relied on for a rejected file, so the file's own name without
            // its extension stands in.
            finding.name = fs::path(file).stem().string();
            finding.why = error;
            result.levels.push_back(std::move(finding));
            continue;
        }
        assets.push_back(std::move(one->front()));
    }
    // Remembers which file each entry came from, for inSourceFile to use on the game's messages.
    for (const Asset& asset : assets) result.sourceFiles[asset.name] = asset.path;
    // Stops only for a folder without any template files. If there were files but all were
    // rejected, the findings already explain why.
    if (assets.empty() && result.levels.empty()) {
        result.error = options.pack + ": no template files (*.json) in the folder";
        return false;
    }
    result.packFile = (fs::path(options.outDir) / "pack.zip").string();
    if (platform::Result<void> written = writePack(result.packFile, assets); !written) {
        result.error = written.error().message;
        return false;
    }
    return true;
}

// Looks the level up by name among those the report calls completed. When it is not there the
// finding stays untouched, so the caller must set the outcome for that case beforehand.
void fillFromReport(const nlohmann::json& report, const std::string& name, LevelFinding& finding) {
    const nlohmann::json& done = report.value("levelsCompleted", nlohmann::json::array());
    for (const nlohmann::json& level : done)
        if (level.value("name", "") == name) {
            finding.outcome = Outcome::Completes;
            finding.seconds = level.value("seconds", 0.0);
            return;
        }
}

// A pack made from a folder names each level by its entry; the maker knows it by its file.
std::string inSourceFile(std::string why, const std::string& packName, const std::string& level,
                         const std::map<std::string, std::string>& files) {
    // With pack.zip, level Bridge and file lv/bridge.json, "pack.zip:Bridge: no goal" becomes
    // "lv/bridge.json: no goal". Only a match at the very start is replaced. For a pack that was
    // not built from a folder the map is empty and the text stays as it is.
    const auto file = files.find(level);
    const std::string entry = packName + ":" + level;
    if (file != files.end() && why.compare(0, entry.size(), entry) == 0) why.replace(0, entry.size(), file->second);
    return why;
}

}  // namespace

// A result without levels does not pass, even with no error. An unverified level does not fail the
// pack.
bool CheckResult::passed() const {
    if (!error.empty() || levels.empty()) return false;
    for (const LevelFinding& level : levels)
        if (level.outcome == Outcome::LeftOut || level.outcome == Outcome::Fails) return false;
    return true;
}

const char* outcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::LeftOut: return "left out";
        case Outcome::Completes: return "completes";
        case Outcome::Fails: return "does not complete";
        case Outcome::Unverified: return "unverified";
    }
    // Reached only for a value outside the enum. With no default label in the switch, compilers
    // can warn when a new outcome is not handled.
    return "";
}

// Returns early, with result.error set, when the pack as a whole cannot be checked. Otherwise each
// listed level ends up as one finding, in the order the game lists them, after any that
// packFromFolder rejected.
CheckResult checkPack(const CheckOptions& options) {
    CheckResult result;
    result.checked = options.pack;
    std::error_code ec;
    // A folder that already exists is not an error, so a check can be repeated into the same
    // place.
    fs::create_directories(options.outDir, ec);
    if (ec) {
        result.error = options.outDir + ": " + ec.message();
        return result;
    }
    if (fs::is_directory(options.pack, ec)) {
        if (!packFromFolder(options, result)) return result;
    } else {
        result.packFile = fs::absolute(options.pack, ec).string();
    }

    // Each level in a fresh game, as a player meets it: the first run also tells which
    // levels the game keeps and why it leaves the others out.
    const fs::path out = fs::absolute(options.outDir, ec);
    // Runs the game once and returns its status and folder; report, log text and error come back
    // through the references. An empty level leaves the choice to the game and uses the folder
    // "0", while level Bridge at index 2 uses "2_Bridge".
    auto play = [&](const std::string& level, int index, nlohmann::json& report, std::string& logText,
                    std::string& error) {
        const fs::path dir = out / "levels" / (std::to_string(index) + (level.empty() ? "" : "_" + level));
        // Clears what an earlier check left, or an old report or picture could be taken for this
        // run's. The data folder starts empty for the same reason.
        fs::remove_all(dir, ec);
        fs::create_directories(dir / "data", ec);
        std::vector<std::string> args{"--headless", "--autoplay", "--levels", "1", "--seed", "1",
                                      "--level-file", result.packFile, "--data-dir", (dir / "data").string(),
                                      "--screenshots", dir.string(), "--report", (dir / "report.json").string()};
        if (!level.empty()) args.insert(args.end(), {"--level", level});
        const std::string logPath = (dir / "run.log").string();
        const platform::Result<int> run = runProgram(options.game, args, logPath, options.wallSecondsPerLevel);
        if (!run) error = run.error().message;
        // -1 stands for a run without an exit status: not started, timed out or ended by a signal.
        const int status = run ? *run : -1;
        logText = readText(logPath);
        // Exceptions are turned off, so a missing or broken report comes back as discarded. It is
        // replaced by an empty object because the lookups that follow need one.
        report = nlohmann::json::parse(readText((dir / "report.json").string()), nullptr, false);
        if (report.is_discarded()) report = nlohmann::json::object();
        return std::make_pair(status, dir);
    };

    nlohmann::json report;
    std::string logText, error;
    auto [status, firstDir] = play("", 0, report, logText, error);
    // The conditional yields a copy that the reference keeps alive, so listing does not depend on
    // report staying unchanged.
    const nlohmann::json& listing = report.contains("levelFile") ? report["levelFile"] : nlohmann::json();
    if (!listing.is_object()) {
        // Why the run itself failed says more than the log, so the log is used only when the run
        // did end with a status.
        result.error = error.empty() ? "the game did not open the pack: " + lastErrors(logText) : error;
        return result;
    }
    if (const std::string whole = listing.value("error", ""); !whole.empty()) {
        result.error = whole;
        return result;
    }
    bool firstUsed = false;
    int index = 0;
    for (const nlohmann::json& level : listing.value("levels", nlohmann::json::array())) {
        LevelFinding finding;
        finding.name = level.value("name", "");
        finding.hasSolution = level.value("hasSolution", false);
        finding.cost = level.value("cost", nlohmann::json());
        finding.why = inSourceFile(level.value("problem", ""), fs::path(result.packFile).filename().string(),
                                   finding.name, result.sourceFiles);
        // Counts left-out levels too, so folder numbers match places in the listing: if the first
        // is left out, the second is still played as number 2.
        ++index;
        // A level the game reports a problem with is not played; the reason is all its finding
        // needs.
        if (!finding.why.empty()) {
            result.levels.push_back(std::move(finding));
            continue;
        }
        std::fprintf(stderr, "  level %d of %zu: %s\n", index, listing["levels"].size(), finding.name.c_str());
        // The first kept level was played by the listing run.
        nlohmann::json own;
        std::string ownLog, ownError;
        int ownStatus = status;
        fs::path dir = firstDir;
        // False only for the first kept level, which reuses the listing run's report, log, error
        // and status instead of being played twice.
        if (firstUsed) {
            auto [s, d] = play(finding.name, index, own, ownLog, ownError);
            ownStatus = s;
            dir = d;
        } else {
            // Named like the others once the listing run has told which level it played.
            const fs::path named = out / "levels" / (std::to_string(index) + "_" + finding.name);
            // A folder that is not empty cannot be replaced by a rename, so one from an earlier
            // check goes first. If the rename fails, dir keeps pointing at "0" and the pictures
            // are still found.
            fs::remove_all(named, ec);
            fs::rename(dir, named, ec);
            if (!ec) dir = named;
            own = report;
            ownLog = logText;
            ownError = error;
            firstUsed = true;
        }
        // The outcome for a level the report does not name as completed: a failure if it declares
        // a solution, otherwise nothing was proved. fillFromReport then raises it to Completes
        // where the report says so.
        finding.outcome = finding.hasSolution ? Outcome::Fails : Outcome::Unverified;
        fillFromReport(own, finding.name, finding);
        // A completed level still fails if the game then exited with an error, crashed or had to
        // be stopped.
        if (finding.outcome == Outcome::Completes && ownStatus != 0) finding.outcome = Outcome::Fails;
        if (finding.outcome == Outcome::Fails)
            finding.why = !ownError.empty() ? ownError : lastErrors(ownLog);
        if (finding.outcome == Outcome::Unverified) finding.why = "the level declares no \"solution\"";
        // Paths are relative to the output folder, where the contact sheet is saved, so the folder
        // can be moved as a whole. A picture that was not taken leaves its field empty.
        finding.startPicture = pictureIn(dir, "_start.png", out);
        finding.completePicture = pictureIn(dir, "_complete.png", out);
        finding.stuckPicture = pictureIn(dir, "_stuck.png", out);
        finding.log = fs::relative(dir / "run.log", out, ec).generic_string();
        result.levels.push_back(std::move(finding));
    }
    if (result.levels.empty()) result.error = result.packFile + ": the pack holds no level";
    return result;
}

namespace {

// Shows integers as they are and other numbers with one decimal, so 12.34 becomes "12.3". A
// missing key or a value that is no number gives "-". Integers are tested first because
// is_number() is true for them as well.
std::string costText(const nlohmann::json& cost, const char* key) {
    if (!cost.is_object() || !cost.contains(key)) return "-";
    const nlohmann::json& v = cost[key];
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", v.get<double>());
        return text;
    }
    return "-";
}

// The cost rows of the contact sheet, in the order shown. summaryTable names its own smaller
// choice of keys.
const char* const kCostKeys[] = {"objects", "components", "colliders", "covers", "coverArea", "includes", "textChars", "bytes"};

// Makes text fit for HTML content and for attributes in double quotes; single quotes are left
// alone, so attributes must not use them. Going character by character keeps the added ampersands
// from being escaped again.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string summaryTable(const CheckResult& result) {
    std::string text;
    char line[512];
    // The heading and the rows below use the same column widths, so a change to one format needs
    // the same change in the other.
    std::snprintf(line, sizeof line, "%-24s %-18s %7s %8s %6s %9s %6s %6s %8s\n", "level", "result", "time", "objects",
                  "comps", "colliders", "covers", "text", "bytes");
    text += line;
    for (const LevelFinding& level : result.levels) {
        // The dash stays unless the level completed, since only then was a time read from the
        // report.
        char seconds[32] = "-";
        if (level.outcome == Outcome::Completes) std::snprintf(seconds, sizeof seconds, "%.1f s", level.seconds);
        std::snprintf(line, sizeof line, "%-24s %-18s %7s %8s %6s %9s %6s %6s %8s\n", level.name.c_str(),
                      outcomeText(level.outcome), seconds, costText(level.cost, "objects").c_str(),
                      costText(level.cost, "components").c_str(), costText(level.cost, "colliders").c_str(),
                      costText(level.cost, "covers").c_str(), costText(level.cost, "textChars").c_str(),
                      costText(level.cost, "bytes").c_str());
        text += line;
        // The reason goes on an indented line of its own. An unverified level gets none, as its
        // result column already says enough.
        if (!level.why.empty() && level.outcome != Outcome::Unverified) text += "    " + level.why + "\n";
    }
    return text;
}

// Builds the whole page as one string with its styles inside. Names, messages and paths pass
// through escape() because they come from the pack, the game or the command line.
std::string contactSheet(const CheckResult& result) {
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Pack check</title><style>"
        "body{font-family:sans-serif;background:#f6f3ee;margin:24px}"
        ".level{display:flex;gap:16px;background:#fff;border-radius:12px;padding:12px;margin:12px 0}"
        ".level img{height:360px;border-radius:8px;border:1px solid #ddd}"
        ".completes{border-left:8px solid #3c9}.fails,.left{border-left:8px solid #d33}"
        ".unverified{border-left:8px solid #eb3}td{padding:2px 10px 2px 0}pre{white-space:pre-wrap}"
        "</style></head><body>\n";
    html += "<h1>" + escape(result.checked) + "</h1>\n<p>" + (result.passed() ? "Passed" : "Failed") + ": " +
            std::to_string(result.levels.size()) + " level" + (result.levels.size() == 1 ? "" : "s") + ".</p>\n";
    if (!result.error.empty()) html += "<pre>" + escape(result.error) + "</pre>\n";
    for (const LevelFinding& level : result.levels) {
        // These words are the class names in the style block above and set the colour of the edge,
        // so both have to change together.
        const char* kind = level.outcome == Outcome::Completes  ? "completes"
                           : level.outcome == Outcome::Fails    ? "fails"
                           : level.outcome == Outcome::LeftOut  ? "left"
                                                                : "unverified";
        html += std::string("<div class=\"level ") + kind + "\">";
        // Empty paths are skipped, so a level that was not played shows no broken pictures. The
        // link opens a picture at full size.
        for (const std::string* picture : {&level.startPicture, &level.completePicture, &level.stuckPicture})
            if (!picture->empty()) html += "<a href=\"" + escape(*picture) + "\"><img src=\"" + escape(*picture) + "\"></a>";
        html += "<div><h2>" + escape(level.name) + "</h2><table>";
        html += "<tr><td>result</td><td><b>" + std::string(outcomeText(level.outcome)) + "</b></td></tr>";
        if (level.outcome == Outcome::Completes) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f s", level.seconds);
            html += std::string("<tr><td>time to complete</td><td>") + seconds + "</td></tr>";
        }
        // Needs no escape(): the keys are fixed words and costText returns only a number or a
        // dash.
        for (const char* key : kCostKeys)
            html += std::string("<tr><td>") + key + "</td><td>" + costText(level.cost, key) + "</td></tr>";
        html += "</table>";
        if (!level.why.empty()) html += "<pre>" + escape(level.why) + "</pre>";
        // A level that was not played has no log and so gets no link.
        if (!level.log.empty()) html += "<p><a href=\"" + escape(level.log) + "\">run log</a></p>";
        html += "</div></div>\n";
    }
    return html + "</body></html>\n";
}

}  // namespace packtool
