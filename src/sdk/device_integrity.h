#pragma once
// The operating system's device-integrity information. A desktop has neither flag: both
// read false unless the settings "deviceRooted" / "usbDebugging" say otherwise, so that
// the configuration server's handling of such devices can be tried here.
namespace sdk {

bool isDeviceRooted();
bool isUsbDebuggingEnabled();

}  // namespace sdk
