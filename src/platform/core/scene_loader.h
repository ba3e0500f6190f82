#pragma once
// An engine's scenes and templates as files of its assets folder: templates read once and
// kept (each parsed when first copied), scene files read and parsed, and the scene switch
// asked for (at the start of the next frame, or loaded in the background and switched in
// once allowed). The engine builds and switches the scenes in; it asks this for the rest.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/base/result.h"
#include "platform/core/template.h"
#include "platform/json/json_value.h"

namespace platform {

// A scene load in the background: parsed on a later frame, switched in once allowed.
struct SceneLoad {
    std::string name;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
};

class SceneLoader {
public:
    explicit SceneLoader(const std::string& assetsRoot) : assetsRoot_(assetsRoot) {}

    std::string assetPath(const std::string& relative) const { return assetsRoot_ + "/" + relative; }
    Result<TemplatePtr> loadTemplate(const std::string& name);
    // "scenes/<name>.json" parsed; an unreadable or malformed file is the error to show.
    Result<Json> readScene(const std::string& name) const;

    // The switch asked for the next frame, handed over once (empty: none).
    void ask(const std::string& name) { asked_ = name; }
    std::string takeAsked();
    // A background load begun in `frame`: read on a later frame, switched in once allowed.
    std::shared_ptr<SceneLoad> begin(const std::string& name, std::uint64_t frame);
    // The background load's step in `frame`: the load to switch in now, with its parsed
    // scene in `doc`; null while there is nothing to switch in yet (a file that does not
    // load ends its load as failed).
    std::shared_ptr<SceneLoad> due(std::uint64_t frame, Json& doc);

private:
    const std::string& assetsRoot_;
    std::unordered_map<std::string, TemplatePtr> templates_;
    std::string asked_;
    std::shared_ptr<SceneLoad> loading_;
    Json loadingDoc_;
    std::uint64_t loadingFrame_ = 0;
};

}  // namespace platform
