#include "sdk/device_integrity.h"

#include "platform/app/settings_store.h"
#include "platform/core/engine.h"

namespace platform {

bool isDeviceRooted() { return settings(Engine::current()).boolean("deviceRooted"); }
bool isUsbDebuggingEnabled() { return settings(Engine::current()).boolean("usbDebugging"); }

}  // namespace platform
