#include "game/level_file.h"

#include <memory>
#include <string_view>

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

// The judgement a downloaded pack's level gets: the pack loader's own rule.
void judge(platform::Engine&, const platform::Result<platform::TemplatePtr>& read, const std::string& name,
           LevelFileContents& contents) {
    LevelFileLevel level;
    level.name = name;
    if (!read) {
        level.problem = read.error().message;
    } else {
        const DDOL_Manager::LevelListHooks& game = DDOL_Manager::levelListHooks();
        std::string error;
        if (!game.isPlayable || !game.isPlayable(**read, error))
            level.problem = error.empty() ? (*read)->source + ": not playable" : error;
        level.hasSolution = declaresSolution(**read);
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
        }
        const std::string text(bytes.begin(), bytes.end());
        platform::Result<platform::TemplatePtr> read = platform::parseTemplate(path, text);
        judge(engine, read, read ? (*read)->name() : path, contents);
        return contents;
    }
    platform::Result<std::unique_ptr<platform::Bundle>> bundle = platform::Bundle::open(path);
    if (!bundle) {
        contents.error = bundle.error().message;
        return contents;
    }
    for (const std::string& name : (*bundle)->assetNames()) judge(engine, (*bundle)->loadTemplate(name), name, contents);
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
