#include "sim/hooks.h"

#include "sim/kernel/world.h"

// Operations not written yet: each does nothing (or answers "no") until its
// subsystem replaces the body with the real one.

namespace qmx {

void iot_tick(World&, DeviceKey) {}
void iot_thing_connected(World&, JobKey) {}
std::optional<HttpResponse> iot_web_handle(World&, DeviceKey, const HttpRequest&) { return std::nullopt; }
void iot_thing_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}
void iot_server_message_received(World&, DeviceKey, std::size_t, const IotMessage&) {}

}  // namespace qmx
