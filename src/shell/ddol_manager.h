#pragma once
// The persistent shell: created in the loading scene and kept across scene loads. It
// carries the popups that every scene may need (network, update, ad loader, exit) and
// the level-pack loader that extends the game's level list at run time.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

namespace platform {
class Bundle;
}

namespace wobble {

class DDOL_Manager : public platform::Component {
public:
    // --- shell ---------------------------------------------------------------------------
    bool isGameStart = false;
    platform::Ref<platform::GameObject> NetworkPopup;
    platform::Ref<platform::GameObject> UpdatePopup;
    platform::Ref<platform::GameObject> Loader;
    platform::Ref<platform::GameObject> ExitPopup;

    // --- level packs ---------------------------------------------------------------------
    // The engine's one live shell (the first that woke).
    static DDOL_Manager* instanceIn(const platform::Engine& engine);
    std::string levelsURL;
    std::vector<std::string> URL;
    std::vector<std::string> loadedAssetBundles;
    int StartIndex = 0;
    int MaxLevels = 5;
    // The pack levels kept so far, all packs together, and the bytes of their text.
    std::size_t packLevelCount = 0;
    std::size_t packLevelBytes = 0;

    // The application's own store page (a setting).
    std::string storePageURL;

    // What the shell asks of the ad mediation core, one set per engine. The core sits
    // above the shell and fills these in when it wakes; each is a no-op while it has not.
    struct AdHooks {
        std::function<void()> updateClicked;   // the update popup's button was tapped
        std::function<void()> exitAdDue;       // the exit popup was left without quitting
        std::function<void()> adOverlayGone;   // a full-screen ad's overlay is down
    };
    static AdHooks& adHooks(platform::Engine& engine);

    // Where the packs' levels go: the game's level list, one per engine. The game
    // controller sits above the shell and fills these in when it wakes.
    struct LevelListHooks {
        // The list to extend; null while no game controller runs.
        std::function<std::vector<platform::TemplatePtr>*()> levels;
        // False, with `error` saying why, for a template that is no playable level.
        std::function<bool(const platform::Template& level, std::string& error)> isPlayable;
        // After a pack's levels went in.
        std::function<void()> levelsAdded;
    };
    static LevelListHooks& levelListHooks(platform::Engine& engine);
    // Empty, or why a pack level's JSON text of `bytes` is too long to be read at all.
    static std::string levelTextProblem(const std::string& source, std::size_t bytes);

    static void describe(platform::TypeBuilder<DDOL_Manager>& t);

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;

    // Whether a popup or the loader overlay is up; the level beneath then gets no pointer.
    bool popupShown() const;

    // Shell operations (buttons and ad code).
    void UpdateClick();
    void ExitBtns(int num);
    platform::Routine StartLoader();
    // The loader overlay while an ad comes up: StartLoader run on `adapter`, the component
    // showing the ad, so that it ends with either of them. Nothing without a shell.
    static void showLoaderFrom(platform::Component& adapter);
    platform::Routine AllowAppOpen(float t);

    // Loads the packs numbered start up to (not including) end.
    platform::Routine GetLevels(int start, int end);

    // Cache file of pack number i in the data folder.
    // `attempt` > 0 gives the fresh names used when a damaged file blocks the usual one.
    static std::string packCachePath(const std::string& dataFolder, int packNumber, int attempt = 0);
    // The pack list document's URLs, or why it does not read.
    static platform::Result<std::vector<std::string>> readPackList(std::string_view text);
    // Removes the temp files of pack downloads cut short in an earlier run.
    static int removeLeftoverPackDownloads(const std::string& dataFolder);
    // The first pack number to load: the stored "Level" / 5, or 0 before the first run.
    int computeStartIndex();

private:
    platform::Routine GetURLs();
    // Reads, checks and appends one pack level; empty, or why it was left out.
    std::string takePackLevel(platform::Bundle& bundle, const std::string& name,
                              std::vector<platform::TemplatePtr>& levels, std::size_t& bytesRead);
    void applySettings();
    // Keeps the pointer from the level while popupShown().
    void holdPointerFromLevel();
};

// The shell's settings keys (pack list, pack URLs, store page).
void registerShellSettings();

}  // namespace wobble
