/*
 * Answers both device questions from the settings store; the machine itself is not probed.
 */
#include "platform/sdk/device_integrity.h"

#include "platform/app/settings_store.h"

namespace platform {

bool isDeviceRooted() { return settings().boolean("deviceRooted"); }
bool isUsbDebuggingEnabled() { return settings().boolean("usbDebugging"); }

}  // namespace platform
