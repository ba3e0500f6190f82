#pragma once
// The progress kept between runs in the key-value store: the level counter "Level" and
// the first-run flag "FirstTime". Nothing else names those keys; the stored file stays
// as it always was.
#include "platform/storage/key_value_store.h"

namespace platform {
class Engine;
class RunReport;
}  // namespace platform

namespace wobble {

class StoredProgress {
public:
    static constexpr const char* kLevelKey = "Level";
    static constexpr const char* kFirstTimeKey = "FirstTime";

    // The engine's store (the data folder's).
    explicit StoredProgress(platform::Engine& engine);
    explicit StoredProgress(platform::KeyValueStore& store) : store_(&store) {}

    bool hasLevel() const;
    // 0 when nothing is stored.
    int level() const;
    void setLevel(int value);

    // Changes made while the returned batch lives reach the disk in one write.
    platform::KeyValueStore::Batch together() const { return platform::KeyValueStore::Batch(*store_); }

    bool hasFirstTime() const;
    int firstTime() const;
    void setFirstTime(int value);

    // Puts "storedLevel" and "storedFirstTime" into the report: each only when the store
    // holds it (`onlyStored`), or as read, 0 for a missing one.
    static void report(const platform::KeyValueStore& store, platform::RunReport& report, bool onlyStored);

private:
    platform::KeyValueStore* store_;
};

// The report's stored-progress fields, zero until progress is read.
void registerStoredProgressReportSection();

}  // namespace wobble
