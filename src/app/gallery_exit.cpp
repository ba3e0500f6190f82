/*
 * Asks the application to quit with the success status on the frame in which back is pressed,
 * without confirmation.
 */
#include "app/gallery_exit.h"

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace wobble {

void GalleryExit::describe(platform::TypeBuilder<GalleryExit>&) {}

void GalleryExit::update() {
    if (engine().input().backPressed()) platform::application(engine()).quit(platform::exit_status::kOk);
}

}  // namespace wobble
