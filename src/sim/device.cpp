#include "sim/device.h"

namespace qmx {

// The learned tables and protocol state each belong to their own part; each
// part's owner clears its own members here as its runtime state arrives.
void Device::reset_runtime() { logged_state = LoggedState{}; }

}  // namespace qmx
