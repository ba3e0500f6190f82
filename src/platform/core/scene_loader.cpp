/*
 * Reads templates and scene files from the assets folder. Templates are cached by name with their
 * parsing deferred, while a scene load is spread over frames: begin records the request, and due,
 * polled with the frame number, first reads the file and on a later call hands over the document
 * once activation is allowed. One load is pending at a time.
 */
#include "platform/core/scene_loader.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/json/json_parse.h"
#include "platform/storage/relative_path.h"

namespace platform {
namespace {

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

Result<TemplatePtr> SceneLoader::loadTemplate(const std::string& name) {
    // Failures are not cached, so a template that could not be read is tried again on the next
    // request.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    // Names come from templates, packs' among them: only files inside the assets folder.
    if (const char* why = unsafeRelativePathReason(name))
        return Error{ErrorKind::BadData, "template name \"" + escapedExcerpt(name) + "\" " + why};
    std::string text;
    std::string path = assetPath(name + ".json");
    if (!readText(path, text)) return Error{ErrorKind::NotFound, name + ": no such template (" + path + ")"};
    // Parsed when first copied: loading the game scene does not parse every level.
    TemplatePtr t = deferTemplate(name, std::move(text));
    // The text is still unparsed here, so a successful result does not mean the JSON is valid.
    templates_[name] = t;
    return t;
}

Result<Json> SceneLoader::readScene(const std::string& name) const {
    std::string text;
    if (!readText(assetPath("scenes/" + name + ".json"), text))
        return Error{ErrorKind::Io, "scenes/" + name + ".json: cannot read the scene file"};
    // The false turns exceptions off; bad JSON comes back as a discarded value instead.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Error{ErrorKind::BadData, "scenes/" + name + ".json: not valid JSON"};
    return fromNlohmann(std::move(doc));
}

std::string SceneLoader::takeAsked() {
    std::string name = std::move(asked_);
    // A moved-from string has unspecified contents; clearing it keeps the same request from being
    // taken twice.
    asked_.clear();
    return name;
}

std::shared_ptr<SceneLoad> SceneLoader::begin(const std::string& name, std::uint64_t frame) {
    auto load = std::make_shared<SceneLoad>();
    load->name = name;
    // Replaces a load still pending, which due then no longer advances.
    loading_ = load;
    loadingDoc_ = nullptr;
    loadingFrame_ = frame;
    return load;
}

std::shared_ptr<SceneLoad> SceneLoader::due(std::uint64_t frame, Json& doc) {
    // With one call a frame, a load begun in frame 10 is read in frame 11 and handed over in frame
    // 12 at the earliest.
    if (!loading_ || frame <= loadingFrame_) return nullptr;
    SceneLoad& load = *loading_;
    if (loadingDoc_.is_null()) {
        Result<Json> read = readScene(load.name);
        if (!read) {
            log::error("scenes/" + load.name + ".json: cannot load the scene");
            // The null returned below also means "not yet", so a failure shows only in these
            // flags; isDone is set too, to end a wait on it.
            load.failed = load.isDone = true;
            loading_.reset();
            loadingDoc_ = nullptr;
            return nullptr;
        }
        loadingDoc_ = std::move(read).value();
        load.progress = 0.9f;
        return nullptr;
    }
    if (!load.allowSceneActivation) return nullptr;
    // Success leaves isDone untouched here, unlike failure.
    std::shared_ptr<SceneLoad> ready = std::move(loading_);
    loading_.reset();
    doc = std::move(loadingDoc_);
    loadingDoc_ = nullptr;
    return ready;
}

}  // namespace platform
