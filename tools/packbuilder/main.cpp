// wobble-pack OUT.zip template1.json template2.json ...
// Builds a level pack: each template must parse and carry a string "name", which becomes
// its asset name; the manifest lists them in the order given.
#include <zip.h>

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/template.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

namespace {

// `name` comes from inside the template, not from its file name; `text` is the file's content
// unchanged, so the pack holds exactly what was read.
struct Asset {
    std::string name;
    std::string text;
};

int usage(std::FILE* out) {
    std::fputs("usage: wobble-pack OUT.zip TEMPLATE.json [TEMPLATE.json ...]\n"
               "Builds a level pack whose assets are the given level templates, named by\n"
               "their \"name\" and listed in the order given.\n",
               out);
    return out == stdout ? 0 : 2;
}

// Status 1 means the pack could not be built; usage() gives 2 for a wrong command line.
int fail(const std::string& message) {
    std::fprintf(stderr, "wobble-pack: %s\n", message.c_str());
    return 1;
}

// Writes manifest.json and then one "<name>.json" per asset. False with `error` set on failure,
// and then the archive handle has already been released.
bool writePack(const std::string& outPath, const std::vector<Asset>& assets, std::string& error) {
    int code = 0;
    // Truncation makes libzip ignore the contents of an existing file, so a leftover from an
    // interrupted run adds no entries.
    zip_t* archive = zip_open(outPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // There is no archive to ask for a message yet, so the text is built from the bare error
        // code.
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
        // libzip does not copy the buffer and reads it only in zip_close, so `manifestText` and
        // the asset texts must stay alive and unchanged until then. The final 0 tells it not to
        // free them.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!source || zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            if (source) zip_source_free(source);
            error = outPath + ": cannot add " + entry + ": " + zip_strerror(archive);
            return false;
        }
        return true;
    };
    bool ok = add("manifest.json", manifestText);
    // Once an add has failed, `ok &&` skips the rest, so `error` keeps the first failure.
    for (const Asset& a : assets) ok = ok && add(a.name + ".json", a.text);
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    // The file is really written here, so a full disk shows up at this point. A failed close
    // leaves the archive open: the message is read first, then the handle is discarded.
    if (zip_close(archive) != 0) {
        error = outPath + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return usage(stdout);
    if (argc < 3) return usage(stderr);
    const std::string outPath = argv[1];

    std::vector<Asset> assets;
    std::unordered_set<std::string> names;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        auto bytes = platform::readFile(path);
        if (!bytes) return fail(path + ": cannot read the file");
        std::string text(bytes->begin(), bytes->end());
        auto parsed = platform::parseTemplate(path, text);
        if (!parsed) return fail(parsed.error().message);
        const platform::TemplatePtr& t = *parsed;
        auto name = t->root.find("name");
        // Tested in this order because is_string() needs a found entry and get<std::string>()
        // needs a string.
        if (name == t->root.end() || !name->is_string() || name->get<std::string>().empty()) {
            return fail(path + ": the template has no \"name\"");
        }
        // Names must be unique because each one becomes an entry: two templates named "intro"
        // would both want "intro.json".
        if (!names.insert(name->get<std::string>()).second) {
            return fail(path + ": another template is already named \"" + name->get<std::string>() + "\"");
        }
        // The text is moved, not copied, as this is its last use; the name is still read from the
        // parsed template.
        assets.push_back({name->get<std::string>(), std::move(text)});
    }

    // Built next to OUT and checked the way the game opens packs before it replaces OUT,
    // so a bad pack (names like "../x", too large) never overwrites a good one.
    const std::string partial = outPath + ".partial";
    std::string error;
    if (!writePack(partial, assets, error)) return fail(error);
    bool loads = true;
    {
        // Opened in a block of its own so that the bundle is closed before the file is removed or
        // renamed.
        auto bundle = platform::Bundle::open(partial);
        if (!bundle) {
            loads = false;
            error = bundle.error().message;
        }
        // Each level is loaded by name, so the check covers every packed template and not just the
        // manifest. It stops at the first failure, whose message is reported.
        for (std::size_t i = 0; loads && i < assets.size(); ++i) {
            auto level = (*bundle)->loadTemplate(assets[i].name);
            if (!level) {
                loads = false;
                error = level.error().message;
            }
        }
    }
    if (!loads) {
        std::remove(partial.c_str());
        return fail("the pack would not load in the game: " + error);
    }
    // OUT and its partial file share a folder, so this stays within one file system, where POSIX
    // rename replaces the old pack in a single step: a reader finds either the old pack or the new
    // one.
    if (std::rename(partial.c_str(), outPath.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail(outPath + ": cannot write the pack");
    }
    std::printf("wrote %s with %zu level%s\n", outPath.c_str(), assets.size(), assets.size() == 1 ? "" : "s");
    return 0;
}
