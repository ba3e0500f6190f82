/*
 * Reads a scripted list of times at which the player leaves the game, then plays it back. The
 * reader validates and sorts the visits; beforeFrame walks them with a cursor and, for each one
 * due, pauses the engine, passes the time away and resumes it.
 */
#include "platform/app/background_visits.h"

#include <algorithm>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"

namespace platform {
namespace {

bool readSeconds(const nlohmann::json& entry, const char* key, const std::string& where, bool positive,
                 double& out, std::string& error) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) {
        error = where + "." + key + " must be a number of seconds";
        return false;
    }
    double v = it->get<double>();
    // The comparison is negated so that NaN, which fails every comparison, is refused as well.
    // Zero is allowed for a start time but not for a duration.
    if (!(positive ? v > 0 : v >= 0) || v > 1e7) {
        error = where + "." + key + (positive ? " must be above 0" : " must not be negative") + " (and below 10000000)";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

bool readBackgroundVisits(JsonView view, std::vector<BackgroundVisit>& out, std::string& error) {
    const nlohmann::json& value = nlohmannOf(view);
    // A null value counts as no setting: the call succeeds and out keeps what it held.
    if (value.is_null()) return true;
    if (!value.is_array()) {
        error = "background must be a list of {\"atSeconds\": ..., \"forSeconds\": ...}";
        return false;
    }
    // Visits gather in a local list, so an error in a later entry leaves out unchanged.
    std::vector<BackgroundVisit> visits;
    for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& entry = value[i];
        const std::string where = "background[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            error = where + " must be an object with atSeconds and forSeconds";
            return false;
        }
        // Unknown keys are errors, so a misspelled key is reported by name.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "atSeconds" && it.key() != "forSeconds") {
                error = where + "." + it.key() + " is not a known key (atSeconds, forSeconds)";
                return false;
            }
        BackgroundVisit visit;
        if (!readSeconds(entry, "atSeconds", where, false, visit.atSeconds, error) ||
            !readSeconds(entry, "forSeconds", where, true, visit.forSeconds, error))
            return false;
        visits.push_back(visit);
    }
    // Playback looks only at the next visit, so a later time listed first would hold back the
    // earlier ones. The stable sort keeps list order for equal times.
    std::stable_sort(visits.begin(), visits.end(),
                     [](const BackgroundVisit& a, const BackgroundVisit& b) { return a.atSeconds < b.atSeconds; });
    out = std::move(visits);
    return true;
}

void BackgroundVisits::beforeFrame(Engine& engine) {
    // The loop plays every visit that is due, so one long frame can run several in a row. The
    // small tolerance lets a visit start on its frame when summed frame times fall a rounding
    // error short.
    while (next_ < visits_.size() && engine.unscaledTime() + 1e-9 >= visits_[next_].atSeconds) {
        const BackgroundVisit& visit = visits_[next_++];
        std::ostringstream text;
        text << "the player leaves the game for " << visit.forSeconds << " s";
        log::info(text.str());
        engine.setApplicationPaused(true);
        // The time passes between pause and resume, so the engine is in its paused state when it
        // is told of the absence.
        engine.passDeviceTime(visit.forSeconds);
        log::info("the player is back in the game");
        engine.setApplicationPaused(false);
    }
}

}  // namespace platform
