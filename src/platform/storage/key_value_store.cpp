/*
 * Keeps integers in a map in memory and mirrors them to one JSON file. Construction tries for the
 * folder's lock, sweeps leftover temp files and reads the file; what it finds settles access_,
 * which starts as Owner and is never set back once it has changed, so save() then returns early. A
 * change goes into the map first and then either saves at once or leaves a mark for the outermost
 * Batch. unsaved_ carries a failed write over to the next change, and onDisk_ lets save() skip a
 * write that would alter nothing.
 */
#include "platform/storage/key_value_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/json/json_parse.h"
#include "platform/storage/files.h"
#include "platform/storage/folder_lock.h"

namespace platform {

KeyValueStore::KeyValueStore(std::string filePath) : filePath_(std::move(filePath)) { load(); }

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void KeyValueStore::setInt(const std::string& key, int value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // An equal value normally costs no write, but after a failed one it goes on: setting 5
        // over 5 then tries the save again.
        if (it->second == value && !unsaved_) return;
        it->second = value;
    }
    changed();
}

void KeyValueStore::deleteKey(const std::string& key) {
    // Deleting an absent key is likewise a no-op unless an earlier write is still owed.
    if (values_.erase(key) == 0 && !unsaved_) return;
    changed();
}

void KeyValueStore::changed() {
    // Two nested batches with ten changes end in one save(), made by the destructor that brings
    // batchDepth_ back to 0.
    if (batchDepth_ > 0) batchChanged_ = true;
    else save();
}

// The folder's lock decides whether this store may write: a second game on the same
// folder would overwrite the first one's changes with its own.
bool KeyValueStore::lockFolder() {
    if (folderLock_) return true;
    FolderLock::State state = FolderLock::State::Unavailable;
    std::string why;
    folderLock_ = FolderLock::acquire(directoryOf(filePath_), state, why);
    if (state == FolderLock::State::HeldElsewhere && access_ != Access::Guest) {
        access_ = Access::Guest;
        log::warning("another game is using the data folder " + directoryOf(filePath_) +
                     "; this one plays on without saving progress");
    }
    // Unavailable does not refuse the write: folderLock_ stays null, so the next call tries for
    // the lock again, and save() lets the write itself report what is wrong.
    return state != FolderLock::State::HeldElsewhere;
}

void KeyValueStore::keepUnread(const std::string& reason) {
    access_ = Access::KeptUnread;
    log::warning("key-value store " + filePath_ + " " + reason + "; it is kept as it is and this run's progress is not saved");
}

void KeyValueStore::load() {
    values_.clear();
    // A folder that does not exist yet has no place for a lock file; save() takes the lock once it
    // has created the folder.
    if (fileExists(directoryOf(filePath_))) lockFolder();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string fileName = filePath_.substr(filePath_.find_last_of('/') + 1);
    if (access_ == Access::Owner)
        removeLeftoverTempFiles(directoryOf(filePath_), [&](std::string_view target) { return target == fileName; });
    if (!fileExists(filePath_)) return;
    std::vector<std::uint8_t> bytes;
    switch (readFileCapped(filePath_, kMaxFileBytes, bytes)) {
        case ReadResult::Ok: break;
        case ReadResult::TooLarge:
            return setAside("it is larger than the " + std::to_string(kMaxFileBytes) + " bytes a store may hold");
        case ReadResult::Missing: return;  // gone since it was seen
        // Not read, so not known to be damaged: what it holds may be the player's progress.
        case ReadResult::Unreadable: return keepUnread(std::string("cannot be read (") + std::strerror(errno) + ")");
        case ReadResult::NotAFile: return keepUnread("is not a regular file");
    }

    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Result<nlohmann::json> parsed = parseJson(text, {.maxBytes = kMaxFileBytes});
    if (!parsed) return setAside(parsed.error().message);
    nlohmann::json& doc = *parsed;
    if (!doc.is_object()) return setAside("it is not a JSON object");
    // Filled on the side, so one bad value leaves values_ empty rather than half loaded.
    std::map<std::string, int> loaded;
    for (auto& [key, value] : doc.items()) {
        bool isInt = value.is_number_integer();
        // The parser stores non-negative integers as unsigned, and those must be compared as such:
        // 18446744073709551615 read as a signed 64-bit number would be -1 and pass the range
        // check.
        if (isInt && value.is_number_unsigned()) {
            isInt = value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
        } else if (isInt) {
            auto v = value.get<std::int64_t>();
            isInt = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        }
        if (!isInt) return setAside("the value of \"" + escapedExcerpt(key) + "\" is not a 32-bit integer");
        loaded.emplace(key, value.get<int>());
    }
    values_ = std::move(loaded);
    // Kept as read, not as save() would format it, so a file with extra spaces is rewritten by the
    // next save. After a missing or damaged file onDisk_ stays unset and the first save writes.
    onDisk_.emplace(text);
}

// A damaged file is kept next to the store, never overwritten by the next write.
void KeyValueStore::setAside(const std::string& reason) {
    std::string aside = filePath_ + ".corrupt";
    // rename() would replace an existing file, so a free name is sought first: ".corrupt", then
    // ".corrupt-1", ".corrupt-2".
    for (int n = 1; fileExists(aside); ++n) aside = filePath_ + ".corrupt-" + std::to_string(n);
    if (std::rename(filePath_.c_str(), aside.c_str()) == 0) {
        log::warning("key-value store " + filePath_ + " is damaged (" + reason +
                     "); moved it to " + aside + " and starting empty");
    } else {
        log::warning("key-value store " + filePath_ + " is damaged (" + reason +
                     ") and could not be moved to " + aside + "; starting empty");
    }
}

void KeyValueStore::save() {
    batchChanged_ = false;
    if (access_ != Access::Owner) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    // Keys come out sorted, so equal values give equal text for the comparison below. The replace
    // handler keeps a key that is not valid UTF-8 from making dump() throw.
    std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (onDisk_ && text == *onDisk_) {
        // Reached too when a failed change has been undone: 5 on disk, 6 not written, then 5 again
        // leaves nothing owed.
        unsaved_ = false;
        return;
    }
    Result<void> saved = createDirectories(directoryOf(filePath_));
    // Must follow the folder's creation, since the lock file lives in it. If another game got
    // there first, this store becomes a Guest here and the change stays in memory.
    if (saved && !lockFolder()) return;
    if (saved) saved = writeFileAtomic(filePath_, text.data(), text.size());
    unsaved_ = !saved;
    if (saved) {
        onDisk_ = std::move(text);
        failureLogged_ = false;
    } else if (!failureLogged_) {
        // A read-only folder fails every write: once says it all.
        failureLogged_ = true;
        log::warning("key-value store " + filePath_ + " not saved: " + saved.error().message +
                     "; the progress of this run is not kept");
    }
}

}  // namespace platform
