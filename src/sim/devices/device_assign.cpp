// A device's copy and move assignment, compiled here once (see device_copy.cpp).
#include "sim/devices/device.h"

namespace qmx {

Device& Device::operator=(const Device&) = default;
Device& Device::operator=(Device&&) noexcept = default;

}  // namespace qmx
