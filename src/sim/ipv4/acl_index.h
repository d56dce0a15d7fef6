// The lookup structure behind Acl::first_match: the entries compiled to
// plain masks and ranges, grouped by their pair of address wildcards and
// hashed by the masked addresses, so a long list costs a few probes per
// packet instead of a walk over every line. It is runtime only: it is never
// saved, a copy of a list starts without one, and it is rebuilt on the first
// match after the entries change.
#pragma once

#include <cstddef>
#include <memory>

namespace qmx {

class AclMatchIndex {
 public:
  struct Impl;

  AclMatchIndex();
  // Copies start empty: a world snapshot stays cheap and rebuilds lazily.
  AclMatchIndex(const AclMatchIndex&);
  AclMatchIndex& operator=(const AclMatchIndex&);
  AclMatchIndex(AclMatchIndex&&) noexcept;
  AclMatchIndex& operator=(AclMatchIndex&&) noexcept;
  ~AclMatchIndex();

  void invalidate() const;
  // Never part of a list's value.
  friend bool operator==(const AclMatchIndex&, const AclMatchIndex&) { return true; }

  mutable std::unique_ptr<Impl> impl;
};

}  // namespace qmx
