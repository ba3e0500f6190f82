#pragma once
// Writing the run report (--report FILE) when the run ends, however it ends.
#include <string>

#include "platform/base/result.h"
#include "platform/core/run_report.h"

namespace platform {
class Engine;
}

namespace wobble {

// Completes the report with the frame count and game time (when an engine ran), the
// stored "Level" and "FirstTime" (when the store is open) and the exit status, then
// writes it atomically; fails when it cannot be written.
platform::Result<void> finishRunReport(platform::RunReport& report, const platform::Engine* engine, int exitStatus,
                                       const std::string& path);

}  // namespace wobble
