// The message-of-the-day banner a login shows before its prompt.
#pragma once

#include <string>
#include <vector>

#include "sim/devices/device.h"

namespace qmx {

// The device's banner, one output line per stored line; nothing without one.
std::vector<std::string> motd_banner_lines(const Device& d);

}  // namespace qmx
