/*
 * Gathers facts about a run in one JSON object and prints it as indented text. Section writers
 * live in a process-wide list and fill each report as it is constructed, so they must be
 * registered before that; later updates go by key or by nested path. Each engine keeps its report
 * as a service.
 */
#include "platform/core/run_report.h"

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"

namespace platform {

namespace {

struct Section {
    std::string name;
    ReportSectionWriter writer;
};

std::vector<Section>& sections() {
    // A function-local static is built on first call, so registering from another file's static
    // initialiser does not depend on initialisation order.
    static std::vector<Section> registered;
    return registered;
}

}  // namespace

void RunReport::registerSection(const std::string& name, ReportSectionWriter writer) {
    for (Section& section : sections()) {
        if (section.name == name) {
            // Replaced in place, so the section keeps its turn in the order the writers run.
            section.writer = std::move(writer);
            return;
        }
    }
    sections().push_back({name, std::move(writer)});
}

namespace {

// The value at `path` inside nested objects, made on the way (null for an empty path).
nlohmann::json* nodeAt(nlohmann::json& fields, std::initializer_list<std::string> path) {
    // Without this an empty path would address the root, and setIn would overwrite the whole
    // report.
    if (path.size() == 0) return nullptr;
    nlohmann::json* node = &fields;
    for (const std::string& part : path) {
        // Covers both a key just created as null and an older plain value, which is lost: with "a"
        // holding 5, setIn({"a", "b"}, 1) leaves {"a": {"b": 1}}.
        if (!node->is_object()) *node = nlohmann::json::object();
        node = &(*node)[part];
    }
    return node;
}

}  // namespace

RunReport::RunReport() : fields_({{"frames", 0}, {"gameSeconds", 0.0}}) {
    for (const Section& section : sections()) section.writer(*this);
}

void RunReport::set(const std::string& key, Json value) { nlohmannOf(fields_)[key] = std::move(nlohmannOf(value)); }

void RunReport::append(const std::string& key, Json value) {
    nlohmann::json& list = nlohmannOf(fields_)[key];
    if (!list.is_array()) list = nlohmann::json::array();
    list.push_back(std::move(nlohmannOf(value)));
}

void RunReport::setIn(std::initializer_list<std::string> path, Json value) {
    if (nlohmann::json* node = nodeAt(nlohmannOf(fields_), path)) *node = std::move(nlohmannOf(value));
}

void RunReport::increment(std::initializer_list<std::string> path, std::int64_t by) {
    nlohmann::json* node = nodeAt(nlohmannOf(fields_), path);
    if (!node) return;
    // A missing counter is null and starts from 0. So does one holding a fraction or text: 2.5
    // incremented by 1 becomes 1.
    std::int64_t now = node->is_number_integer() ? node->get<std::int64_t>() : 0;
    *node = now + by;
}

JsonView RunReport::get(const std::string& key) const { return fields_[key]; }

void RunReport::recordFrames(const Engine& engine) {
    nlohmannOf(fields_)["frames"] = engine.frameCount();
    nlohmannOf(fields_)["gameSeconds"] = engine.time();
}

std::string RunReport::text() const {
    // Level names come from data files: bad UTF-8 must not cost the whole report.
    return nlohmannOf(fields_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

RunReport& runReport(Engine& engine) {
    if (RunReport* installed = engine.service<RunReport>()) return *installed;
    // Sections registered after this point do not appear in the installed report.
    auto fresh = std::make_shared<RunReport>();
    engine.setService<RunReport>(fresh);
    return *fresh;
}


}  // namespace platform
