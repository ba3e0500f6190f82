#include "sdk/device_integrity.h"

#include "platform/app/settings_store.h"
#include "platform/core/engine.h"

namespace sdk {

bool isDeviceRooted() { return platform::settings(platform::Engine::current()).boolean("deviceRooted"); }
bool isUsbDebuggingEnabled() { return platform::settings(platform::Engine::current()).boolean("usbDebugging"); }

}  // namespace sdk
