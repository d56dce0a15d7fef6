// A device's comparison, compiled here once (see device_copy.cpp).
#include "sim/devices/device.h"

namespace qmx {

bool operator==(const Device&, const Device&) = default;

}  // namespace qmx
