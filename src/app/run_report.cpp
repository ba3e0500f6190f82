#include "app/run_report.h"

#include "platform/core/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "shell/stored_progress.h"

namespace wobble {

platform::Result<void> finishRunReport(platform::RunReport& report, const platform::Engine* engine, int exitStatus,
                                       const std::string& path) {
    if (engine) {
        report.recordFrames(*engine);
        // The store's values at exit are what the next run starts from.
        if (const auto* store = engine->service<platform::KeyValueStore>())
            StoredProgress::report(*store, report, true);
    }
    report.set("exitStatus", exitStatus);
    // Replaced atomically: a run killed while writing leaves the last whole report.
    const std::string body = report.text();
    return platform::writeFileAtomic(path, body.data(), body.size());
}

}  // namespace wobble
