/*
 * Turns the "background" setting into a time-ordered list of visits and plays them against the
 * engine's clock. Reading checks each entry and sorts the list; beforeFrame then walks it with one
 * index that only moves forward, so it depends on that order: a visit placed after a later one
 * would be made late.
 */
#include "platform/app/background_visits.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"

namespace platform {
namespace {

Error badVisit(std::string message) { return Error{ErrorKind::BadData, std::move(message)}; }

// `positive` picks the lower bound: 0 is accepted for atSeconds but refused for forSeconds, where
// a visit must last some time.
Result<double> readSeconds(const nlohmann::json& entry, const char* key, const std::string& where, bool positive) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return badVisit(where + "." + key + " must be a number of seconds");
    double v = it->get<double>();
    if (!(positive ? v > 0 : v >= 0) || v > 1e7) {
        return badVisit(where + "." + key + (positive ? " must be above 0" : " must not be negative") +
                        " (and below 10000000)");
    }
    return v;
}

}  // namespace

Result<std::vector<BackgroundVisit>> readBackgroundVisits(JsonView view) {
    const nlohmann::json& value = nlohmannOf(view);
    std::vector<BackgroundVisit> visits;
    if (value.is_null()) return visits;
    if (!value.is_array()) return badVisit("background must be a list of {\"atSeconds\": ..., \"forSeconds\": ...}");
    for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& entry = value[i];
        const std::string where = "background[" + std::to_string(i) + "]";
        if (!entry.is_object()) return badVisit(where + " must be an object with atSeconds and forSeconds");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "atSeconds" && it.key() != "forSeconds")
                return badVisit(where + "." + it.key() + " is not a known key (atSeconds, forSeconds)");
        Result<double> at = readSeconds(entry, "atSeconds", where, false);
        if (!at) return at.error();
        Result<double> length = readSeconds(entry, "forSeconds", where, true);
        if (!length) return length.error();
        visits.push_back({*at, *length});
    }
    // A stable sort keeps visits with the same atSeconds in the order the setting lists them.
    std::stable_sort(visits.begin(), visits.end(),
                     [](const BackgroundVisit& a, const BackgroundVisit& b) { return a.atSeconds < b.atSeconds; });
    return visits;
}

void BackgroundVisits::beforeFrame(Engine& engine) {
    // The clock is read again for each visit, so one that falls due during another is still made
    // before the same frame. The small tolerance absorbs rounding in the clock: 39.9999999995
    // already counts as 40.
    while (next_ < visits_.size() && engine.unscaledTime() + 1e-9 >= visits_[next_].atSeconds) {
        // The index moves on before the engine is called, so a visit is not repeated even if
        // pausing leads back here.
        const BackgroundVisit& visit = visits_[next_++];
        std::ostringstream text;
        text << "the player leaves the game for " << visit.forSeconds << " s";
        log::info(text.str());
        engine.setApplicationPaused(true);
        engine.passDeviceTime(visit.forSeconds);
        log::info("the player is back in the game");
        engine.setApplicationPaused(false);
    }
}

}  // namespace platform
