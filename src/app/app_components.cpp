#include "app/app_components.h"

#include "app/autoplayer.h"
#include "app/frame_times.h"
#include "app/gallery_exit.h"
#include "app/run_director.h"
#include "levels/level_components.h"
#include "platform/core/type_registry.h"

namespace wobble {

void registerAppComponents(platform::TypeRegistry& registry) {
    registerGameComponents(registry);
    registry.add<Autoplayer>("Autoplayer");
    registry.add<RunDirector>("RunDirector");
    registry.add<GalleryExit>("GalleryExit");
    registerAutoplaySettings();
    FrameTimes::registerReportSection();
}

}  // namespace wobble
