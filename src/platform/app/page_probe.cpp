/*
 * Empty probe calls: the arguments are dropped and nothing is stored.
 */
#include "platform/app/page_probe.h"

namespace platform {

void setProbedEngine(Engine*) {}

void setProbePoint(const std::string&, ProbePoint) {}

}  // namespace platform
