#pragma once
// Whole small text files, read and written in one call.
#include <string>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
std::string readText(const std::string& path);
// Replaces the file; throws when it cannot be written.
void writeText(const std::string& path, const std::string& text);

}  // namespace testsupport
