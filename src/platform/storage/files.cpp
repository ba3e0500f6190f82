/*
 * Reads and writes whole files and tidies up after writes that were cut short. writeFileAtomic
 * fills a temp file beside the target and renames it over, so a reader finds the old content or
 * the new, not a mixture. removeLeftoverTempFiles knows those temp files by their name, so the
 * suffix must stay the same in both. Reading goes through readFileCapped, which readFile calls
 * without a cap.
 */
#include "platform/storage/files.h"

#include "platform/core/log.h"
#include "platform/storage/folder_lock.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// write may take only part of the data: if 4096 of 10000 bytes go, the next round starts at byte
// 4096 with 5904 left. EINTR means a signal came before anything was written, so the same piece is
// tried again.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a finished rename survive a power cut: the new directory entry must reach the disk.
bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some filesystems cannot sync folders
    ::close(fd);
    return ok;
}

std::string stripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string defaultDataFolder() {
    if (char* pref = SDL_GetPrefPath("Kavro", "Wobble")) {
        std::string path = stripTrailingSlashes(pref);
        SDL_free(pref);
        return path;
    }
    // Reached when SDL has no path to give. A relative XDG_DATA_HOME is ignored, as the XDG rules
    // ask; without HOME either, the folder lies under the current one.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg == '/' ? std::string(xdg)
                       : home && *home    ? std::string(home) + "/.local/share"
                                          : std::string(1, '.');
    std::string folder = stripTrailingSlashes(base);
    folder.append("/Kavro/Wobble");
    return folder;
}

// True for a folder too, and false for a link whose target is gone, as stat follows links.
bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Success means that a folder stands at the path afterwards, so one that was already there counts.
Result<void> createDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path)) return {};
    return Error{ErrorKind::Io, "cannot create folder " + path + ": " +
                                    (ec ? ec.message() : std::string("a file is in the way"))};
}

Result<void> writeFileAtomic(const std::string& path, const void* data, std::size_t size) {
    const std::string dir = directoryOf(path);
    // Placed in the target's own folder so that the rename stays within one filesystem; that
    // folder must exist already.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Error{ErrorKind::Io, errnoText("cannot create a temp file for", path)};
    auto fail = [&](const char* what) {
        // Built first, since close and unlink may change errno.
        Error error{ErrorKind::Io, errnoText(what, temp)};
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    // mkstemp makes the file private (0600); give it the usual mode of a data file.
    if (::fchmod(fd, 0644) != 0) return fail("cannot set the mode of");
    if (!writeAll(fd, static_cast<const std::uint8_t*>(data), size)) return fail("cannot write");
    // The data and the size are what a reader needs; the times can wait for the next flush.
    if (::fdatasync(fd) != 0) return fail("cannot flush");
    int closed = ::close(fd);
    // Cleared even if close failed, so that fail does not close the same number again.
    fd = -1;
    if (closed != 0) return fail("cannot close");
    // Must come after the flush, or a power cut could leave the final name on a file whose data
    // never reached the disk.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Error error{ErrorKind::Io, errnoText("cannot replace", path)};
        ::unlink(temp.c_str());
        return error;
    }
    if (!syncDirectory(dir)) {
        // The new content is in place; only its durability across a power cut is in doubt.
        log::warning(errnoText("cannot flush folder", dir));
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // SIZE_MAX lifts the cap; a failure of any kind, a missing file included, comes back as
    // nullopt.
    if (readFileCapped(path, SIZE_MAX, bytes) != ReadResult::Ok) return std::nullopt;
    return bytes;
}

ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    out.clear();
    // Opened without waiting: a FIFO put where the file belongs would otherwise hold the
    // open until someone writes to it. Only a regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::NotAFile;
    }
    // Refuses early by the reported size; the loop checks again, as the file may grow while it is
    // read.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        // out never exceeds maxBytes, so the subtraction cannot wrap. With a cap of 20000 and
        // 16384 bytes read, 3616 are left, and a chunk of 4000 is refused.
        if (static_cast<std::size_t>(n) > maxBytes - out.size()) {
            ::close(fd);
            out.clear();
            return ReadResult::TooLarge;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return ReadResult::Ok;
}

int removeLeftoverTempFiles(const std::string& folder, const std::function<bool(std::string_view target)>& ownsTarget) {
    static constexpr std::string_view kMarker = ".tmp-";
    constexpr std::size_t kRandomPart = 6;  // mkstemp's XXXXXX
    // A temp file of a game still running on this folder is no leftover.
    if (FolderLock::heldElsewhere(folder)) {
        log::info("another game is using " + folder + "; its temp files stay");
        return 0;
    }
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        // The suffix takes 5 + 6 = 11 characters, and a longer name keeps the subtraction below
        // from wrapping. "prefs.json.tmp-a1b2c3" has 21, so marker is 10 and the target is
        // "prefs.json".
        if (name.size() <= kMarker.size() + kRandomPart) continue;
        const std::size_t marker = name.size() - kRandomPart - kMarker.size();
        if (std::string_view(name).substr(marker, kMarker.size()) != kMarker) continue;
        // The caller says which targets are its own, so other files with the same kind of name
        // stay.
        if (!ownsTarget(std::string_view(name).substr(0, marker))) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
            log::info("removed " + it->path().string() + ", left by a write that was cut short");
        } else {
            log::warning(errnoText("cannot remove the leftover", it->path().string()));
        }
    }
    return removed;
}

// "/x/y" gives "/x", "/y" gives "/", and a bare "y" gives ".", because syncDirectory needs a
// folder it can open.
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace platform
