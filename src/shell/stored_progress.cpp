/*
 * Reads and writes the level counter and the first-run value through a store it does not own. The
 * has-methods tell a stored 0 from a missing key, which the plain getters cannot. The report
 * section starts both fields at zero, and report() later overwrites them.
 */
#include "shell/stored_progress.h"

#include "platform/core/run_report.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"

namespace wobble {

// A report made before any progress was read says so with zeros.
void registerStoredProgressReportSection() {
    platform::RunReport::registerSection("storedProgress", [](platform::RunReport& report) {
        report.set("storedLevel", 0);
        report.set("storedFirstTime", 0);
    });
}

StoredProgress::StoredProgress(platform::Engine& engine) : store_(&platform::prefs(engine)) {}

bool StoredProgress::hasLevel() const { return store_->hasKey(kLevelKey); }
int StoredProgress::level() const { return store_->getInt(kLevelKey); }
void StoredProgress::setLevel(int value) { store_->setInt(kLevelKey, value); }

bool StoredProgress::hasFirstTime() const { return store_->hasKey(kFirstTimeKey); }
int StoredProgress::firstTime() const { return store_->getInt(kFirstTimeKey); }
void StoredProgress::setFirstTime(int value) { store_->setInt(kFirstTimeKey, value); }

void StoredProgress::report(const platform::KeyValueStore& store, platform::RunReport& report, bool onlyStored) {
    // With onlyStored and just a level of 12 in the store, storedLevel becomes 12 and
    // storedFirstTime keeps what the report already had.
    if (!onlyStored || store.hasKey(kLevelKey)) report.set("storedLevel", store.getInt(kLevelKey));
    if (!onlyStored || store.hasKey(kFirstTimeKey)) report.set("storedFirstTime", store.getInt(kFirstTimeKey));
}

}  // namespace wobble
