// The pairing table of a cloud device: which DSL or cable port is joined to
// which Ethernet port facing the provider's router.
#pragma once

#include <vector>

#include "sim/ifname.h"

namespace qmx {

struct CloudPair {
  IfName line;
  IfName ethernet;

  friend bool operator==(const CloudPair&, const CloudPair&) = default;
};

// Pairs in the order they were made. The simulator keeps one pair per line
// port; a saved table is taken as stored.
struct CloudConfig {
  std::vector<CloudPair> pairs;

  friend bool operator==(const CloudConfig&, const CloudConfig&) = default;
};

}  // namespace qmx
