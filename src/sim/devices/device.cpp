#include "sim/devices/device.h"

// The device's operations live with their concerns: ports and modules in
// modules.cpp, the defaults in device_defaults.cpp, the runtime reset in
// load_fixup.cpp.
