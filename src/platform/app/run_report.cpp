/*
 * Builds the run's JSON report in one object, starting from zeroed frame fields and then letting
 * the registered section writers fill in theirs. Section writers live in a process-wide list that
 * the constructor reads once, so a section registered later appears only in reports made after it.
 * Frame count and game time stay 0 until recordFrames copies them in, so that call belongs before
 * text or writeFile.
 */
#include "platform/app/run_report.h"

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/storage/files.h"

namespace platform {

namespace {

struct Section {
    std::string name;
    ReportSectionWriter writer;
};

std::vector<Section>& sections() {
    static std::vector<Section> registered;
    return registered;
}

}  // namespace

void RunReport::registerSection(const std::string& name, ReportSectionWriter writer) {
    for (Section& section : sections()) {
        // Replacing in place keeps the section's position, and so the order in which the writers
        // run.
        if (section.name == name) {
            section.writer = std::move(writer);
            return;
        }
    }
    sections().push_back({name, std::move(writer)});
}

RunReport::RunReport() : fields_({{"frames", 0}, {"gameSeconds", 0.0}}) {
    for (const Section& section : sections()) section.writer(*this);
}

void RunReport::set(const std::string& key, nlohmann::json value) { fields_[key] = std::move(value); }

void RunReport::append(const std::string& key, nlohmann::json value) {
    // A missing key is created as null here, which the next line turns into an empty array.
    nlohmann::json& list = fields_[key];
    if (!list.is_array()) list = nlohmann::json::array();
    list.push_back(std::move(value));
}

// Creates missing steps on the way down. A non-object found midway is replaced by an empty object
// and its old value is lost. An empty path gives null, so setIn can't overwrite the whole report.
nlohmann::json* RunReport::nodeAt(std::initializer_list<std::string> path) {
    if (path.size() == 0) return nullptr;
    nlohmann::json* node = &fields_;
    for (const std::string& part : path) {
        if (!node->is_object()) *node = nlohmann::json::object();
        node = &(*node)[part];
    }
    return node;
}

void RunReport::setIn(std::initializer_list<std::string> path, nlohmann::json value) {
    if (nlohmann::json* node = nodeAt(path)) *node = std::move(value);
}

void RunReport::increment(std::initializer_list<std::string> path, std::int64_t by) {
    nlohmann::json* node = nodeAt(path);
    if (!node) return;
    // A new node is null and counts from 0, as does a non-integer such as 2.5.
    std::int64_t now = node->is_number_integer() ? node->get<std::int64_t>() : 0;
    *node = now + by;
}

const nlohmann::json& RunReport::get(const std::string& key) const {
    static const nlohmann::json absent;
    auto it = fields_.find(key);
    return it == fields_.end() ? absent : *it;
}

void RunReport::recordFrames(const Engine& engine) {
    fields_["frames"] = engine.frameCount();
    fields_["gameSeconds"] = engine.time();
}

std::string RunReport::text() const {
    // Level names come from data files: bad UTF-8 must not cost the whole report.
    return fields_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Result<void> RunReport::writeFile(const std::string& path) const {
    std::string body = text();
    return writeFileAtomic(path, body.data(), body.size());
}

RunReport& runReport(Engine& engine) {
    if (RunReport* installed = engine.service<RunReport>()) return *installed;
    auto fresh = std::make_shared<RunReport>();
    engine.setService<RunReport>(fresh);
    return *fresh;
}


}  // namespace platform
