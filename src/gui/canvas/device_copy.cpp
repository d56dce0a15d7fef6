#include "gui/canvas/device_copy.h"

namespace qmx {

bool kind_reloads_config(DeviceKind kind) {
  return kind == DeviceKind::Switch || kind == DeviceKind::L3Switch || kind == DeviceKind::Router ||
         kind == DeviceKind::Firewall;
}

}  // namespace qmx
