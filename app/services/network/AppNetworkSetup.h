#pragma once

// Start-up configuration of the network library: registers a new
// NetworkSettingSource in the shared settings, leaves the unused TLS and
// host flags off and sets the default time-out to 30 seconds. Call once on
// the main thread before the first request.
namespace AppNetworkSetup {

void setupNetworkSetting();

} // namespace AppNetworkSetup
