#include "platform/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace platform {
namespace {

// The locks this process holds, by folder: flock() conflicts between two descriptors
// of one process too, so every holder here shares one.
std::mutex& heldMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::weak_ptr<FolderLock>>& heldLocks() {
    static std::map<std::string, std::weak_ptr<FolderLock>> locks;
    return locks;
}

std::string keyOf(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
    return ec ? folder : canonical.string();
}

// An open lock file of `folder`, or -1 with errno set.
int openLockFile(const std::string& key) {
    const std::string path = key + "/" + FolderLock::kFileName;
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
}

}  // namespace

std::shared_ptr<FolderLock> FolderLock::acquire(const std::string& folder, State& state, std::string& why) {
    const std::string key = keyOf(folder);
    std::lock_guard<std::mutex> guard(heldMutex());
    if (std::shared_ptr<FolderLock> held = heldLocks()[key].lock()) {
        state = State::Held;
        return held;
    }
    int fd = openLockFile(key);
    if (fd < 0) {
        state = State::Unavailable;
        why = std::strerror(errno);
        return nullptr;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        state = err == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
        why = std::strerror(err);
        return nullptr;
    }
    std::shared_ptr<FolderLock> lock(new FolderLock(key, fd));
    heldLocks()[key] = lock;
    state = State::Held;
    return lock;
}

bool FolderLock::heldElsewhere(const std::string& folder) {
    State state = State::Unavailable;
    std::string why;
    // Taken and let go again at once when nobody holds it.
    std::shared_ptr<FolderLock> lock = acquire(folder, state, why);
    return state == State::HeldElsewhere;
}

FolderLock::~FolderLock() {
    std::lock_guard<std::mutex> guard(heldMutex());
    auto it = heldLocks().find(key_);
    if (it != heldLocks().end() && it->second.expired()) heldLocks().erase(it);
    // Closing the last descriptor lets the lock go; the file stays for the next holder
    // (removing it would let two processes lock two different files of one name).
    ::close(fd_);
}

}  // namespace platform
