#pragma once
// A headless run's player leaving the game and coming back (the "background" setting:
// [{"atSeconds": 40, "forSeconds": 5}]). At each visit's time on the device's clock the
// application is paused, the clock moves on by the visit's length with no frame run, and
// the application resumes; a window gets the same from its focus and minimise events.
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/json/json_value.h"

namespace platform {

class Engine;

struct BackgroundVisit {
    double atSeconds = 0;
    double forSeconds = 0;
};

// Reads the setting (null: no visits), in the order of their times. A value that is not
// a list of {"atSeconds", "forSeconds"} objects with non-negative numbers (and a positive
// length) fails with an error naming the entry.
Result<std::vector<BackgroundVisit>> readBackgroundVisits(JsonView value);

class BackgroundVisits {
public:
    explicit BackgroundVisits(std::vector<BackgroundVisit> visits) : visits_(std::move(visits)) {}
    // Before each headless frame: makes every visit that is due.
    void beforeFrame(Engine& engine);
    bool done() const { return next_ >= visits_.size(); }

private:
    std::vector<BackgroundVisit> visits_;
    size_t next_ = 0;
};

}  // namespace platform
