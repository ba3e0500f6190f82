// The level-pack half of the shell: the pack list document and the pack loader, which
// extends the game's level list with templates from bundles cached in the data folder.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_script.h"
#include "game/progress_report.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_record.h"
#include "platform/net/http_system.h"
#include "platform/storage/bundle.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "shell/ddol_manager.h"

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

// Opens the cached pack at `path`. A file that is there but does not open as a bundle
// would block its pack on every later run, so it is removed and downloaded next time.
std::unique_ptr<platform::Bundle> openCachedPack(const std::string& path) {
    if (!platform::fileExists(path)) return nullptr;
    std::string error;
    std::unique_ptr<platform::Bundle> bundle = platform::Bundle::open(path, error);
    if (bundle) return bundle;
    std::error_code removeError;
    std::filesystem::remove(path, removeError);
    platform::log::warning("777L Damaged pack removed - " + error);
    return nullptr;
}

}  // namespace

std::string DDOL_Manager::packCachePath(const std::string& dataFolder, int packNumber) {
    return dataFolder + "/" + "Wobble" + std::to_string(packNumber) + ".unity3d";
}

int DDOL_Manager::computeStartIndex() {
    platform::KeyValueStore& store = platform::prefs();
    return store.hasKey("Level") ? store.getInt("Level") / 5 : 0;
}

platform::Routine DDOL_Manager::GetURLs() {
    platform::HttpRequestPtr request = platform::http().get(levelsURL);
    co_await platform::waitFor(request);
    if (request->result() == platform::HttpResult::Success) {
        platform::log::info("777L " + request->text());
        LevelURL document;
        std::string error;
        if (platform::readJsonRecord(request->text(), document, error)) URL = std::move(document.levelURL);
        else platform::log::warning("777L Pack list not readable - " + error);
    } else {
        platform::log::warning("777L Failed to get URL - " + request->error());
    }
    request->dispose();
}

platform::Routine DDOL_Manager::GetLevels(int start, int end) {
    // The first pass runs on the game controller, so the shell is looked at again after
    // every wait rather than trusted through `this`.
    platform::Ref<DDOL_Manager> self(this);
    for (int i = start; i < end; ++i) {
        if (!self) co_return;
        // The list may have been replaced by a shorter one since the pass began.
        if (i < 0 || i >= static_cast<int>(self->URL.size())) break;
        const std::string url = self->URL[static_cast<size_t>(i)];
        if (contains(self->loadedAssetBundles, url)) continue;

        const std::string path = packCachePath(platform::dataFolder(), i);
        std::unique_ptr<platform::Bundle> bundle;
        if (platform::fileExists(path)) {
            platform::log::info("777L File Exists");
        } else {
            platform::log::info("777L Does not Exist");
            platform::HttpRequestPtr download = platform::http().download(url);
            co_await platform::waitFor(download);
            if (download->error().empty()) {
                platform::log::info("777L savePath - " + path);
                std::string error;
                const std::vector<std::uint8_t>& bytes = download->bytes();
                if (!platform::createDirectories(platform::directoryOf(path), &error) ||
                    !platform::writeFileAtomic(path, bytes.data(), bytes.size(), &error))
                    platform::log::warning("777L Pack not saved - " + error);
            } else {
                platform::log::error("Failed to download AssetBundle: " + download->error());
            }
            download->dispose();
        }
        bundle = openCachedPack(path);

        co_await platform::EndOfFrame{};
        if (!self) co_return;

        if (bundle) {
            GameScript* game = GameScript::instance.get();
            if (game) {
                for (const std::string& name : bundle->assetNames()) {
                    platform::log::info("777L Name - " + name);
                    std::string error;
                    platform::TemplatePtr level = bundle->loadTemplate(name, error);
                    if (!level) {
                        platform::log::warning("777L " + error);
                        continue;
                    }
                    game->Levels.push_back(std::move(level));
                    ++self->MaxLevels;
                }
                self->loadedAssetBundles.push_back(url);
                reportProgress();
            } else {
                // No level list to extend: leave the pack for a later pass.
                platform::log::warning("777L No game controller for pack " + std::to_string(i));
            }
            co_await platform::EndOfFrame{};
            bundle->release();
            if (!self) co_return;
        }

        co_await platform::WaitSeconds{1.0f};
        if (!self) co_return;

        // The last pack of the list: load the packs before the player's current one.
        if (i + 1 == static_cast<int>(self->URL.size()) && self->StartIndex > 0)
            self->startRoutine(self->GetLevels(0, self->StartIndex));
    }
}

}  // namespace wobble
