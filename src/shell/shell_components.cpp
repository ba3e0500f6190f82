/*
 * Puts the shell's components into the type registry under string names, then registers the
 * settings and the report section that go with them.
 */
#include "shell/shell_components.h"

#include "shell/bb_canvas_scaler.h"
#include "shell/ddol_manager.h"
#include "shell/itween_manager.h"
#include "shell/load_scene_manager.h"
#include "shell/loading_manager.h"
#include "shell/loading_screen_chooser.h"
#include "shell/popup_closer.h"
#include "shell/show_on_enable.h"
#include "shell/stored_progress.h"
#include "platform/core/type_registry.h"

namespace wobble {

void registerShellComponents(platform::TypeRegistry& registry) {
    // The string is separate from the C++ class name, so a class can be renamed without changing
    // the name it is registered under.
    registry.add<BBCanvasScaler>("BBCanvasScaler");
    registry.add<DDOL_Manager>("DDOL_Manager");
    registry.add<ItweenManager>("ItweenManager");
    registry.add<LoadSceneManager>("LoadSceneManager");
    registry.add<LoadingManager>("LoadingManager");
    registry.add<LoadingScreenChooser>("LoadingScreenChooser");
    registry.add<PopupCloser>("PopupCloser");
    registry.add<ShowOnEnable>("ShowOnEnable");
    registerShellSettings();
    registerLoadingScreenSettings();
    registerStoredProgressReportSection();
}

}  // namespace wobble
