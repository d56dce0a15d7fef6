// The AAA part of the IOS-style configuration: "aaa new-model", the named
// login method lists and the RADIUS and TACACS+ server entries.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

namespace qmx {

// One method of a login method list; the command words are "local", "none",
// "group radius" and "group tacacs+".
enum class AaaMethod { Local, None, GroupRadius, GroupTacacs };
inline constexpr std::array<std::string_view, 4> kAaaMethodNames{"Local", "None", "GroupRadius",
                                                                 "GroupTacacs"};

// A server entry. "radius-server host <ip>" makes one without a name; "radius
// server <word>" makes a named one whose address may still be missing.
struct AaaServer {
  std::optional<std::string> name;
  std::optional<Ipv4Addr> ip;
  std::optional<std::string> key;  // none: the global key applies
  friend bool operator==(const AaaServer&, const AaaServer&) = default;
};

// A named login method list: its name and its methods in order.
using AaaLoginList = std::pair<std::string, std::vector<AaaMethod>>;

struct AaaConfig {
  bool new_model = false;
  // The command line keeps one pair per name, "default" first; a loaded world
  // may hold repeats, and then the first pair of a name wins.
  std::vector<AaaLoginList> login_lists;
  std::vector<AaaServer> radius;
  std::vector<AaaServer> tacacs;
  std::optional<std::string> radius_key;
  std::optional<std::string> tacacs_key;
  friend bool operator==(const AaaConfig&, const AaaConfig&) = default;

  // The methods a login check uses for the list `name` ("default" when the
  // line names none): those of the first pair of that name, else local only.
  std::vector<AaaMethod> login_methods(std::string_view name) const {
    for (const auto& [list, methods] : login_lists) {
      if (list == name) return methods;
    }
    return {AaaMethod::Local};
  }
};

}  // namespace qmx

namespace qmx::rec {

template <>
struct Schema<AaaMethod> {
  static constexpr std::string_view name = "AaaMethod";
  static constexpr const auto& names = kAaaMethodNames;
};

template <>
struct Schema<AaaServer> {
  using T = AaaServer;
  static constexpr std::string_view name = "AaaServer";
  static constexpr auto fields = std::make_tuple(
      field("name", &T::name, Optional), field("ip", &T::ip, Optional), field("key", &T::key, Optional));
};

template <>
struct Schema<AaaConfig> {
  using T = AaaConfig;
  static constexpr std::string_view name = "AaaConfig";
  static constexpr auto fields = std::make_tuple(
      field("new_model", &T::new_model, Required), field("login_lists", &T::login_lists, Required),
      field("radius", &T::radius, Required), field("tacacs", &T::tacacs, Required),
      field("radius_key", &T::radius_key, Optional), field("tacacs_key", &T::tacacs_key, Optional));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::AaaConfig);
QMX_RECORD_EXTERN(qmx::AaaServer);
