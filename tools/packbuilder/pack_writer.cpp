/*
 * Turns template files into a level pack and reads a pack back to test it. readAssets parses each
 * file only to check it and get its name; the text that writePack stores is the file's own,
 * unchanged. Asset order carries through from the path list to the manifest. Failures come back as
 * a Result or a message, and the first one ends the work.
 */
#include "pack_writer.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/core/template.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

namespace packtool {

platform::Result<std::vector<Asset>> readAssets(const std::vector<std::string>& paths) {
    using platform::Error;
    using platform::ErrorKind;
    std::vector<Asset> assets;
    std::unordered_set<std::string> names;
    for (const std::string& path : paths) {
        auto bytes = platform::readFile(path);
        if (!bytes) return Error{ErrorKind::Io, path + ": cannot read the file"};
        std::string text(bytes->begin(), bytes->end());
        auto parsed = platform::parseTemplate(path, text);
        if (!parsed) return parsed.error();
        const std::string name = (*parsed)->root.value("name", "");
        if (name.empty()) return Error{ErrorKind::BadData, path + ": the template has no \"name\""};
        // insert reports false for a name already seen, so of two files named "a" the second is
        // the one blamed.
        if (!names.insert(name).second)
            return Error{ErrorKind::BadData, path + ": another template is already named \"" + name + "\""};
        assets.push_back({name, std::move(text), path});
    }
    return assets;
}

std::vector<std::string> templateFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // Subfolders are not searched, and a folder that cannot be opened gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path().string());
    // Directory order is unspecified; sorting keeps the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

platform::Result<void> writePack(const std::string& outPath, const std::vector<Asset>& assets) {
    auto failed = [&](std::string message) { return platform::Error{platform::ErrorKind::Io, std::move(message)}; };
    int code = 0;
    zip_t* archive = zip_open(outPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        platform::Error error = failed(outPath + ": " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return error;
    }
    nlohmann::ordered_json manifest;
    manifest["assets"] = nlohmann::ordered_json::array();
    for (const Asset& a : assets) manifest["assets"].push_back(a.name);
    const std::string manifestText = manifest.dump(2) + "\n";

    auto add = [&](const std::string& entry, const std::string& data) -> platform::Result<void> {
        // The 0 leaves the buffer with the caller: libzip does not copy it and reads it only in
        // zip_close, so data must refer to a string that lives until then, as manifestText and the
        // assets do.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!source || zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // libzip takes over the source only when the add succeeds.
            if (source) zip_source_free(source);
            return failed(outPath + ": cannot add " + entry + ": " + zip_strerror(archive));
        }
        return {};
    };
    platform::Result<void> added = add("manifest.json", manifestText);
    // After a failure the remaining assets are skipped, which keeps the first error.
    for (const Asset& a : assets)
        if (added) added = add(a.name + ".json", a.text);
    if (!added) {
        zip_discard(archive);
        return added;
    }
    if (zip_close(archive) != 0) {
        platform::Error error = failed(outPath + ": " + zip_strerror(archive));
        // A failed zip_close leaves the archive open, so it must still be discarded, after its
        // error text is read.
        zip_discard(archive);
        return error;
    }
    return {};
}

std::string packReadProblem(const std::string& path) {
    auto bundle = platform::Bundle::open(path);
    if (!bundle) return bundle.error().message;
    for (const std::string& name : (*bundle)->assetNames())
        if (auto level = (*bundle)->loadTemplate(name); !level) return level.error().message;
    return {};
}

}  // namespace packtool
