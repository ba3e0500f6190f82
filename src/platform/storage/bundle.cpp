/*
 * Opens a zip pack, checks it before handing it out, then reads assets from it on demand. open
 * walks the entries once to fill entryIndex_, reads the manifest through readEntry, and fills
 * assetNames_ with names that have an entry. Later loads go from loadTemplate through readAsset to
 * readEntry, which relies on those checks and needs the archive still open. The Bundle owns the
 * archive handle until release or destruction.
 */
#include "platform/storage/bundle.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/json/json_parse.h"
#include "platform/core/relative_path.h"

namespace platform {
namespace {

constexpr const char* kManifestName = "manifest.json";

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names come from the pack: control characters are shown escaped, never written raw.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    // The unsigned char matters: bytes from 0x80 up, as in UTF-8 names, would be negative in a
    // signed char and pass for control characters. A line feed becomes \x0a, four characters that
    // fill hex exactly with the ending zero.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out.push_back(char(c));
        }
    }
    return out + "\"";
}

}  // namespace

Result<std::unique_ptr<Bundle>> Bundle::open(const std::string& path, const BundleLimits& limits) {
    // The zip library opens whatever is there and would wait on a FIFO for ever.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Error{ErrorKind::Io, path + ": cannot open as a zip archive: not a regular file"};
    int code = 0;
    ::zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        Error error{ErrorKind::Io, path + ": cannot open as a zip archive: " + zip_error_strerror(&ze)};
        zip_error_fini(&ze);
        return error;
    }
    // The constructor is private, so make_unique cannot reach it. Once archive_ is set, an early
    // return below closes the archive through the destructor.
    std::unique_ptr<Bundle> bundle(new Bundle());
    bundle->archive_ = archive;
    bundle->path_ = path;
    bundle->fileName_ = baseName(path);
    bundle->limits_ = limits;
    auto fail = [&](const std::string& what) {
        return Error{ErrorKind::BadData, path + ": " + what};  // the Bundle's destructor closes the archive
    };

    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return fail("cannot list the entries");
    if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
        return fail("has " + std::to_string(count) + " entries, more than the " +
                    std::to_string(limits.maxEntries) + " allowed");
    }

    std::uint64_t declaredTotal = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const char* raw = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
        if (!raw) return fail("cannot read the name of entry " + std::to_string(i));
        const std::string rawName = raw;
        // We never extract to disk, but a pack with names like these was not made by our
        // tools: refuse it rather than guess what it means.
        if (const char* why = unsafeRelativePathReason(rawName)) {
            return fail("entry name " + quoted(rawName) + " " + why);
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            return fail("cannot read the header of entry " + quoted(rawName));
        }
        if (st.size > limits.maxEntrySize) {
            return fail("entry " + quoted(rawName) + " declares " + std::to_string(st.size) +
                        " bytes, more than the " + std::to_string(limits.maxEntrySize) +
                        " allowed");
        }
        // Each size added has passed the check above, so with the default limits the sum cannot
        // wrap round. Eight entries of 8 MiB reach 64 MiB exactly and pass; one more byte is
        // refused.
        declaredTotal += st.size;
        if (declaredTotal > limits.maxTotalSize) {
            return fail("entries declare more than the " + std::to_string(limits.maxTotalSize) +
                        " bytes allowed in all");
        }
        const std::string name = st.name;
        // Folder entries have counted towards the limits by now, but get no place in the index.
        if (name.back() == '/') continue;  // a folder entry, nothing to read
        // emplace keeps the first entry and reports false for a second of the same name, which
        // would leave it unclear which of the two a load should read.
        if (!bundle->entryIndex_.emplace(name, i).second) {
            return fail("entry " + quoted(name) + " appears twice");
        }
    }

    auto manifestEntry = bundle->entryIndex_.find(kManifestName);
    if (manifestEntry == bundle->entryIndex_.end()) return fail("no manifest.json");
    // Works on the half-built bundle: readEntry needs only archive_, path_ and limits_, all set
    // above.
    Result<std::string> manifestText = bundle->readEntry(manifestEntry->second, kManifestName);
    if (!manifestText) return manifestText.error();
    Result<nlohmann::json> parsedManifest = parseJson(*manifestText);
    if (!parsedManifest) return fail("manifest.json " + parsedManifest.error().message);
    const nlohmann::json& manifest = *parsedManifest;
    if (!manifest.is_object()) return fail("manifest.json is not a JSON object");
    auto assets = manifest.find("assets");
    if (assets == manifest.end() || !assets->is_array()) {
        return fail("manifest.json has no \"assets\" list");
    }
    // Finds repeats, while assetNames_ keeps the manifest's order.
    std::unordered_set<std::string> seen;
    for (const auto& entry : *assets) {
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
            return fail(std::string("manifest.json lists an asset that is not a name but ") +
                        (entry.is_string() ? "an empty text" : entry.type_name()));
        }
        const auto& name = entry.get_ref<const std::string&>();
        if (!seen.insert(name).second) return fail("manifest.json lists " + quoted(name) + " twice");
        // Asset "a" needs the entry "a.json". readAsset uses its lookup of that entry without
        // testing it, so this check must stay.
        if (!bundle->entryIndex_.count(name + ".json")) {
            return fail("manifest.json lists " + quoted(name) + " but there is no entry " +
                        quoted(name + ".json"));
        }
        bundle->assetNames_.push_back(name);
    }
    return Result<std::unique_ptr<Bundle>>(std::move(bundle));
}

Bundle::~Bundle() { release(); }

// zip_discard closes without writing anything back. Clearing the pointer lets the destructor run
// after an explicit release without closing twice, and it is what isOpen and readAsset test.
void Bundle::release() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
}

Result<TemplatePtr> Bundle::loadTemplate(const std::string& name) {
    std::string source;
    Result<std::string> text = readAsset(name, source);
    if (!text) return text.error();
    return parseTemplate(source, *text);
}

Result<std::string> Bundle::readAsset(const std::string& name, std::string& source) {
    // Set before the checks, so the error messages carry it and the caller has it even on failure.
    source = fileName_ + ":" + name;
    if (!archive_) return Error{ErrorKind::Io, source + ": the bundle has been released"};
    // The manifest's list decides, not the zip: an entry that exists but is not listed stays out
    // of reach, so asking for "manifest" does not fetch manifest.json.
    if (std::find(assetNames_.begin(), assetNames_.end(), name) == assetNames_.end())
        return Error{ErrorKind::NotFound, source + ": no such asset in the bundle"};
    auto entry = entryIndex_.find(name + ".json");  // every listed asset has one (checked at open)
    return readEntry(entry->second, entry->first);
}

Result<std::string> Bundle::readEntry(std::uint64_t index, const std::string& entryName) {
    auto fail = [&](const std::string& what) {
        return Error{ErrorKind::BadData, path_ + ": entry " + quoted(entryName) + " " + what};
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        return fail("has no readable header");
    }
    // The declared sizes were checked against the limits at open; the data itself must keep
    // to its declared size too, so the total read can never pass the declared total.
    const std::uint64_t cap = std::min<std::uint64_t>(st.size, limits_.maxEntrySize);
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) return fail(std::string("cannot be opened: ") + zip_strerror(archive_));
    std::string out;
    out.reserve(static_cast<std::size_t>(cap));
    char chunk[16384];
    for (;;) {
        zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            // Copied before zip_fclose, which frees the file and its error text with it.
            std::string why = zip_file_strerror(file);
            zip_fclose(file);
            return fail("is damaged: " + why);
        }
        if (n == 0) break;
        // Tested before the append, so out stays within cap. If 100 bytes are declared, a chunk of
        // 101 is refused without being appended.
        if (out.size() + static_cast<std::uint64_t>(n) > cap) {
            zip_fclose(file);
            return fail("holds more data than the " + std::to_string(cap) + " bytes allowed");
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    zip_fclose(file);
    // Too much data was caught in the loop, so a difference here means too little, such as 60
    // bytes where 100 were declared.
    if (out.size() != st.size) return fail("is shorter than it declares");
    return out;
}

}  // namespace platform
