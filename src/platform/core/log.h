#pragma once
// The engine log: one entry a line, "info: ", "warning: " or "error: " before the
// message, written to stderr and to an optional log file. Tests can capture it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

namespace log {

// Info lines are the step-by-step detail: always in the log file and in captures, on the
// console only when verbose. Warnings, errors and notices always reach the console.
void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);
// An info line the console shows even when not verbose (a level started or completed).
void notice(std::string_view message);
void write(LogLevel level, std::string_view message);

// Messages carry text from servers, packs and files: each entry keeps at most this many
// bytes of its message, with a note of how much was cut.
inline constexpr std::size_t kMaxMessageBytes = 4096;
// The entry as every sink receives it: the level's prefix, the message with line breaks
// and tabs as spaces and other control bytes escaped ("\x1b"), cut at kMaxMessageBytes.
std::string formatLine(LogLevel level, std::string_view message);

// Opens (appends to) a log file in addition to stderr. Returns false if it cannot be opened.
bool openFile(const std::string& path);
void closeFile();
// Silences stderr (the file and captures still receive entries).
void setQuiet(bool quiet);
// Lets every info line reach stderr too (off by default).
void setVerbose(bool verbose);

// Every entry goes through here; `toConsole` says whether stderr gets it too.
void emit(LogLevel level, std::string_view message, bool toConsole);

// Collects every entry ("info: text") while alive; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    // True if some line contains `part` anywhere.
    bool containsPart(std::string_view part) const;
    void clear() { lines_.clear(); }

private:
    friend void emit(LogLevel, std::string_view, bool);
    std::vector<std::string> lines_;
};

}  // namespace log
}  // namespace platform
