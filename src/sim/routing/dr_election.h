// The designated-router election of a broadcast segment, shared by OSPF
// and OSPFv3. The engines gather the candidates of one interface and decide
// whether its wait has run; this decides who is DR and who is BDR.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "pdu/addr.h"

namespace qmx {

// One router that may be elected: a neighbour as its last Hello describes
// it, or the router itself with what it elected last.
struct DrCandidate {
  // What the DR and BDR fields name it by: its interface address for OSPF,
  // its router ID for OSPFv3.
  Ipv4Addr id;
  Ipv4Addr router_id;
  uint8_t priority = 0;
  // The DR and BDR it announces; naming itself is declaring itself.
  Ipv4Addr dr;
  Ipv4Addr bdr;
};

// Whether the interface has waited long enough to elect a DR of its own
// choosing rather than one that declares itself.
enum class DrWait : uint8_t { Running, Over };

using DrBdr = std::pair<Ipv4Addr, Ipv4Addr>;

// The new (DR, BDR) of an interface from its candidates (neighbours first,
// in table order, then the router itself, named `own`, declaring what it
// stored last), computed from what every candidate declares:
// - BDR: of the candidates that do not declare themselves DR, the best of
//   those that declare themselves BDR, else the best of them all.
// - DR: the best of those that declare themselves DR, else the new BDR.
// When the router itself thereby becomes or stops being DR or BDR, both are
// computed once more with the router declaring the first result, so that it
// never declares itself both.
// The best is the highest (priority, router ID); the later candidate wins a
// tie. Stability comes from the declarations: a router that joins later
// declares nothing and so pre-empts nobody, while of two segments that merge
// with a DR each, the better DR stays.
// While the wait runs the router elects nothing, (0.0.0.0, 0.0.0.0), until
// a neighbour declares itself BDR or declares itself DR with no BDR beside
// it (the backup has been seen); once it has elected, it no longer waits.
DrBdr elect_dr_bdr(std::span<const DrCandidate> candidates, Ipv4Addr own, DrBdr stored, DrWait wait);

}  // namespace qmx
