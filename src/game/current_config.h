#pragma once
// The configuration record in force, read at each use: the mediation core's, or the
// defaults while the game runs without a core (tools, tests of a lone scene).
#include "config/root.h"

namespace wobble {

class AdsManager;

const Root& currentConfig();
// The running mediation core, or null.
AdsManager* adsCore();

}  // namespace wobble
