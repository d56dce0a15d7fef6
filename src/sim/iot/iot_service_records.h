// The IoT registration service of a server device: its accounts, the things
// registered with it, the conditions its users added and (in memory only)
// the sign-ins of its web pages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "record/schema.h"
#include "sim/iot/iot_thing_records.h"

namespace qmx {

// The test of a condition's watched value against its `when_value`.
enum class IotOp : uint8_t {
  Is,
  IsNot,
  Below,
  Above,
};
inline constexpr std::array<std::string_view, 4> kIotOpNames{"Is", "IsNot", "Below", "Above"};

// People sign in to the web pages with an account; things register under it.
struct IotAccount {
  std::string name;
  std::string password;

  friend bool operator==(const IotAccount&, const IotAccount&) = default;
};

// A thing as the service knows it. Conditions name things by `serial` (the
// thing device's serial number); `owner` is the account it registered under.
struct RegisteredThing {
  uint32_t serial = 0;
  std::string name;
  ThingType thing = ThingType::Lamp;
  std::string owner;
  // The property values the thing last reported, in its kind's property order.
  std::vector<int32_t> state;

  // runtime, not saved: the address and TCP port the thing registered from
  // and the simulated time (µs) of its last accepted Register or Update. It
  // is online while it has an endpoint and was heard less than 16 s ago; a
  // read record has no endpoint, so the thing is offline until it registers.
  std::optional<std::pair<Ipv4Addr, uint16_t>> endpoint;
  uint64_t last_heard = 0;

  friend bool operator==(const RegisteredThing&, const RegisteredThing&) = default;
};

// "If <when_thing> <when_prop> <op> <when_value>, set <then_thing> <then_prop>
// to <then_value>". The value texts are interpreted against their property
// only when the condition is evaluated; nothing here is checked on load.
struct IotRule {
  std::string owner;
  std::string name;
  uint32_t when_thing = 0;
  std::string when_prop;
  IotOp op = IotOp::Is;
  std::string when_value;
  uint32_t then_thing = 0;
  std::string then_prop;
  std::string then_value;

  friend bool operator==(const IotRule&, const IotRule&) = default;
};

// Services::iot. A service left out of a saved file is off and empty.
struct IotService {
  bool on = false;
  std::vector<IotAccount> accounts;
  std::vector<RegisteredThing> things;
  std::vector<IotRule> rules;

  // runtime, not saved: the web pages' sign-ins as (cookie value, account
  // name); empty after a read, so everyone signs in again.
  std::vector<std::pair<std::string, std::string>> sessions;

  friend bool operator==(const IotService&, const IotService&) = default;
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<IotOp> {
  static constexpr std::string_view name = "IotOp";
  static constexpr const auto& names = kIotOpNames;
};

template <>
struct Schema<IotAccount> {
  static constexpr std::string_view name = "IotAccount";
  static constexpr auto fields = std::make_tuple(field("name", &IotAccount::name, Required),
                                                 field("password", &IotAccount::password, Required));
};

template <>
struct Schema<RegisteredThing> {
  using T = RegisteredThing;
  static constexpr std::string_view name = "RegisteredThing";
  static constexpr auto fields =
      std::make_tuple(field("serial", &T::serial, Required), field("name", &T::name, Required),
                      field("thing", &T::thing, Required), field("owner", &T::owner, Required),
                      field("state", &T::state, Required));
};

template <>
struct Schema<IotRule> {
  using T = IotRule;
  static constexpr std::string_view name = "IotRule";
  static constexpr auto fields = std::make_tuple(
      field("owner", &T::owner, Required), field("name", &T::name, Required),
      field("when_thing", &T::when_thing, Required), field("when_prop", &T::when_prop, Required),
      field("op", &T::op, Required), field("when_value", &T::when_value, Required),
      field("then_thing", &T::then_thing, Required), field("then_prop", &T::then_prop, Required),
      field("then_value", &T::then_value, Required));
};

// The web sign-ins are not saved: after a load everyone signs in again.
template <>
struct Schema<IotService> {
  using T = IotService;
  static constexpr std::string_view name = "IotService";
  static constexpr auto fields =
      std::make_tuple(field("on", &T::on, Required), field("accounts", &T::accounts, Required),
                      field("things", &T::things, Required), field("rules", &T::rules, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::IotService);
QMX_RECORD_EXTERN(qmx::IotRule);
