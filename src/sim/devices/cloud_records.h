// The pairing table of a cloud device: which DSL or cable port is joined to
// which Ethernet port facing the provider's router.
#pragma once

#include <vector>

#include "record/schema.h"
#include "sim/devices/ifname.h"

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

template <>
struct qmx::rec::Schema<qmx::CloudPair> {
  using T = qmx::CloudPair;
  static constexpr std::string_view name = "CloudPair";
  static constexpr auto fields = std::make_tuple(rec::field("line", &T::line, rec::Required),
                                                 rec::field("ethernet", &T::ethernet, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::CloudConfig> {
  using T = qmx::CloudConfig;
  static constexpr std::string_view name = "CloudConfig";
  static constexpr auto fields = std::make_tuple(rec::field("pairs", &T::pairs, rec::Required));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::CloudConfig);
