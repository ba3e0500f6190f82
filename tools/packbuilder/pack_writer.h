#pragma once
// Writing a level pack: a zip of "manifest.json" and one "<name>.json" per level template.
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace packtool {

struct Asset {
    std::string name;  // the template's "name": its asset name in the pack
    std::string text;  // the template file as written
    std::string path;  // where it came from
};

// Reads each file as a template with a "name" unique among them, in the order given; the
// error ("<file>: ...") at the first that is not.
platform::Result<std::vector<Asset>> readAssets(const std::vector<std::string>& paths);

// The template files of a folder, sorted by name.
std::vector<std::string> templateFilesIn(const std::string& folder);

platform::Result<void> writePack(const std::string& outPath, const std::vector<Asset>& assets);

// Opened the way the game opens a pack, every listed level read: empty, or what fails.
std::string packReadProblem(const std::string& path);

}  // namespace packtool
