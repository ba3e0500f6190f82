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

bool readAssets(const std::vector<std::string>& paths, std::vector<Asset>& assets, std::string& error) {
    std::unordered_set<std::string> names;
    for (const std::string& path : paths) {
        auto bytes = platform::readFile(path);
        if (!bytes) return error = path + ": cannot read the file", false;
        std::string text(bytes->begin(), bytes->end());
        auto parsed = platform::parseTemplate(path, text);
        if (!parsed) return error = parsed.error().message, false;
        const std::string name = (*parsed)->root.value("name", "");
        if (name.empty()) return error = path + ": the template has no \"name\"", false;
        if (!names.insert(name).second)
            return error = path + ": another template is already named \"" + name + "\"", false;
        assets.push_back({name, std::move(text), path});
    }
    return true;
}

std::vector<std::string> templateFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool writePack(const std::string& outPath, const std::vector<Asset>& assets, std::string& error) {
    int code = 0;
    zip_t* archive = zip_open(outPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = outPath + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    nlohmann::ordered_json manifest;
    manifest["assets"] = nlohmann::ordered_json::array();
    for (const Asset& a : assets) manifest["assets"].push_back(a.name);
    const std::string manifestText = manifest.dump(2) + "\n";

    auto add = [&](const std::string& entry, const std::string& data) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!source || zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            error = outPath + ": cannot add " + entry + ": " + zip_strerror(archive);
            return false;
        }
        return true;
    };
    bool ok = add("manifest.json", manifestText);
    for (const Asset& a : assets) ok = ok && add(a.name + ".json", a.text);
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0) {
        error = outPath + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

std::string packReadProblem(const std::string& path) {
    auto bundle = platform::Bundle::open(path);
    if (!bundle) return bundle.error().message;
    for (const std::string& name : (*bundle)->assetNames())
        if (auto level = (*bundle)->loadTemplate(name); !level) return level.error().message;
    return {};
}

}  // namespace packtool
