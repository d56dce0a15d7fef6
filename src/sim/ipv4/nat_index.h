// The lookup structure behind the translation table: where the first row of
// each inside-local and inside-global key sits, which global addresses are
// in use and where the search for a free translated port goes on, so a
// packet costs a few hash probes however many translations there are.
// Runtime only: never saved, a copy starts empty, and it is rebuilt from the
// table whenever the table changed behind it (as clearing it does).
#pragma once

#include <memory>

namespace qmx {

class NatIndex {
 public:
  struct Impl;

  NatIndex();
  NatIndex(const NatIndex&);
  NatIndex& operator=(const NatIndex&);
  NatIndex(NatIndex&&) noexcept;
  NatIndex& operator=(NatIndex&&) noexcept;
  ~NatIndex();

  friend bool operator==(const NatIndex&, const NatIndex&) { return true; }

  mutable std::unique_ptr<Impl> impl;
};

}  // namespace qmx
