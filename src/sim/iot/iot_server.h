// The IoT service of a server device: things register with it under an
// account and report their state; its conditions command other things.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "pdu/tcp.h"
#include "sim/iot/iot_service_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// A registered thing not heard from for this long is offline.
inline constexpr uint64_t kIotOnlineWindow = 16'000'000;

bool iot_check_account(const IotService& service, std::string_view user, std::string_view password);
bool iot_thing_online(const RegisteredThing& thing, uint64_t now);
std::string_view iot_op_text(IotOp op);
std::string iot_rule_text(const IotService& service, const IotRule& rule);
void iot_run_rules(World& world, DeviceKey server, std::string_view owner);
// Commands a registered thing through its connection; an error text when
// the thing, its property or the value is wrong or the thing is offline.
Status iot_command_thing(World& world, DeviceKey server, uint32_t serial, std::string_view property,
                         std::string_view value);

}  // namespace qmx
