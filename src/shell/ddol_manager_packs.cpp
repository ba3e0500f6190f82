// The level-pack half of the shell: the pack list document and the pack loader, which
// extends the game's level list with templates from bundles cached in the data folder.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_record.h"
#include "platform/net/http_system.h"
#include "platform/storage/bundle.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "shell/ddol_manager.h"
#include "shell/stored_progress.h"

namespace wobble {

namespace {

// The pack list document: {"levelURL": ["...", ...]}.
struct LevelURL {
    std::vector<std::string> levelURL;
    template <class V>
    void visit(V& v) {
        v("levelURL", levelURL);
    }
};

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Names a pack may be cached under: the usual one first, then fresh ones for when a
// damaged file there cannot be removed.
constexpr int kCacheNamesPerPack = 4;

enum class CachedPack { Missing, Opened, Removed, Blocked };

// Opens the cached pack at `path`. A file that is there but does not open as a bundle
// would block its pack on every later run, so it is removed and downloaded next time;
// one that cannot be removed blocks this name, and the pack moves to the next one.
CachedPack openCachedPack(const std::string& path, std::unique_ptr<platform::Bundle>& bundle) {
    if (!platform::fileExists(path)) return CachedPack::Missing;
    platform::Result<std::unique_ptr<platform::Bundle>> opened = platform::Bundle::open(path);
    if (opened) {
        bundle = std::move(opened).value();
        return CachedPack::Opened;
    }
    bundle.reset();
    const std::string& error = opened.error().message;
    std::error_code removeError;
    std::filesystem::remove(path, removeError);
    if (!removeError && !platform::fileExists(path)) {
        platform::log::warning("777L Damaged pack removed - " + error);
        return CachedPack::Removed;
    }
    platform::log::warning("777L Damaged pack could not be removed - " + error + " (" +
                           (removeError ? removeError.message() : std::string("still there")) + ")");
    return CachedPack::Blocked;
}

bool isPackCacheName(std::string_view name) {
    constexpr std::string_view kHead = "Wobble", kTail = ".unity3d";
    if (name.size() <= kHead.size() + kTail.size() || name.substr(0, kHead.size()) != kHead ||
        name.substr(name.size() - kTail.size()) != kTail)
        return false;
    const std::string_view middle = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
    return std::all_of(middle.begin(), middle.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

}  // namespace

std::string DDOL_Manager::packCachePath(const std::string& dataFolder, int packNumber, int attempt) {
    std::string path = dataFolder + "/Wobble" + std::to_string(packNumber);
    if (attempt > 0) path += '-' + std::to_string(attempt);
    return path + ".unity3d";
}

int DDOL_Manager::computeStartIndex() {
    StoredProgress progress(engine());
    // A negative counter (a hand-edited store) counts as 0.
    return progress.hasLevel() ? std::max(progress.level(), 0) / 5 : 0;
}

bool DDOL_Manager::readPackList(std::string_view text, std::vector<std::string>& urls, std::string& error) {
    LevelURL document;
    if (!platform::readJsonRecord(text, document, error)) return false;
    urls = std::move(document.levelURL);
    return true;
}

int DDOL_Manager::removeLeftoverPackDownloads(const std::string& dataFolder) {
    return platform::removeLeftoverTempFiles(dataFolder, isPackCacheName);
}

platform::Routine DDOL_Manager::GetURLs() {
    if (levelsURL.empty()) {
        platform::log::info("777L No levelsURL is set: the game plays its own levels");
        co_return;
    }
    platform::HttpRequestPtr request = platform::http(engine()).get(levelsURL);
    co_await platform::waitFor(request);
    if (request->result() == platform::HttpResult::Success) {
        platform::log::info("777L " + request->text());
        std::vector<std::string> urls;
        std::string error;
        if (readPackList(request->text(), urls, error)) URL = std::move(urls);
        else platform::log::warning("777L Pack list not readable - " + error);
    } else {
        platform::log::warning("777L Failed to get URL - " + request->error());
    }
    request->dispose();
}

platform::Routine DDOL_Manager::GetLevels(int start, int end) {
    // The first pass runs on the game controller, linked to this shell: it ends with
    // either of them.
    for (int i = std::max(start, 0); i < end; ++i) {
        // The list may have been replaced by a shorter one since the pass began.
        if (i < 0 || i >= static_cast<int>(URL.size())) break;
        const std::string url = URL[static_cast<size_t>(i)];
        if (contains(loadedAssetBundles, url)) continue;

        std::unique_ptr<platform::Bundle> bundle;
        CachedPack cached = CachedPack::Blocked;
        std::string path;
        for (int attempt = 0; attempt < kCacheNamesPerPack && cached == CachedPack::Blocked; ++attempt) {
            path = packCachePath(platform::dataFolder(engine()), i, attempt);
            if (platform::fileExists(path)) platform::log::info("777L File Exists");
            cached = openCachedPack(path, bundle);
        }
        if (cached == CachedPack::Blocked) {
            platform::log::warning("777L No cache name left for pack " + std::to_string(i));
        } else if (cached == CachedPack::Missing) {
            platform::log::info("777L Does not Exist");
            platform::HttpRequestPtr download = platform::http(engine()).download(url);
            co_await platform::waitFor(download);
            if (download->error().empty()) {
                platform::log::info("777L savePath - " + path);
                const std::vector<std::uint8_t>& bytes = download->bytes();
                platform::Result<void> saved = platform::createDirectories(platform::directoryOf(path));
                if (saved) saved = platform::writeFileAtomic(path, bytes.data(), bytes.size());
                if (!saved) platform::log::warning("777L Pack not saved - " + saved.error().message);
            } else {
                platform::log::error("Failed to download AssetBundle: " + download->error());
            }
            download->dispose();
            openCachedPack(path, bundle);
        }

        co_await platform::EndOfFrame{};

        if (bundle) {
            const LevelListHooks& game = levelListHooks(engine());
            if (std::vector<platform::TemplatePtr>* levels = game.levels ? game.levels() : nullptr) {
                for (const std::string& name : bundle->assetNames()) {
                    platform::log::info("777L Name - " + name);
                    platform::Result<platform::TemplatePtr> level = bundle->loadTemplate(name);
                    std::string error = level ? std::string() : level.error().message;
                    if (!level || !game.isPlayable(**level, error)) {
                        platform::log::warning("777L Level left out - " + error);
                        continue;
                    }
                    levels->push_back(std::move(level).value());
                    ++MaxLevels;
                }
                loadedAssetBundles.push_back(url);
                if (game.levelsAdded) game.levelsAdded();
            } else {
                // No level list to extend: leave the pack for a later pass.
                platform::log::warning("777L No game controller for pack " + std::to_string(i));
            }
            co_await platform::EndOfFrame{};
            bundle->release();
        }

        co_await platform::WaitSeconds{1.0f};

        // The last pack of the list: load the packs before the player's current one.
        if (i + 1 == static_cast<int>(URL.size()) && StartIndex > 0)
            startRoutine(GetLevels(0, StartIndex));
    }
}

}  // namespace wobble
