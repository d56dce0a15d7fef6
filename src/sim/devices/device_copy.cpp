// A device's construction, copy, move and destruction, compiled here once: each
// instantiates the same members of every record a device holds, so a file
// that copies a device only calls them. Assignment and comparison have units
// of their own, which keeps each of the three a short compile.
#include "sim/devices/device.h"

namespace qmx {

Device::Device() = default;
Device::Device(const Device&) = default;
Device::Device(Device&&) noexcept = default;
Device::~Device() = default;

}  // namespace qmx
