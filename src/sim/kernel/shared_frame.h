// A frame shared by every holder that needs the same bytes: the event that
// carries it, the copies a flood sends out of many ports, and the trace
// records that show it. A shared frame never changes, so world copies that
// share one stay independent values; a holder that needs another frame makes
// a new one.
#pragma once

#include <memory>

#include "pdu/frame.h"

namespace qmx {

using SharedFrame = std::shared_ptr<const Frame>;

// A new shared frame. Its room comes from a pool of rooms given back by
// frames no longer held, so steady traffic does not reach the heap.
SharedFrame share_frame(Frame&& frame);
SharedFrame share_frame(const Frame& frame);

}  // namespace qmx
