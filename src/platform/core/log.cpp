/*
 * Log calls end in emit, which formats the message once and hands the same line to stderr, the log
 * file and the live captures. The level and the verbose flag decide whether an entry is meant for
 * the console, and the quiet flag can still hold it back there. File, flags and capture list sit
 * in one shared state that the setters and captures change.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace platform::log {
namespace {

struct LogState {
    std::ofstream file;
    bool quiet = false;
    bool verbose = false;
    std::vector<Capture*> captures;
};

// Built on first use, so logging also works from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info: ";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "info: ";
}

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

void appendEscaped(std::string& line, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    line += "\\x";
    line.push_back(kHex[c >> 4]);
    line.push_back(kHex[c & 15]);
}

}  // namespace

std::string formatLine(LogLevel level, std::string_view message) {
    std::string line = prefix(level);
    // The limit counts output bytes after the prefix, so an escaped byte uses four of them, while
    // the cut note counts input bytes. A message of 5000 plain letters keeps 4096 and ends with "
    // [904 more bytes cut]".
    const std::size_t limit = line.size() + kMaxMessageBytes;
    std::size_t i = 0;
    for (; i < message.size(); ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        // Cut only between characters, never inside one.
        if (line.size() >= limit && !isContinuationByte(c)) break;
        // One entry a line: embedded line breaks would split an entry.
        if (c == '\n' || c == '\r' || c == '\t') line.push_back(' ');
        // Text from servers and packs must not drive the terminal (escape sequences).
        else if (c < 0x20 || c == 0x7f) appendEscaped(line, c);
        // The same control codes as UTF-8 (U+0080 to U+009F).
        else if (c == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0 &&
                 isContinuationByte(static_cast<unsigned char>(message[i + 1]))) {
            // Both bytes are escaped together and the index moves past the second, so U+009B (C2
            // 9B) becomes "\xc2\x9b" and no lone half is left in the line.
            appendEscaped(line, c);
            appendEscaped(line, static_cast<unsigned char>(message[++i]));
        } else line.push_back(char(c));
    }
    if (i < message.size()) line += " [" + std::to_string(message.size() - i) + " more bytes cut]";
    return line;
}

void emit(LogLevel level, std::string_view message, bool toConsole) {
    auto& s = state();
    const std::string line = formatLine(level, message);
    if (toConsole && !s.quiet) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open()) {
        s.file << line << '\n';
        // Flushed after each entry so the last lines are already handed to the system if the
        // process dies.
        s.file.flush();
    }
    // Captures do not depend on the console flags, so a quiet run still collects each entry.
    for (Capture* c : s.captures) c->lines_.push_back(line);
}

void write(LogLevel level, std::string_view message) {
    emit(level, message, level != LogLevel::Info || state().verbose);
}

void info(std::string_view message) { write(LogLevel::Info, message); }
void notice(std::string_view message) { emit(LogLevel::Info, message, true); }
void warning(std::string_view message) { write(LogLevel::Warning, message); }
void error(std::string_view message) { write(LogLevel::Error, message); }

bool openFile(const std::string& path) {
    auto& s = state();
    // The old file is closed first, so a failed open leaves no log file at all. Closing a stream
    // that has no file sets its fail bit, which clear() drops again.
    s.file.close();
    s.file.clear();
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void closeFile() { state().file.close(); }
void setQuiet(bool quiet) { state().quiet = quiet; }
void setVerbose(bool verbose) { state().verbose = verbose; }

Capture::Capture() { state().captures.push_back(this); }
Capture::~Capture() {
    auto& c = state().captures;
    // Removed by address rather than popped from the end, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
// Matches a whole line including its prefix: "info: ready" is found, "ready" alone is not.
bool Capture::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}
bool Capture::containsPart(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace platform::log
