#pragma once
// Writes real zip files with libzip for tests: level packs, and damaged or hostile ones.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class ZipBuilder {
public:
    // Adds an entry under exactly this name (no cleaning: "../x", "/abs", "a\\b" stay as given).
    ZipBuilder& add(std::string name, std::string data);
    // Stores entries uncompressed from now on (default: deflate).
    ZipBuilder& storeUncompressed(bool store = true);

    // Writes the archive; false with `error` set when libzip refuses.
    bool write(const std::string& path, std::string* error = nullptr) const;

private:
    struct Entry {
        std::string name;
        std::string data;
        bool store = false;
    };
    std::vector<Entry> entries_;
    bool store_ = false;
};

// A small level template: {"name": NAME, "tag": "level", "components": [], "children": []}.
std::string levelTemplateText(const std::string& name);
// "manifest.json" listing `names` in order, and one "<name>.json" template for each.
ZipBuilder levelPack(const std::vector<std::string>& names);
std::string manifestText(const std::vector<std::string>& names);

// Rewrites the uncompressed size that the central directory and the local header declare
// for `entryName`, to fake a pack whose data is larger than it claims.
bool patchDeclaredSize(const std::string& zipPath, const std::string& entryName,
                       std::uint32_t declaredSize);

// Replaces every occurrence of `from` by `to` (same length) in the file's bytes, e.g. to
// give two entries the same name after libzip has written them.
bool replaceBytes(const std::string& path, const std::string& from, const std::string& to);

}  // namespace testsupport
