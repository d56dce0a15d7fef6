// Small record types that exercise every rule of the record engine.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "base/u128.h"
#include "record/record.h"

namespace qmx::rec::test {

using Mac = std::array<std::uint8_t, 6>;

struct Vlan {
  std::string name;
  bool operator==(const Vlan&) const = default;
};

struct Iface {
  std::string name;
  Mac mac{};
  std::optional<std::pair<std::uint32_t, std::uint8_t>> v4;
  std::uint16_t mtu = 1500;
  bool operator==(const Iface&) const = default;
};

// 21 saved fields: a required one, a defaulted one, then the required
// `ifaces`, then defaulted numbers.
struct IpStack {
  std::string hostname;
  bool routing = false;
  std::vector<Iface> ifaces;
  std::uint8_t f3 = 0, f4 = 0, f5 = 0, f6 = 0, f7 = 0, f8 = 0, f9 = 0, f10 = 0, f11 = 0, f12 = 0, f13 = 0,
               f14 = 0, f15 = 0, f16 = 0, f17 = 0, f18 = 0, f19 = 0, f20 = 0;
  bool operator==(const IpStack&) const = default;
};

enum class Violation { Shutdown, Restrict, Protect };
enum class Duplex { Auto, Full, Half };

struct PortSec {
  bool enabled = false;
  std::uint16_t maximum = 0;
  bool sticky = false;
  Violation violation = Violation::Shutdown;
  std::optional<std::pair<Mac, std::uint16_t>> last_source;
  bool operator==(const PortSec&) const = default;
};

struct Fabric {
  std::map<std::uint16_t, Vlan> vlans;
  std::map<std::pair<std::uint16_t, Mac>, std::uint64_t> mac_table;
  std::set<std::uint32_t> areas;
  std::map<std::string, std::uint32_t> tags;
  std::array<std::uint8_t, 3> color{};
  bool operator==(const Fabric&) const = default;
};

struct Nums {
  std::uint8_t a = 0;
  std::uint16_t b = 0;
  std::uint32_t c = 0;
  std::uint64_t d = 0;
  std::int32_t e = 0;
  std::int64_t f = 0;
  float g = 0;
  double h = 0;
  U128 w;
  std::optional<nlohmann::json> raw;
  std::optional<std::tuple<std::uint16_t, std::uint16_t, std::string>> trip;
  bool operator==(const Nums&) const = default;
};

struct CmdUser {
  std::string user;
  bool operator==(const CmdUser&) const = default;
};
struct CmdRename {
  std::string from, to;
  bool operator==(const CmdRename&) const = default;
};
struct CmdList {
  bool operator==(const CmdList&) const = default;
};
struct CmdSub {
  std::uint64_t port = 0;
  std::optional<std::uint16_t> vlan;
  bool native = false;
  bool operator==(const CmdSub&) const = default;
};
// Put carries a whole record as its payload.
using FtpCmd = std::variant<CmdUser, CmdRename, CmdList, Vlan, CmdSub>;

struct Port {
  Duplex duplex = Duplex::Auto;
  FtpCmd cmd;
  bool operator==(const Port&) const = default;
};

// A record with a default value as a whole, and a field that is read but
// never written.
struct Extras {
  std::string notes = "none";
  std::vector<std::uint32_t> rects{7};
  float zoom = 1.0f;
  bool operator==(const Extras&) const = default;
};

// Refuses an index outside its own table after reading.
struct Table {
  std::vector<std::string> rows;
  std::uint32_t current = 0;
  bool operator==(const Table&) const = default;
};

enum class ThemeMode { Light, Dark };
enum class PortLabelMode { Never, OnHover, Always };

struct Prefs {
  PortLabelMode port_labels = PortLabelMode::OnHover;
  bool device_names = true;
  bool model_names = true;
  bool operator==(const Prefs&) const = default;
};

struct AppSettings {
  ThemeMode theme = ThemeMode::Light;
  std::map<std::string, std::string> model_names;
  Prefs prefs;
  bool operator==(const AppSettings&) const = default;
};

struct HsrpTrack {
  std::string iface;
  std::optional<std::uint32_t> sub;
  std::uint16_t decrement = 0;
  std::vector<std::uint16_t> path;
  bool operator==(const HsrpTrack&) const = default;
};

struct Everything {
  IpStack ip;
  PortSec ps;
  Fabric fab;
  Nums nums;
  std::vector<Port> ports;
  Extras extras;
  bool operator==(const Everything&) const = default;
};

}  // namespace qmx::rec::test

namespace qmx::rec {
using namespace qmx::rec::test;

template <>
struct Schema<Vlan> {
  static constexpr std::string_view name = "Vlan";
  static constexpr auto fields = std::make_tuple(field("name", &Vlan::name, Required));
};

template <>
struct Schema<Iface> {
  static constexpr std::string_view name = "Iface";
  static constexpr auto fields =
      std::make_tuple(field("name", &Iface::name, Required), field("mac", &Iface::mac, Required),
                      field("v4", &Iface::v4, Optional), field("mtu", &Iface::mtu, Defaulted));
};

template <>
struct Schema<IpStack> {
  static constexpr std::string_view name = "IpStack";
  static constexpr auto fields = std::make_tuple(
      field("hostname", &IpStack::hostname, Required), field("routing", &IpStack::routing, Defaulted),
      field("ifaces", &IpStack::ifaces, Required), field("f3", &IpStack::f3, Defaulted),
      field("f4", &IpStack::f4, Defaulted), field("f5", &IpStack::f5, Defaulted),
      field("f6", &IpStack::f6, Defaulted), field("f7", &IpStack::f7, Defaulted),
      field("f8", &IpStack::f8, Defaulted), field("f9", &IpStack::f9, Defaulted),
      field("f10", &IpStack::f10, Defaulted), field("f11", &IpStack::f11, Defaulted),
      field("f12", &IpStack::f12, Defaulted), field("f13", &IpStack::f13, Defaulted),
      field("f14", &IpStack::f14, Defaulted), field("f15", &IpStack::f15, Defaulted),
      field("f16", &IpStack::f16, Defaulted), field("f17", &IpStack::f17, Defaulted),
      field("f18", &IpStack::f18, Defaulted), field("f19", &IpStack::f19, Defaulted),
      field("f20", &IpStack::f20, Defaulted));
};

template <>
struct Schema<Violation> {
  static constexpr std::string_view name = "Violation";
  static constexpr std::array<std::string_view, 3> names{"Shutdown", "Restrict", "Protect"};
};

template <>
struct Schema<Duplex> {
  static constexpr std::string_view name = "Duplex";
  static constexpr std::array<std::string_view, 3> names{"Auto", "Full", "Half"};
};

template <>
struct Schema<PortSec> {
  static constexpr std::string_view name = "PortSecurity";
  static constexpr auto fields = std::make_tuple(
      field("enabled", &PortSec::enabled, Required), field("maximum", &PortSec::maximum, Required),
      field("sticky", &PortSec::sticky, Required), field("violation", &PortSec::violation, Required),
      field("last_source", &PortSec::last_source, Optional));
};

template <>
struct Schema<Fabric> {
  static constexpr std::string_view name = "Fabric";
  static constexpr auto fields = std::make_tuple(
      field("vlans", &Fabric::vlans, Defaulted), field("mac_table", &Fabric::mac_table, Defaulted),
      field("areas", &Fabric::areas, Defaulted), field("tags", &Fabric::tags, Defaulted),
      field("color", &Fabric::color, default_to(std::array<std::uint8_t, 3>{1, 2, 3})));
};

template <>
struct Schema<Nums> {
  static constexpr std::string_view name = "Nums";
  static constexpr auto fields = std::make_tuple(
      field("a", &Nums::a, Defaulted), field("b", &Nums::b, Defaulted), field("c", &Nums::c, Defaulted),
      field("d", &Nums::d, Defaulted), field("e", &Nums::e, Defaulted), field("f", &Nums::f, Defaulted),
      field("g", &Nums::g, Defaulted), field("h", &Nums::h, Defaulted), field("w", &Nums::w, Defaulted),
      field("raw", &Nums::raw, Optional), field("trip", &Nums::trip, Optional));
};

template <>
struct Schema<CmdSub> {
  static constexpr auto fields =
      std::make_tuple(field("port", &CmdSub::port, Required), field("vlan", &CmdSub::vlan, Optional),
                      field("native", &CmdSub::native, Defaulted));
};

template <>
struct Schema<FtpCmd> {
  static constexpr std::string_view name = "FtpCommand";
  static constexpr auto variants = std::make_tuple(
      newtype_variant("User", &CmdUser::user), tuple_variant("Rename", &CmdRename::from, &CmdRename::to),
      unit_variant("List"), newtype_variant("Put"), struct_variant("Sub"));
};

template <>
struct Schema<Port> {
  static constexpr std::string_view name = "Port";
  static constexpr auto fields =
      std::make_tuple(field("duplex", &Port::duplex, Defaulted), field("cmd", &Port::cmd, Required));
};

template <>
struct Schema<Extras> {
  static constexpr std::string_view name = "Extras";
  static constexpr bool record_default = true;
  static Extras default_value() { return Extras{"fresh", {7}, 1.0f}; }
  static constexpr auto fields = std::make_tuple(field("notes", &Extras::notes, Required),
                                                 read_only(field("rects", &Extras::rects, Defaulted)),
                                                 field("zoom", &Extras::zoom, Required));
};

template <>
struct Schema<Table> {
  static constexpr std::string_view name = "Table";
  static constexpr auto fields =
      std::make_tuple(field("rows", &Table::rows, Required), field("current", &Table::current, Required));
  static Status validate(const Table& t) {
    if (t.current >= t.rows.size()) return Error{"row index out of table"};
    return {};
  }
};

template <>
struct Schema<ThemeMode> {
  static constexpr std::string_view name = "ThemeMode";
  static constexpr std::array<std::string_view, 2> names{"Light", "Dark"};
};

template <>
struct Schema<PortLabelMode> {
  static constexpr std::string_view name = "PortLabelMode";
  static constexpr std::array<std::string_view, 3> names{"Never", "OnHover", "Always"};
};

template <>
struct Schema<Prefs> {
  static constexpr std::string_view name = "Prefs";
  static constexpr auto fields = std::make_tuple(field("port_labels", &Prefs::port_labels, Defaulted),
                                                 field("device_names", &Prefs::device_names, Defaulted),
                                                 field("model_names", &Prefs::model_names, Defaulted));
};

template <>
struct Schema<AppSettings> {
  static constexpr std::string_view name = "Settings";
  static constexpr auto fields = std::make_tuple(field("theme", &AppSettings::theme, Defaulted),
                                                 field("model_names", &AppSettings::model_names, Defaulted),
                                                 field("prefs", &AppSettings::prefs, Defaulted));
};

template <>
struct Schema<HsrpTrack> {
  static constexpr std::string_view name = "HsrpTrack";
  static constexpr auto fields = std::make_tuple(
      field("iface", &HsrpTrack::iface, Required), field("sub", &HsrpTrack::sub, Optional),
      field("decrement", &HsrpTrack::decrement, Required), field("path", &HsrpTrack::path, Defaulted));
};

template <>
struct Schema<Everything> {
  static constexpr std::string_view name = "Everything";
  static constexpr auto fields = std::make_tuple(
      field("ip", &Everything::ip, Required), field("ps", &Everything::ps, Required),
      field("fab", &Everything::fab, Required), field("nums", &Everything::nums, Required),
      field("ports", &Everything::ports, Required), field("extras", &Everything::extras, Defaulted));
};

}  // namespace qmx::rec
