// The lookup structure behind the appliance's connection table: where the
// entry of each flow (protocol, both addresses, both ports) sits, and the
// oldest last-seen time, so a packet costs a hash probe and the table is
// swept for aged entries only when one can have aged out. Runtime only:
// never saved, a copy starts empty, and it is rebuilt from the table
// whenever the table changed behind it.
#pragma once

#include <memory>

namespace qmx {

class FwConnIndex {
 public:
  struct Impl;

  FwConnIndex();
  FwConnIndex(const FwConnIndex&);
  FwConnIndex& operator=(const FwConnIndex&);
  FwConnIndex(FwConnIndex&&) noexcept;
  FwConnIndex& operator=(FwConnIndex&&) noexcept;
  ~FwConnIndex();

  void invalidate();
  friend bool operator==(const FwConnIndex&, const FwConnIndex&) { return true; }

  std::unique_ptr<Impl> impl;
};

}  // namespace qmx
