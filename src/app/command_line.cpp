/*
 * Turns the program's arguments into CommandLineOptions through one static table, which also
 * supplies the help text, so an option added there is both parsed and listed. parseCommandLine
 * splits each argument into name and value, looks the name up and lets the entry's function check
 * and store the value; the first problem ends parsing. Rules that span several options wait until
 * after the loop, since options may come in any order. answerWithoutPlaying then prints the error
 * or the help, or lets the run go on.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/app/application.h"

namespace wobble {
namespace {

// Applies a value to the options; returns an error text (without the "wobble: " prefix) or "".
using Apply = std::string (*)(CommandLineOptions&, const std::string& value);

// One row of the table. A null valueName makes the option a switch, which refuses "=value"; a null
// apply marks the help switch, which parseCommandLine handles itself. An entry with a valueName
// must have an apply, because that path calls it without a check.
struct OptionEntry {
    const char* name;       // "--levels"
    const char* valueName;  // "N"; null for a switch
    const char* help;
    Apply apply;
};

// Digits only: no sign, no spaces, no fraction. Empty result when out of range.
std::optional<std::uint64_t> parseCount(const std::string& text, std::uint64_t max) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports a number beyond 64 bits through ec; the caller's max then limits what did
    // fit, so 4294967296 parses but fails a max of 4294967295.
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

std::string quoted(const std::string& text) {
    // Keep the message on one line whatever was typed.
    std::string out = "'";
    // Without the cast, bytes of UTF-8 text would be negative where char is signed, compare below
    // 0x20 and turn into '?'.
    for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return out + "'";
}

std::string needsPath(const std::string& value, std::string& target) {
    target = value;
    return "";
}

const std::vector<OptionEntry>& optionTable() {
    // Built on the first call and kept, so the pointers findOption returns stay valid. Its order
    // is the order of the help list.
    static const std::vector<OptionEntry> table = {
        {"--headless", nullptr, "run without a window on the fixed 1/60 s clock (with --autoplay, --levels or --gallery)",
         [](CommandLineOptions& o, const std::string&) { return o.launch.headless = true, std::string(); }},
        {"--autoplay", nullptr, "play the intro and the levels automatically",
         [](CommandLineOptions& o, const std::string&) { return o.launch.autoplay = true, std::string(); }},
        {"--levels", "N", "end the run right after the N-th step to the next level (N >= 1)",
         [](CommandLineOptions& o, const std::string& v) {
             // Capped at int's maximum because the count is narrowed to int below. Zero is
             // refused: the headless check in parseCommandLine reads launch.levels == 0 as the
             // option not being given.
             auto n = parseCount(v, static_cast<std::uint64_t>(std::numeric_limits<int>::max()));
             if (!n || *n == 0) return "--levels needs a whole number of at least 1, not " + quoted(v);
             o.launch.levels = static_cast<int>(*n);
             return std::string();
         }},
        {"--level", "NAME", "begin play at the built-in level template NAME (e.g. level07)",
         [](CommandLineOptions& o, const std::string& v) {
             if (!isLevelName(v))
                 return "--level needs a level template name (letters, digits, '_' or '-'), not " + quoted(v);
             o.launch.startLevel = v;
             return std::string();
         }},
        {"--level-file", "PATH", "play the level template (or pack zip) PATH alone, as a maker previews it",
         [](CommandLineOptions& o, const std::string& v) { return needsPath(v, o.launch.levelFile); }},
        {"--watch", nullptr, "with --level-file: reload the level whenever the file changes",
         [](CommandLineOptions& o, const std::string&) { return o.launch.watch = true, std::string(); }},
        {"--gallery", nullptr, "show the engine gallery scene (Escape leaves)",
         [](CommandLineOptions& o, const std::string&) { return o.launch.gallery = true, std::string(); }},
        {"--data-dir", "DIR", "folder for the progress store and the level-pack cache (default below)",
         [](CommandLineOptions& o, const std::string& v) { return needsPath(v, o.dataDir); }},
        {"--reset-progress", nullptr, "forget the progress kept in the data folder and start as on the first run",
         [](CommandLineOptions& o, const std::string&) { return o.resetProgress = true, std::string(); }},
        {"--settings", "FILE", "JSON settings file overriding the shipped settings",
         [](CommandLineOptions& o, const std::string& v) { return needsPath(v, o.settingsFile); }},
        {"--seed", "N", "seed of the game's randomness (0 to 4294967295)",
         [](CommandLineOptions& o, const std::string& v) {
             auto n = parseCount(v, std::numeric_limits<std::uint32_t>::max());
             if (!n) return "--seed needs a whole number from 0 to 4294967295, not " + quoted(v);
             o.launch.seed = static_cast<std::uint32_t>(*n);
             // Recorded apart from the value, because 0 is itself a valid seed and could not mean
             // that none was given.
             o.seedGiven = true;
             return std::string();
         }},
        {"--screenshots", "DIR", "write PNGs of the intro screens and of the start and completion of every level into DIR",
         [](CommandLineOptions& o, const std::string& v) { return needsPath(v, o.launch.screenshotsDir); }},
        {"--report", "FILE", "write a JSON report of the run to FILE at exit",
         [](CommandLineOptions& o, const std::string& v) { return needsPath(v, o.reportFile); }},
        {"--log", "FILE", "also append the log to FILE",
         [](CommandLineOptions& o, const std::string& v) { return needsPath(v, o.logFile); }},
        {"--mute", nullptr, "play without sound or music (the player's sound settings stay as they are)",
         [](CommandLineOptions& o, const std::string&) { return o.launch.mute = true, std::string(); }},
        {"--verbose", nullptr, "also show the step-by-step log lines on the console (the log file always has them)",
         [](CommandLineOptions& o, const std::string&) { return o.verbose = true, std::string(); }},
        {"--help", nullptr, "show this list and exit", nullptr},
    };
    return table;
}

// Matches the whole name only, so "--lev" is unknown. Null means no such option.
const OptionEntry* findOption(const std::string& name) {
    for (const OptionEntry& option : optionTable())
        if (name == option.name) return &option;
    return nullptr;
}

ParsedCommandLine invalid(std::string message) {
    // Starts from a fresh result, so options read before the problem are dropped.
    ParsedCommandLine result;
    result.outcome = ParsedCommandLine::Outcome::Invalid;
    result.error = "wobble: " + message + " (see 'wobble --help')";
    return result;
}

}  // namespace

bool isLevelName(const std::string& name) {
    // The empty name must fail here, as the loop below would let it pass. The loop refuses '.' and
    // '/', which keeps a name to a single path component.
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine result;
    result.options.launch.headless = false;
    // Help is only noted during the loop, so a bad argument after it still wins: "--help --bogus"
    // is Invalid, not ShowHelp. It does skip the checks that span several options.
    bool help = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h") {
            help = true;
            continue;
        }
        if (argument.rfind("--", 0) != 0 || argument.size() == 2)
            return invalid("unexpected argument " + quoted(argument));

        std::size_t equals = argument.find('=');
        // Without '=' the position is npos and substr takes the whole argument. Only the first '='
        // splits, so "--report=a=b.json" has the value "a=b.json".
        std::string name = argument.substr(0, equals);
        const OptionEntry* option = findOption(name);
        if (!option) return invalid("unknown option " + quoted(name));

        std::string value;
        if (!option->valueName) {
            if (equals != std::string::npos) return invalid(name + " takes no value");
            if (!option->apply) {
                help = true;
                continue;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
            // Takes the next argument as the value and moves past it. One that starts with "--"
            // counts as the next option, so such a value must be written "--opt=value"; a single
            // dash passes, so "--seed -1" reaches parseCount and gets the seed's own message.
            value = arguments[++i];
        } else {
            return invalid(name + " needs a value (" + name + " " + option->valueName + ")");
        }
        // Catches both "--report=" and an empty argument after the option, so needsPath need not
        // check for an empty path.
        if (option->valueName && value.empty())
            return invalid(name + " needs a value (" + name + " " + option->valueName + ")");
        if (std::string problem = option->apply(result.options, value); !problem.empty()) return invalid(problem);
    }
    if (help) {
        result.outcome = ParsedCommandLine::Outcome::ShowHelp;
        return result;
    }
    const platform::LaunchOptions& launch = result.options.launch;
    // Without a window nobody plays: such a run would wait for its time limit.
    if (launch.headless && !launch.autoplay && launch.levels == 0 && !launch.gallery)
        return invalid("--headless needs --autoplay or --levels N (or --gallery): without a window nobody plays");
    if (launch.watch && launch.levelFile.empty()) return invalid("--watch needs --level-file PATH");
    return result;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program name. A null entry becomes an empty string, since a
    // std::string cannot be built from null.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return parseCommandLine(arguments);
}

// Works in two passes: the first finds the widest "name VALUE" text, the second pads each to that
// width plus two spaces so the descriptions line up. The widest is 17 characters, so "--levels N"
// with 10 gets 9 spaces.
std::string helpText() {
    std::string text = "Usage: wobble [options]\n\nOptions:\n";
    std::vector<std::string> left;
    std::size_t width = 0;
    for (const OptionEntry& option : optionTable()) {
        std::string shown = option.name;
        if (option.valueName) shown += std::string(" ") + option.valueName;
        width = std::max(width, shown.size());
        left.push_back(std::move(shown));
    }
    for (std::size_t i = 0; i < left.size(); ++i)
        text += "  " + left[i] + std::string(width - left[i].size() + 2, ' ') + optionTable()[i].help + "\n";
    text += "\nProgress (the level reached, the intro seen) is kept in prefs.json in the data folder,\n"
            "by default $XDG_DATA_HOME/Kavro/Wobble (~/.local/share/Kavro/Wobble); --verbose prints\n"
            "the one in use, --reset-progress starts afresh, --data-dir DIR keeps a run apart.\n";
    text += "\nExit status: 0 done, 1 the run failed, 2 bad command line or settings.\n";
    return text;
}

std::optional<int> answerWithoutPlaying(const ParsedCommandLine& parsed) {
    switch (parsed.outcome) {
        case ParsedCommandLine::Outcome::Invalid:
            std::fprintf(stderr, "%s\n", parsed.error.c_str());
            return platform::exit_status::kBadUsage;
        case ParsedCommandLine::Outcome::ShowHelp:
            std::fputs(helpText().c_str(), stdout);
            return platform::exit_status::kOk;
        case ParsedCommandLine::Outcome::Run: break;
    }
    return std::nullopt;
}

}  // namespace wobble
