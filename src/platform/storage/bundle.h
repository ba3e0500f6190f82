#pragma once
// A level pack on disk: a zip archive holding "manifest.json" = {"assets": ["a", "b", ...]}
// (the asset names, in order) and one entry "<name>.json" per asset, a level template.
// Packs come from the network, so everything about the archive is distrusted: opening
// checks entry names, counts and sizes, and reading enforces the sizes again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/result.h"
#include "platform/core/template.h"

struct zip;

namespace platform {

struct BundleLimits {
    std::size_t maxEntries = 10000;
    std::uint64_t maxEntrySize = 8ull << 20;   // uncompressed bytes of one entry
    std::uint64_t maxTotalSize = 64ull << 20;  // uncompressed bytes of all entries together
};

class Bundle {
public:
    // An error ("<path>: <what is wrong>") when the file is not a readable zip (Io),
    // the manifest is missing or malformed or names a missing asset, an entry name is
    // hostile (absolute, "..", backslash, drive letter, duplicate), or the entry count or
    // declared sizes exceed `limits` (BadData).
    static Result<std::unique_ptr<Bundle>> open(const std::string& path, const BundleLimits& limits = {});
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The manifest's asset names, in its order.
    const std::vector<std::string>& assetNames() const { return assetNames_; }

    // Reads and parses "<name>.json"; the template's source is "<file name>:<name>".
    // An error if the name is not listed (NotFound), the bundle was released (Io), the
    // entry is larger than it declared or than the limits, or the JSON is not a template
    // (BadData).
    Result<TemplatePtr> loadTemplate(const std::string& name);
    // The text of "<name>.json" as it is, with the same errors but for the parse; `source`
    // gets what loadTemplate names the template.
    Result<std::string> readAsset(const std::string& name, std::string& source);

    // Closes the archive. Templates loaded so far stay valid; later loads fail.
    void release();
    bool isOpen() const { return archive_ != nullptr; }

    const std::string& path() const { return path_; }

private:
    Bundle() = default;
    Result<std::string> readEntry(std::uint64_t index, const std::string& entryName);

    ::zip* archive_ = nullptr;
    std::string path_;
    std::string fileName_;
    BundleLimits limits_;
    std::vector<std::string> assetNames_;
    std::unordered_map<std::string, std::uint64_t> entryIndex_;  // entry name -> zip index
};

}  // namespace platform
