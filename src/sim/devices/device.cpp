#include "sim/devices/device.h"

// The device's operations live with their concerns: ports and modules in
// modules.cpp, the defaults in device_defaults.cpp, the runtime reset in
// load_fixup.cpp. Its copies, moves and comparison are compiled here.

namespace qmx {

Device::Device() = default;
Device::Device(const Device&) = default;
Device::Device(Device&&) noexcept = default;
Device& Device::operator=(const Device&) = default;
Device& Device::operator=(Device&&) noexcept = default;
Device::~Device() = default;
bool operator==(const Device&, const Device&) = default;

}  // namespace qmx
