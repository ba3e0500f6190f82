// Log entries carry text from servers, packs and files: one bounded, harmless line each.
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

using platform::LogLevel;
using platform::log::formatLine;
using platform::log::kMaxMessageBytes;

namespace {

// Newline, carriage return and tab each become one space, so "\r\t" gives two. Other control bytes
// become \x and two hex digits. The two-byte character c2 9b is a control too and is escaped byte
// by byte, while the letter c3 a9 passes unchanged. The nul case gives its length, 8, because a
// plain literal would end at the nul.
TEST(LogLine, ControlBytesAreEscapedAndLinesStayWhole) {
    struct Case {
        std::string message;
        std::string line;
    } cases[] = {
        {"plain text", "info: plain text"},
        {"two\nlines\r\tand a tab", "info: two lines  and a tab"},
        {"\x1b[2J\x1b]0;owned\x07", "info: \\x1b[2J\\x1b]0;owned\\x07"},
        {std::string("nul\0byte", 8), "info: nul\\x00byte"},
        {"del\x7f", "info: del\\x7f"},
        {"c1 \xc2\x9b" "31m", "info: c1 \\xc2\\x9b31m"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "info: caf\xc3\xa9 \xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatLine(LogLevel::Info, c.message), c.line);
}

TEST(LogLine, LongMessagesAreCutWithANote) {
    const std::string tenMegabytes(10u << 20, 'x');
    const std::string line = formatLine(LogLevel::Warning, tenMegabytes);
    EXPECT_EQ(line, "warning: " + std::string(kMaxMessageBytes, 'x') + " [" +
                        std::to_string(tenMegabytes.size() - kMaxMessageBytes) + " more bytes cut]");

    // Never inside a character: the cut falls before the 2-byte letter that straddles it.
    const std::string accents = std::string(kMaxMessageBytes - 1, 'a') + "\xc3\xa9" + "tail";
    // The letter takes the bytes at kMaxMessageBytes - 1 and kMaxMessageBytes. The expected line
    // holds both, so only the 4 bytes of "tail" are counted as cut.
    const std::string cut = formatLine(LogLevel::Info, accents);
    EXPECT_EQ(cut, "info: " + std::string(kMaxMessageBytes - 1, 'a') + "\xc3\xa9 [4 more bytes cut]");

    // A message of exactly the limit gets no note.
    EXPECT_EQ(formatLine(LogLevel::Info, std::string(kMaxMessageBytes, 'y')),
              "info: " + std::string(kMaxMessageBytes, 'y'));
}

TEST(LogLine, EverySinkGetsTheSameSafeLine) {
    testsupport::TempDir dir;
    ASSERT_TRUE(platform::log::openFile(dir.file("run.log")));
    platform::log::Capture capture;
    platform::log::setQuiet(true);
    // The capture and the file must both receive the line even while the log is quiet.
    platform::log::error("777L \x1b[31m" + std::string(20000, 'z'));
    platform::log::setQuiet(false);
    // Closed before the file is read back below.
    platform::log::closeFile();
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string expected = formatLine(LogLevel::Error, "777L \x1b[31m" + std::string(20000, 'z'));
    EXPECT_EQ(capture.lines()[0], expected);
    std::ifstream in(dir.file("run.log"));
    std::string fileLine;
    std::getline(in, fileLine);
    EXPECT_EQ(fileLine, expected);
    EXPECT_EQ(expected.find('\x1b'), std::string::npos);
}

}  // namespace
