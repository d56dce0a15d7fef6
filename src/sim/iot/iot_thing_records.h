// The IoT part of a device of the kind Iot: what kind of thing it is, the
// current value of each of its properties, how it reaches its IoT server,
// and (in memory only) the state of its link to that server.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"
#include "sim/kernel/keys.h"

namespace qmx {

// The kinds of thing, in catalogue order; the order also numbers the
// "iot-<kind>" models.
enum class ThingType : uint8_t {
  Lamp,
  Fan,
  Door,
  Window,
  Siren,
  Sprinkler,
  MotionSensor,
  TemperatureSensor,
  SmokeDetector,
};
inline constexpr std::array<std::string_view, 9> kThingTypeNames{
    "Lamp",         "Fan", "Door", "Window", "Siren", "Sprinkler", "MotionSensor", "TemperatureSensor",
    "SmokeDetector"};

// How a thing reaches its IoT server. While `on` is false or `address` is
// none the thing makes no connection; the account fields may be empty.
struct IotServerSetting {
  bool on = false;
  std::optional<Ipv4Addr> address;
  std::string user;
  std::string password;

  friend bool operator==(const IotServerSetting&, const IotServerSetting&) = default;
};

// Where a thing stands with its server, as the device window reports it.
namespace iot_status {
struct NotSet {
  friend bool operator==(const NotSet&, const NotSet&) = default;
};
struct WaitingForAddress {
  friend bool operator==(const WaitingForAddress&, const WaitingForAddress&) = default;
};
struct Connecting {
  friend bool operator==(const Connecting&, const Connecting&) = default;
};
struct Registered {
  friend bool operator==(const Registered&, const Registered&) = default;
};
// The server answered the registration with a refusal; `text` is its reason.
struct Refused {
  std::string text;
  friend bool operator==(const Refused&, const Refused&) = default;
};
// The connection could not be made or broke; `text` says why.
struct Unreachable {
  std::string text;
  friend bool operator==(const Unreachable&, const Unreachable&) = default;
};
}  // namespace iot_status

using IotThingStatus = std::variant<iot_status::NotSet, iot_status::WaitingForAddress, iot_status::Connecting,
                                    iot_status::Registered, iot_status::Refused, iot_status::Unreachable>;
inline constexpr std::array<std::string_view, 6> kIotThingStatusNames{
    "NotSet", "WaitingForAddress", "Connecting", "Registered", "Refused", "Unreachable"};

// Device::iot. `state` holds one value per property of the kind, in the
// kind's property order (a choice is its position); its length is not
// checked against the kind, so code reading it must cope with a short or
// long list.
struct IotThing {
  ThingType thing = ThingType::Lamp;
  std::vector<int32_t> state;
  IotServerSetting server;

  // runtime, not saved: a read or reset thing starts not registered, with no
  // connection, both times 0 and nothing to report.
  IotThingStatus status;
  // The TCP connection job to the server.
  std::optional<JobKey> connection;
  // Simulated time (µs) before which no new connection is started.
  uint64_t retry_at = 0;
  // Simulated time (µs) of the last Register or Update sent.
  uint64_t last_report = 0;
  // A property changed since the last report.
  bool dirty = false;

  friend bool operator==(const IotThing&, const IotThing&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<ThingType> {
  static constexpr std::string_view name = "ThingType";
  static constexpr const auto& names = kThingTypeNames;
};

template <>
struct Schema<IotServerSetting> {
  using T = IotServerSetting;
  static constexpr std::string_view name = "IotServerSetting";
  static constexpr auto fields =
      std::make_tuple(field("on", &T::on, Required), field("address", &T::address, Optional),
                      field("user", &T::user, Required), field("password", &T::password, Required));
};

// The link to the server is not saved: a loaded thing starts unregistered.
template <>
struct Schema<IotThing> {
  using T = IotThing;
  static constexpr std::string_view name = "IotThing";
  static constexpr auto fields =
      std::make_tuple(field("thing", &T::thing, Required), field("state", &T::state, Required),
                      field("server", &T::server, Defaulted));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::IotThing);
QMX_RECORD_EXTERN(qmx::IotServerSetting);
