// IoT things: the catalogue of thing kinds with their properties, the value
// texts, and what a thing does on its own: the once-a-second tick that keeps
// it connected and registered with its IoT server, its reports and how it
// obeys the server's commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "pdu/tcp.h"
#include "sim/iot/iot_thing_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The port things register on.
inline constexpr uint16_t kIotPort = 1883;
// How long a thing waits after a lost connection, and after a refusal.
inline constexpr uint64_t kIotRetryDelay = 5'000'000;
inline constexpr uint64_t kIotRefusedDelay = 10'000'000;
// A registered thing reports at least this often.
inline constexpr uint64_t kIotReportInterval = 5'000'000;

// A choice property (value: index into `choices`, default `def`) or, when
// `choices` is empty, a number property with `unit`, `min`, `max`, `def`.
struct ThingProperty {
  std::string_view name;
  std::vector<std::string_view> choices;
  std::string_view unit;
  int32_t min = 0;
  int32_t max = 0;
  int32_t def = 0;
  bool settable = true;

  bool is_number() const { return choices.empty(); }
};

struct ThingTypeInfo {
  ThingType type = ThingType::Lamp;
  std::string_view model_key;  // after "iot-"
  std::string_view display;    // "Smart Lamp"
  std::string_view prefix;     // "Lamp"
  std::vector<ThingProperty> properties;
};

const ThingTypeInfo& thing_type_info(ThingType type);
const std::vector<ThingTypeInfo>& thing_catalogue();
// The kind whose display name is `display`, ignoring ASCII case.
std::optional<ThingType> thing_type_by_display(std::string_view display);
// The position of the property named `name` (ASCII case ignored).
std::optional<std::size_t> find_property(ThingType type, std::string_view name);
std::vector<int32_t> thing_defaults(ThingType type);

std::string value_text(const ThingProperty& prop, int32_t value);
std::optional<int32_t> parse_value(const ThingProperty& prop, std::string_view text);
std::string range_text(const ThingProperty& prop);
// (name, value text) for every property the state holds a value for.
IotState state_pairs(ThingType type, const std::vector<int32_t>& state);
std::vector<int32_t> state_from_pairs(ThingType type, const IotState& pairs);
// A loaded state padded with the defaults or cut to the kind's properties.
void fit_thing_state(IotThing& thing);

// The device window's operations on a thing.
void set_thing_property(World& world, DeviceKey dev, std::size_t property, int32_t value);
void set_iot_server_setting(World& world, DeviceKey dev, const IotServerSetting& setting);
std::string iot_status_text(const IotThingStatus& status, const std::optional<Ipv4Addr>& address);

// The thing's usable IPv4 address: none while it has only a link-local one.
std::optional<Ipv4Addr> thing_ipv4_address(const World& world, DeviceKey dev);
bool iot_report_state(World& world, DeviceKey dev, JobKey connection);

}  // namespace qmx
