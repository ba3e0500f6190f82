/*
 * Plays the levels of a file named at launch and, when watching, plays them again after the file
 * changes. Loading reads and judges the file, records the verdict in the run report, and hands the
 * playable levels to the game script. When none is playable, a windowed run shows a card with the
 * reasons and a headless one quits with status 1. The update polls the file's bytes against those
 * remembered by the last load, so it stays idle until a first load has got through.
 */
#include "game/level_preview.h"

#include "game/game_script.h"
#include "game/level_file.h"
#include "platform/app/launch_options.h"
#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/world_text.h"
#include "platform/storage/files.h"

namespace wobble {
namespace {

// How often a watched file is looked at: a save shows within half a second.
constexpr double kLookSeconds = 0.4;
// Packs are bounded by the bundle reader; nothing larger is worth comparing.
constexpr std::size_t kMaxWatchedBytes = 64u << 20;

// showProblem() fills the empty texts by looking up the children "Why" and "Next", so these names
// must match the ones used there. The sorting orders 400 to 402 stack the card, the badge and the
// texts.
constexpr const char* kProblemCard = R"({
  "name": "LevelFileProblem",
  "children": [
    {"name": "Card", "components": [
      {"type": "SpriteRenderer", "picture": "shape:roundedRect", "size": [5.2, 5.0], "cornerRadius": 0.25,
       "color": "#FFF1F0", "sortingOrder": 400}]},
    {"name": "Badge", "position": [0, 1.9], "components": [
      {"type": "SpriteRenderer", "picture": "emoji:🛠️", "size": [0.8, 0.8], "sortingOrder": 401}]},
    {"name": "Title", "position": [0, 1.2], "components": [
      {"type": "WorldText", "text": "This level does not build", "fontSize": 44, "bold": true,
       "color": "#B42318", "sortingOrder": 402}]},
    {"name": "Why", "position": [0, -0.2], "components": [
      {"type": "WorldText", "text": "", "fontSize": 30, "wrapWidth": 4.7, "color": "#3A2A2A", "sortingOrder": 402}]},
    {"name": "Next", "position": [0, -2.1], "components": [
      {"type": "WorldText", "text": "", "fontSize": 28, "italic": true, "color": "#6B5A5A", "sortingOrder": 402}]}
  ]
})";

bool windowed(platform::Engine& engine) {
    auto* renderer = platform::RenderSystem::of(engine);
    return renderer && !renderer->headless();
}

// A missing root, child or WorldText is passed over without a message.
void setText(platform::GameObject* root, const char* child, const std::string& text) {
    platform::GameObject* object = root ? root->find(child) : nullptr;
    if (auto* label = object ? object->getComponent<platform::WorldText>() : nullptr) label->text = text;
}

}  // namespace

void LevelPreview::describe(platform::TypeBuilder<LevelPreview>&) {}

void LevelPreview::load() {
    GameScript* game = GameScript::instanceIn(engine());
    const platform::LaunchOptions& launch = platform::launchOptions(engine());
    // Leaving before loaded_ is set keeps update() from watching a file that the game has not yet
    // been given.
    if (!game) return;
    // The bytes to compare are taken before the levels are read. If a save lands between the two
    // reads, the next look finds a difference and loads once more; in the other order that change
    // could go unnoticed.
    platform::readFileCapped(launch.levelFile, kMaxWatchedBytes, lastBytes_);
    loaded_ = true;
    LevelFileContents contents = readLevelFile(engine(), launch.levelFile);
    platform::runReport(engine()).set("levelFile", describeLevelFile(launch.levelFile, contents));

    std::string problems = contents.error;
    for (const LevelFileLevel& level : contents.levels) {
        if (level.problem.empty()) continue;
        platform::log::warning("777L Level left out - " + level.problem);
        // Reasons are gathered for the card only if no level was kept, one to a line. When 2 of 3
        // levels are kept, the third one's reason goes to the log and the report alone.
        if (contents.kept.empty()) problems += (problems.empty() ? "" : "\n") + level.problem;
    }
    // A pack without entries yields neither an error nor a level problem, so it needs a reason of
    // its own.
    if (contents.levels.empty() && problems.empty()) problems = launch.levelFile + ": the pack holds no level";
    if (!contents.kept.empty()) {
        hideProblem();
        platform::log::notice("playing " + launch.levelFile + " (" + std::to_string(contents.kept.size()) + " of " +
                              std::to_string(contents.levels.size()) + " level" +
                              (contents.levels.size() == 1 ? "" : "s") + ")");
        // The move comes last because the notice above still reads the size of the kept list.
        game->playOnly(std::move(contents.kept));
        return;
    }
    platform::log::error("nothing to play: " + problems);
    game->playOnly({});
    if (!windowed(engine())) {
        engine().requestQuit(1);
        return;
    }
    showProblem(problems);
}

void LevelPreview::showProblem(const std::string& text) {
    // The card is built on the first problem and afterwards just shown or hidden, with its texts
    // set anew.
    if (!problem_) {
        platform::Result<platform::TemplatePtr> card = platform::parseTemplate("level preview", kProblemCard);
        if (!card) {
            platform::log::error(card.error().message);
            return;
        }
        problem_ = engine().instantiate(**card, nullptr);
    }
    platform::GameObject* card = problem_.get();
    if (!card) return;
    card->setActive(true);
    // A long reason is cut where it stops fitting the card; the log has all of it.
    constexpr std::size_t kShownChars = 360;
    setText(card, "Why", text.size() > kShownChars ? text.substr(0, kShownChars) + "..." : text);
    setText(card, "Next", platform::launchOptions(engine()).watch ? "Fix the file and save: it reloads."
                                                                   : "Fix the file and start the preview again.");
}

void LevelPreview::hideProblem() {
    if (platform::GameObject* card = problem_.get()) card->setActive(false);
}

void LevelPreview::update() {
    // Looked at only once the game has played it the first time.
    if (!platform::launchOptions(engine()).watch || !loaded_) return;
    // Unscaled time keeps the looks coming at the same pace when game time is slowed or paused.
    const double now = engine().unscaledTime();
    if (now < nextLook_) return;
    nextLook_ = now + kLookSeconds;
    // A file being written may be read half-way: the next look sees it whole.
    platform::readFileCapped(platform::launchOptions(engine()).levelFile, kMaxWatchedBytes, readBytes_);
    // Contents are compared, not file times, so saving the same text again does not restart the
    // level. load() refreshes lastBytes_, without which each later look would reload.
    if (readBytes_ == lastBytes_) return;
    platform::log::notice("level file changed: reloading " + platform::launchOptions(engine()).levelFile);
    load();
}

}  // namespace wobble
