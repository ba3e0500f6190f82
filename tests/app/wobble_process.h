#pragma once
// Runs the built `wobble` program (path from WOBBLE_BINARY) with arguments and extra
// environment, and collects its exit status, stdout and stderr.
#include <string>
#include <utility>
#include <vector>

#include "support/text_file.h"

namespace apptest {

struct ProcessResult {
    int status = -1;  // exit status; 128 + signal when killed by one
    std::string out;
    std::string err;
};

// `environment` entries replace variables of the same name; WOBBLE_APP_SECRET is removed
// unless given. Runs inside `workDir`.
ProcessResult runWobble(const std::vector<std::string>& arguments, const std::string& workDir,
                        const std::vector<std::pair<std::string, std::string>>& environment = {});
// The same for another program file (a copy of `wobble` somewhere else).
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workDir,
                         const std::vector<std::pair<std::string, std::string>>& environment = {});

using testsupport::readText;
using testsupport::writeText;

}  // namespace apptest
