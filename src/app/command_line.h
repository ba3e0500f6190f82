#pragma once
// The `wobble` command line: options, their values and the help text.
#include <optional>
#include <string>
#include <vector>

#include "platform/app/launch_options.h"

namespace wobble {

struct CommandLineOptions {
    platform::LaunchOptions launch;  // headless, autoplay, gallery, levels, startLevel, screenshotsDir, seed, mute
    bool seedGiven = false;
    std::string dataDir;
    std::string settingsFile;
    std::string reportFile;
    std::string logFile;
    bool verbose = false;  // every info line on the console, not only warnings, errors and level lines
    bool resetProgress = false;  // forget the stored progress before the run starts
};

struct ParsedCommandLine {
    enum class Outcome { Run, ShowHelp, Invalid };
    Outcome outcome = Outcome::Run;
    CommandLineOptions options;
    // Invalid: one line for stderr, "wobble: ..." with a pointer to --help.
    std::string error;
};

// `arguments` without the program name. Both "--opt value" and "--opt=value" are accepted;
// a later repetition of an option overrides an earlier one.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// Usage line and one line per option.
std::string helpText();

// A command line that asks for help or is wrong is answered here (help on stdout, the
// one-line error on stderr) and gives the exit status; a run gives nothing.
std::optional<int> answerWithoutPlaying(const ParsedCommandLine& parsed);

// True for a level template name: letters, digits, '_' and '-' (it becomes part of a path).
bool isLevelName(const std::string& name);

}  // namespace wobble
