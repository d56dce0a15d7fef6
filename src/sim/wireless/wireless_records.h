// A device's wireless roles: access-point radio, client profile,
// lightweight access point, wireless LAN controller and home-router
// settings, with the run-time state the wireless simulation keeps beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "pdu/udp_messages.h"
#include "pdu/udp_messages_record.h"
#include "record/schema.h"
#include "sim/wireless/home_router_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

// The radio of an access point or home router. A new radio is on, channel 6,
// 50 m reach, offering the open WLAN "Default".
struct ApRadio {
  bool enabled = true;
  Wlan wlan = [] {
    Wlan w;
    w.ssid = "Default";
    return w;
  }();
  uint8_t channel = 6;
  float range_m = 50.0f;

  friend bool operator==(const ApRadio&, const ApRadio&) = default;
};

// A wireless client's profile; a new client looks for the open WLAN "Default".
struct Station {
  std::string ssid = "Default";
  WlanSecurity security = WlanSecurity::Open;
  std::string passphrase;
  std::string username;
  std::string password;

  friend bool operator==(const Station&, const Station&) = default;
};

// Whether a lightweight access point is looking for a controller.
enum class CapwapDiscovery { Idle, Discovering };

// The controller a lightweight access point has joined.
struct JoinedController {
  std::string name;
  std::vector<Wlan> wlans;
  // Simulated time (µs) of the last Echo Request, or of the join.
  uint64_t last_echo = 0;
  Ipv4Addr address;
  // Echo Requests sent since the last Echo Response.
  uint8_t missed = 0;

  friend bool operator==(const JoinedController&, const JoinedController&) = default;
};

// The lightweight-access-point part. `controller` is the address the user
// configured; it wins over one learned from DHCP.
struct Lap {
  std::optional<Ipv4Addr> controller;

  // runtime, not saved
  CapwapDiscovery discovery = CapwapDiscovery::Idle;
  uint64_t last_discovery = 0;
  std::optional<Ipv4Addr> learned_controller;
  std::optional<JoinedController> joined;

  friend bool operator==(const Lap&, const Lap&) = default;
};

// An access point that has joined a controller.
struct JoinedAp {
  std::string name;
  // Simulated time (µs) the access point was last heard from.
  uint64_t last_seen = 0;
  Ipv4Addr address;
  MacAddr mac;

  friend bool operator==(const JoinedAp&, const JoinedAp&) = default;
};

// The wireless LAN controller part: the WLANs it hands to joining access points.
struct Controller {
  std::vector<Wlan> wlans;

  // runtime, not saved
  std::vector<JoinedAp> aps;

  friend bool operator==(const Controller&, const Controller&) = default;
};

// A station that passed a WPA2-Enterprise check on this access point.
struct AcceptedStation {
  MacAddr mac;
  std::string ssid;

  friend bool operator==(const AcceptedStation&, const AcceptedStation&) = default;
};

enum class PendingAuthState { Pending, Rejected };

// A RADIUS check for a station, kept by the device that talks to the server.
struct PendingAuth {
  std::string ssid;
  std::string username;
  std::string password;
  // The access point the station wants to join.
  DeviceKey ap;
  // Simulated time (µs) the request was sent, or the reject arrived.
  uint64_t time = 0;
  MacAddr mac;
  PendingAuthState state = PendingAuthState::Pending;
  uint8_t radius_id = 0;

  friend bool operator==(const PendingAuth&, const PendingAuth&) = default;
};

// Everything wireless about a device (`Device.wireless`); a device without
// any wireless role has all five parts none.
struct Wireless {
  std::optional<ApRadio> ap;
  std::optional<Station> station;
  std::optional<Lap> lap;
  std::optional<Controller> controller;
  std::optional<HomeSettings> home;

  // runtime, not saved
  std::vector<AcceptedStation> accepted;
  std::vector<PendingAuth> pending_auth;
  // Identifier of the last RADIUS request; incremented, wrapping, before each.
  uint8_t radius_id = 0;

  friend bool operator==(const Wireless&, const Wireless&) = default;
};

}  // namespace qmx

// Only the radio's reach may be left off the end: older files lack it and
// read the 50 m a new radio has. A reach saved as null (not finite) reads as
// NaN, which the load fix-up makes sound.
template <>
struct qmx::rec::Schema<qmx::ApRadio> {
  using T = qmx::ApRadio;
  static constexpr std::string_view name = "ApRadio";
  static constexpr auto fields = std::make_tuple(
      rec::field("enabled", &T::enabled, rec::Required), rec::field("wlan", &T::wlan, rec::Required),
      rec::field("channel", &T::channel, rec::Required),
      rec::null_as_nan(rec::field("range_m", &T::range_m, rec::Defaulted)));
};

template <>
struct qmx::rec::Schema<qmx::Station> {
  using T = qmx::Station;
  static constexpr std::string_view name = "Station";
  static constexpr auto fields = std::make_tuple(rec::field("ssid", &T::ssid, rec::Required),
                                                 rec::field("security", &T::security, rec::Required),
                                                 rec::field("passphrase", &T::passphrase, rec::Required),
                                                 rec::field("username", &T::username, rec::Required),
                                                 rec::field("password", &T::password, rec::Required));
};

// The join state is rebuilt by discovery after a load.
template <>
struct qmx::rec::Schema<qmx::Lap> {
  using T = qmx::Lap;
  static constexpr std::string_view name = "Lap";
  static constexpr auto fields = std::make_tuple(rec::field("controller", &T::controller, rec::Optional));
};

template <>
struct qmx::rec::Schema<qmx::Controller> {
  using T = qmx::Controller;
  static constexpr std::string_view name = "Controller";
  static constexpr auto fields = std::make_tuple(rec::field("wlans", &T::wlans, rec::Required));
};

// The RADIUS bookkeeping is not saved: a loaded device has admitted no
// station and has no check under way.
template <>
struct qmx::rec::Schema<qmx::Wireless> {
  using T = qmx::Wireless;
  static constexpr std::string_view name = "Wireless";
  static constexpr auto fields = std::make_tuple(
      rec::field("ap", &T::ap, rec::Optional), rec::field("station", &T::station, rec::Optional),
      rec::field("lap", &T::lap, rec::Optional), rec::field("controller", &T::controller, rec::Optional),
      rec::field("home", &T::home, rec::Optional));
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::Wireless);
