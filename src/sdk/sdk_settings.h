#pragma once
// The settings keys the SDK stand-ins read: what the simulated ad networks and the
// attribution SDK do, and the device-integrity flags. `attribution` and `adNetworks` are
// read into their typed form (`AttributionScript`, `AdSimulationSettings`) when a
// settings document is merged, so a bad value fails the file and is never read again.
namespace sdk {

void registerSdkSettings();

}  // namespace sdk
