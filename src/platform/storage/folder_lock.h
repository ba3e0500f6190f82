#pragma once
// One running game per data folder: an advisory lock on "<folder>/wobble.lock", held as
// long as any part of this process uses it and let go by the system when the process
// ends, however it ends. A second game on the same folder plays without saving, and
// files a running game is writing are never taken for leftovers of a crashed one.
#include <memory>
#include <string>

namespace platform {

class FolderLock {
public:
    enum class State {
        Held,           // this process holds it
        HeldElsewhere,  // another process does
        Unavailable,    // no lock can be taken (no folder, a read-only disk): nobody can write there anyway
    };

    // The lock on `folder`, shared by every holder in this process. `state` says whether
    // it is held; `why` the system's reason when it is Unavailable.
    static std::shared_ptr<FolderLock> acquire(const std::string& folder, State& state, std::string& why);
    // Whether anyone but this process may be writing in `folder` right now: false when
    // this process holds its lock or nobody does.
    static bool heldElsewhere(const std::string& folder);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    static constexpr const char* kFileName = "wobble.lock";

private:
    FolderLock(std::string key, int fd) : key_(std::move(key)), fd_(fd) {}
    std::string key_;
    int fd_;
};

}  // namespace platform
