// The command line: what each argument list turns into, what is refused and how, and the
// program's own answer to --help and to an unknown option.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/temp_dir.h"
#include "wobble_process.h"

using wobble::CommandLineOptions;
using wobble::ParsedCommandLine;
using wobble::parseCommandLine;

namespace {

// Both help tests walk this list: one wants a single line for each name in the help text, the
// other looks for each name in the program's real output. A name added here therefore needs its
// own help line.
const std::vector<std::string> kAllOptions = {"--headless", "--autoplay", "--levels",      "--level",
                                              "--gallery",  "--data-dir", "--settings",    "--seed",
                                              "--screenshots", "--report", "--log",        "--verbose",
                                              "--reset-progress", "--level-file", "--watch", "--help"};

// One argument list and the expectations on the options it yields. The check runs only once the
// parse has ended in Run, so it need not look at the outcome itself.
struct ValidCase {
    std::vector<std::string> args;
    std::function<void(const CommandLineOptions&)> check;
};

TEST(CommandLine, ValidArgumentLists) {
    const std::vector<ValidCase> cases = {
        {{},
         [](const CommandLineOptions& o) {
             EXPECT_FALSE(o.launch.headless);
             EXPECT_FALSE(o.launch.autoplay);
             EXPECT_EQ(o.launch.levels, 0);
             // The seed has its own flag because 0 is a valid seed: the case with --seed=0 below
             // must report it as given, and here it must not be.
             EXPECT_FALSE(o.seedGiven);
             EXPECT_TRUE(o.reportFile.empty());
             EXPECT_FALSE(o.verbose);
             EXPECT_FALSE(o.resetProgress);
             EXPECT_FALSE(o.launch.mute);
         }},
        // A headless run with something to do.
        {{"--headless", "--levels", "2"}, [](const CommandLineOptions& o) { EXPECT_EQ(o.launch.levels, 2); }},
        {{"--headless", "--gallery"}, [](const CommandLineOptions& o) { EXPECT_TRUE(o.launch.gallery); }},
        {{"--headless", "--autoplay", "--levels", "3", "--level", "level07", "--gallery", "--data-dir", "d",
          "--settings", "s.json", "--seed", "42", "--screenshots", "shots", "--report", "r.json", "--log", "l.txt", "--verbose", "--reset-progress",
          "--mute"},
         [](const CommandLineOptions& o) {
             EXPECT_TRUE(o.verbose);
             EXPECT_TRUE(o.resetProgress);
             EXPECT_TRUE(o.launch.mute);
             EXPECT_TRUE(o.launch.headless);
             EXPECT_TRUE(o.launch.autoplay);
             EXPECT_TRUE(o.launch.gallery);
             EXPECT_EQ(o.launch.levels, 3);
             EXPECT_EQ(o.launch.startLevel, "level07");
             EXPECT_EQ(o.dataDir, "d");
             EXPECT_EQ(o.settingsFile, "s.json");
             EXPECT_EQ(o.launch.seed, 42u);
             EXPECT_TRUE(o.seedGiven);
             EXPECT_EQ(o.launch.screenshotsDir, "shots");
             EXPECT_EQ(o.reportFile, "r.json");
             EXPECT_EQ(o.logFile, "l.txt");
         }},
        {{"--levels=12", "--seed=0", "--report=out dir/r.json", "--level=Scratch_Level-2", "--log=a=b.txt"},
         [](const CommandLineOptions& o) {
             EXPECT_EQ(o.launch.levels, 12);
             EXPECT_EQ(o.launch.seed, 0u);
             EXPECT_TRUE(o.seedGiven);
             EXPECT_EQ(o.reportFile, "out dir/r.json");
             EXPECT_EQ(o.launch.startLevel, "Scratch_Level-2");
             EXPECT_EQ(o.logFile, "a=b.txt");  // only the first '=' separates
         }},
        {{"--seed", "4294967295", "--levels", "2147483647"},
         [](const CommandLineOptions& o) {
             // The largest values accepted: 4294967295 is the top of a 32-bit unsigned number and
             // 2147483647 that of a signed one. One more on the seed, 4294967296, is refused in
             // the table of bad arguments.
             EXPECT_EQ(o.launch.seed, 4294967295u);
             EXPECT_EQ(o.launch.levels, 2147483647);
         }},
        {{"--levels", "1", "--levels=5"}, [](const CommandLineOptions& o) { EXPECT_EQ(o.launch.levels, 5); }},
        // A value may look like anything but an option.
        {{"--data-dir", "-odd-name"}, [](const CommandLineOptions& o) { EXPECT_EQ(o.dataDir, "-odd-name"); }},
        {{"--level-file", "my level.json", "--watch"}, [](const CommandLineOptions& o) {
             EXPECT_EQ(o.launch.levelFile, "my level.json");
             EXPECT_TRUE(o.launch.watch);
         }},
    };
    for (const ValidCase& c : cases) {
        // The joined arguments name the case in a failure message, since the table entries have no
        // names of their own.
        std::ostringstream name;
        for (const auto& a : c.args) name << a << ' ';
        SCOPED_TRACE(name.str());
        ParsedCommandLine parsed = parseCommandLine(c.args);
        // A fatal check, as the options of a refused command line mean nothing to the case's
        // expectations. It ends the whole test, so later cases do not run after a failure here.
        ASSERT_EQ(parsed.outcome, ParsedCommandLine::Outcome::Run) << parsed.error;
        c.check(parsed.options);
    }
}

// The middle list shows the order of the checks: --headless by itself is refused for having
// nothing to play, yet with --help beside it the outcome is ShowHelp and not that refusal.
TEST(CommandLine, HelpWinsOverOtherOptions) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"--headless", "--help"}, {"-h"}})
        EXPECT_EQ(parseCommandLine(args).outcome, ParsedCommandLine::Outcome::ShowHelp);
}

// An argument list that must be refused, and a part of the message that tells which rule refused
// it. The wording common to all refusals is checked in the loop instead.
struct InvalidCase {
    std::vector<std::string> args;
    std::string mentions;
};

TEST(CommandLine, BadArgumentsGiveOneLineMessages) {
    const std::vector<InvalidCase> cases = {
        {{"--no-such-option"}, "unknown option '--no-such-option'"},
        {{"--no-such=1"}, "unknown option '--no-such'"},
        {{"--levels", "x"}, "--levels needs a whole number"},
        {{"--levels", "-1"}, "not '-1'"},
        {{"--levels", "0"}, "at least 1"},
        {{"--levels", "1.5"}, "not '1.5'"},
        {{"--levels", "+3"}, "not '+3'"},
        {{"--levels", "99999999999"}, "--levels needs a whole number"},
        {{"--levels"}, "--levels needs a value"},
        {{"--levels", "--headless"}, "--levels needs a value"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seed=-1"}, "--seed needs a whole number"},
        {{"--seed="}, "--seed needs a value"},
        {{"--report"}, "--report needs a value"},
        {{"--report", ""}, "--report needs a value"},
        {{"--settings", "--autoplay"}, "--settings needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--level", "../../etc/passwd"}, "--level needs a level template name"},
        {{"--level", "level 01"}, "--level needs a level template name"},
        {{"--level=a/b"}, "--level needs a level template name"},
        {{"play"}, "unexpected argument 'play'"},
        {{"--"}, "unexpected argument '--'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"--levels", "2\n3"}, "not '2?3'"},
        // Nobody would play: say so now, not after an hour of game time.
        {{"--headless"}, "--headless needs --autoplay or --levels N"},
        {{"--watch"}, "--watch needs --level-file PATH"},
        {{"--level-file"}, "--level-file needs a value"},
        {{"--headless", "--level", "level07", "--seed", "3"}, "--headless needs --autoplay or --levels N"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.mentions);
        ParsedCommandLine parsed = parseCommandLine(c.args);
        ASSERT_EQ(parsed.outcome, ParsedCommandLine::Outcome::Invalid);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(parsed.error.rfind("wobble: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
        EXPECT_NE(parsed.error.find("--help"), std::string::npos) << parsed.error;
        // This matters for arguments that hold a line break themselves: the value 2, newline, 3
        // must be quoted as '2?3', or the message would spill onto a second line.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(CommandLine, HelpTextHasOneLinePerOption) {
    std::istringstream help(wobble::helpText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(help, line);) lines.push_back(line);
    // The indent before the name and the space after it make the match exact. Without the trailing
    // space, --level would also count the lines of --levels and --level-file and come to more than
    // one.
    for (const std::string& option : kAllOptions) {
        int count = 0;
        for (const std::string& line : lines)
            if (line.rfind("  " + option + " ", 0) == 0) ++count;
        EXPECT_EQ(count, 1) << option;
    }
}

// These tests start the built program as a separate process, so they see its exit status and both
// output streams. GoogleTest builds a new fixture for each test, which gives each its own
// temporary folder.
class WobbleProgram : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

// Only the presence of each name is checked here, in what the process prints; the exact count per
// option is left to the test on the help text.
TEST_F(WobbleProgram, HelpListsEveryOptionAndSucceeds) {
    apptest::ProcessResult run = apptest::runWobble({"--help"}, dir.path());
    EXPECT_EQ(run.status, 0);
    for (const std::string& option : kAllOptions) EXPECT_NE(run.out.find("  " + option), std::string::npos) << option;
}

TEST_F(WobbleProgram, BadCommandLinesExitWithStatusTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--no-such-option"}, {"--levels", "-1"}, {"--seed"}}) {
        SCOPED_TRACE(args.front());
        apptest::ProcessResult run = apptest::runWobble(args, dir.path());
        EXPECT_EQ(run.status, 2);
        // This also rules out empty output, which the newline check below would let through: with
        // nothing written, both the failed search and size minus one give the largest size value.
        EXPECT_EQ(run.err.rfind("wobble: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        // The first newline must be the last character, so the message is one finished line with
        // nothing after it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(WobbleProgram, UnusableFoldersAndLogFileExitWithStatusTwo) {
    // An ordinary file where a folder is needed makes creation fail whatever the user's rights,
    // which a folder without write permission would not do for root.
    std::string plainFile = dir.file("plain");
    apptest::writeText(plainFile, "x");
    // The folder messages are matched up to the colon and space before the reason, so the wording
    // of the reason is left open. The last case names a folder as the log file, which cannot be
    // opened for writing.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--headless", "--gallery", "--data-dir", plainFile + "/data"},
         "wobble: --data-dir: cannot create folder " + plainFile + "/data: "},
        {{"--headless", "--gallery", "--screenshots", plainFile}, "wobble: --screenshots: cannot create folder " + plainFile + ": "},
        {{"--headless", "--gallery", "--log", dir.path()}, "wobble: cannot open the log file " + dir.path()},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        apptest::ProcessResult run = apptest::runWobble(args, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        // The search resumes one character past the first "cannot" and must find no second, so the
        // same failure is not reported again by another layer.
        EXPECT_EQ(run.err.find("cannot", run.err.find("cannot") + 1), std::string::npos) << "said once: " << run.err;
    }
}

// `wobble` answers the command line by itself and starts the game program beside it: a
// copy standing alone still helps and refuses, and says plainly that it cannot play.
TEST_F(WobbleProgram, CommandLineIsAnsweredWithoutTheGameProgram) {
    const std::string alone = dir.file("alone/wobble");
    // copy_file does not create missing parent folders, so the folder has to exist first.
    std::filesystem::create_directories(dir.file("alone"));
    std::filesystem::copy_file(WOBBLE_BINARY, alone);

    apptest::ProcessResult help = apptest::runProgram(alone, {"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    // The test calls the same help function directly, so the process must print that text exactly,
    // with nothing added around it.
    EXPECT_EQ(help.out, wobble::helpText());
    apptest::ProcessResult bad = apptest::runProgram(alone, {"--levels", "-1"}, dir.path());
    EXPECT_EQ(bad.status, 2);
    // The parser's message carries no newline of its own; the program adds one when printing,
    // hence the one appended here.
    EXPECT_EQ(bad.err, parseCommandLine({"--levels", "-1"}).error + "\n");
    apptest::ProcessResult play = apptest::runProgram(alone, {"--headless", "--gallery"}, dir.path());
    // The arguments are valid this time, so the status is 1 for a failed start and not the 2 of a
    // refused command line.
    EXPECT_EQ(play.status, 1);
    // The expected path is made canonical because the temporary folder may be reached through a
    // symbolic link, while the message names the resolved location.
    const std::string game = std::filesystem::canonical(dir.file("alone")).string() + "/wobble-game";
    EXPECT_NE(play.err.find("wobble: cannot start " + game), std::string::npos) << play.err;
}

}  // namespace
