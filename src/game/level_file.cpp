#include "game/level_file.h"

#include <memory>
#include <string_view>

#include "game/pack_levels.h"
#include "platform/core/engine.h"
#include "platform/core/template_budget.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "shell/ddol_manager.h"

namespace wobble {
namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool declaresSolution(const platform::Template& level) {
    std::string error;
    const platform::Json* tree = level.tree(error);
    if (!tree) return false;
    platform::JsonView solution = (*tree)["solution"];
    return solution.is_array() && !solution.empty();
}

// What the level makes the game build, as the pack budget counts it; null past the budget
// (its problem then says where).
platform::Json costOf(platform::Engine& engine, const platform::Template& level, std::size_t bytes) {
    const platform::TemplateLoader includes = [&engine](const std::string& name) { return engine.loadTemplate(name); };
    platform::Result<platform::TemplateCost> cost = platform::checkTemplateBudget(level, packLevelBudget(), includes);
    if (!cost) return {};
    return {{"objects", cost->objects},       {"components", cost->components}, {"colliders", cost->colliders},
            {"covers", cost->covers},         {"coverArea", cost->coverArea},   {"includes", cost->includes},
            {"textChars", cost->textChars},   {"bytes", bytes}};
}

// The judgement a downloaded pack's level gets: the pack loader's own rules (the length of
// its text, then the game's test of a pack level: its parts, its budget, its build).
void judge(platform::Engine& engine, const std::string& source, const std::string& text, const std::string& name,
           LevelFileContents& contents) {
    LevelFileLevel level;
    level.name = name;
    level.problem = DDOL_Manager::levelTextProblem(source, text.size());
    platform::Result<platform::TemplatePtr> read = platform::Error{};
    if (level.problem.empty()) {
        read = platform::parseTemplate(source, text);
        if (!read) level.problem = read.error().message;
        else if (level.name.empty()) level.name = (*read)->name();
    }
    if (level.name.empty()) level.name = source;
    if (level.problem.empty()) {
        const DDOL_Manager::LevelListHooks& game = DDOL_Manager::levelListHooks(engine);
        std::string error;
        if (!game.isPlayable || !game.isPlayable(**read, error))
            level.problem = error.empty() ? source + ": not playable" : error;
        level.hasSolution = declaresSolution(**read);
        level.cost = costOf(engine, **read, text.size());
    }
    if (level.problem.empty()) contents.kept.push_back(*read);
    contents.levels.push_back(std::move(level));
}

}  // namespace

LevelFileContents readLevelFile(platform::Engine& engine, const std::string& path) {
    LevelFileContents contents;
    if (endsWith(path, ".json")) {
        std::vector<std::uint8_t> bytes;
        // A template is small; a file far larger than any level is a mistake, not a level.
        constexpr std::size_t kMaxTemplateBytes = 8u << 20;
        switch (platform::readFileCapped(path, kMaxTemplateBytes, bytes)) {
            case platform::ReadResult::Ok: break;
            case platform::ReadResult::Missing: contents.error = path + ": no such file"; return contents;
            case platform::ReadResult::TooLarge: contents.error = path + ": too large for a level"; return contents;
            case platform::ReadResult::Unreadable: contents.error = path + ": cannot be read"; return contents;
            case platform::ReadResult::NotAFile: contents.error = path + ": not a file"; return contents;
        }
        const std::string text(bytes.begin(), bytes.end());
        // Named by its "name" (the file's stem without one), as a pack entry is by its asset name.
        judge(engine, path, text, "", contents);
        return contents;
    }
    platform::Result<std::unique_ptr<platform::Bundle>> bundle = platform::Bundle::open(path);
    if (!bundle) {
        contents.error = bundle.error().message;
        return contents;
    }
    for (const std::string& name : (*bundle)->assetNames()) {
        std::string source = name;
        platform::Result<std::string> text = (*bundle)->readAsset(name, source);
        if (text) {
            judge(engine, source, *text, name, contents);
        } else {
            contents.levels.push_back({name, text.error().message, false, {}});
        }
    }
    return contents;
}

platform::Json describeLevelFile(const std::string& path, const LevelFileContents& contents) {
    platform::Json levels = platform::Json::array();
    for (const LevelFileLevel& level : contents.levels)
        levels.push_back({{"name", level.name},
                          {"problem", level.problem},
                          {"hasSolution", level.hasSolution},
                          {"cost", level.cost}});
    return {{"path", path}, {"error", contents.error}, {"levels", std::move(levels)}};
}

}  // namespace wobble
