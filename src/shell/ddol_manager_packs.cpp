// The level-pack half of the shell: the pack list document and the pack loader, which
// extends the game's level list with templates from bundles cached in the data folder.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/template_budget.h"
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

// What one frame of the pack loader reads, parses and test-builds: under a millisecond.
constexpr std::size_t kPackBytesPerFrame = 32u << 10;
// All packs together: far more levels than a player meets, and a bound on what they keep.
constexpr std::size_t kMaxPackLevels = 10000;
constexpr std::size_t kMaxPackLevelBytes = 32u << 20;

}  // namespace

std::string DDOL_Manager::levelTextProblem(const std::string& source, std::size_t bytes) {
    const std::size_t maxBytes = platform::TemplateBudget{}.maxTextBytes;
    if (bytes <= maxBytes) return {};
    return source + ": " + std::to_string(bytes) + " bytes of JSON, more than the " + std::to_string(maxBytes) +
           " a level may have";
}

std::string DDOL_Manager::takePackLevel(platform::Bundle& bundle, const std::string& name,
                                        std::vector<platform::TemplatePtr>& levels, std::size_t& bytesRead) {
    std::string source;
    platform::Result<std::string> text = bundle.readAsset(name, source);
    if (!text) return text.error().message;
    // Even an empty entry costs its read.
    bytesRead += std::max<std::size_t>(text->size(), 1024);
    if (std::string tooLong = levelTextProblem(source, text->size()); !tooLong.empty()) return tooLong;
    if (packLevelCount >= kMaxPackLevels || packLevelBytes + text->size() > kMaxPackLevelBytes)
        return source + ": the packs together already hold " + std::to_string(packLevelCount) + " levels of " +
               std::to_string(packLevelBytes) + " bytes, as many as the game keeps";
    platform::Result<platform::TemplatePtr> parsed = platform::parseTemplate(source, *text);
    if (!parsed) return parsed.error().message;
    std::string error;
    const LevelListHooks& game = levelListHooks(engine());
    if (!game.isPlayable || !game.isPlayable(**parsed, error)) return error.empty() ? source + ": not playable" : error;
    packLevelBytes += text->size();
    ++packLevelCount;
    // The checked tree goes; the text stays until play reaches the level.
    levels.push_back(platform::deferTemplate(source, std::move(*text), (*parsed)->name()));
    ++MaxLevels;
    return {};
}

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

platform::Result<std::vector<std::string>> DDOL_Manager::readPackList(std::string_view text) {
    LevelURL document;
    if (platform::Result<void> read = platform::readJsonRecord(text, document); !read) return read.error();
    return std::move(document.levelURL);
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
        platform::Result<std::vector<std::string>> urls = readPackList(request->text());
        if (urls) URL = std::move(urls).value();
        else platform::log::warning("777L Pack list not readable - " + urls.error().message);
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
            if (game.levels && game.levels()) {
                // A few levels a frame: a large pack costs no long frame, and the levels
                // are kept as text until play reaches them, like the built-in ones.
                std::size_t bytesThisFrame = 0;
                for (const std::string& name : bundle->assetNames()) {
                    if (bytesThisFrame >= kPackBytesPerFrame) {
                        co_await platform::EndOfFrame{};
                        bytesThisFrame = 0;
                    }
                    std::vector<platform::TemplatePtr>* levels = game.levels();
                    if (!levels) break;
                    platform::log::info("777L Name - " + name);
                    const std::string error = takePackLevel(*bundle, name, *levels, bytesThisFrame);
                    if (!error.empty()) platform::log::warning("777L Level left out - " + error);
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
