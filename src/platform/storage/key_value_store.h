#pragma once
// A small durable store of integers by key (the level counter, first-run flags).
// Persisted as one JSON object file; every change replaces the file atomically, so a
// crash mid-write never loses the previous value.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class FolderLock;

class KeyValueStore {
public:
    // A store of a few counters is a few hundred bytes.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Loads `filePath`. A missing file gives an empty store. A file that is not a JSON
    // object of integers is logged as a warning and renamed to "<file>.corrupt" (or
    // "<file>.corrupt-N" when that exists), and the store starts empty; so is a file larger
    // than kMaxFileBytes, refused before it is read. A file that cannot be read (no
    // permission, a folder or FIFO in its place) is logged and left alone, and this store
    // never writes. The store takes its folder's lock (folder_lock.h): while another
    // process holds it, the store says so and never writes either. Temp files left by
    // writes that were cut short are removed first, when the lock is this process's.
    explicit KeyValueStore(std::string filePath);

    bool hasKey(const std::string& key) const;
    int getInt(const std::string& key, int fallback = 0) const;
    // Both write the whole file before returning (unless a Batch is open). A failed write
    // is logged as a warning (once, until a write works again); the value is still kept
    // for this run and the next change writes again.
    void setInt(const std::string& key, int value);
    void deleteKey(const std::string& key);

    std::string filePath() const { return filePath_; }
    // False when changes stay in memory: another game holds the folder, or the file there
    // could not be read.
    bool saves() const { return access_ == Access::Owner; }

    // Changes made while a batch is open are written together when the outermost batch
    // closes (before its destructor returns) instead of one write each: for changes that
    // belong to one moment. Nothing is written if they leave the file's bytes as they were.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store) : store_(store) { ++store_.batchDepth_; }
        ~Batch() {
            if (--store_.batchDepth_ == 0 && store_.batchChanged_) store_.save();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

private:
    enum class Access { Owner, Guest, KeptUnread };
    bool lockFolder();
    void keepUnread(const std::string& reason);
    void load();
    void setAside(const std::string& reason);
    void changed();
    void save();

    std::string filePath_;
    Access access_ = Access::Owner;
    std::shared_ptr<FolderLock> folderLock_;
    std::map<std::string, int> values_;
    bool unsaved_ = false;  // the last write failed: the file lags behind values_
    bool failureLogged_ = false;  // since the last write that worked
    // The file's bytes as last read or written, so a write that would not change them is skipped.
    std::optional<std::string> onDisk_;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
};

}  // namespace platform
