/*
 * Finds the launch options installed as an engine service, or falls back to one shared,
 * default-constructed set.
 */
#include "platform/app/launch_options.h"

#include "platform/core/engine.h"

namespace platform {

const LaunchOptions& launchOptions(const Engine& engine) {
    static const LaunchOptions defaults;
    const LaunchOptions* installed = engine.service<LaunchOptions>();
    return installed ? *installed : defaults;
}


}  // namespace platform
