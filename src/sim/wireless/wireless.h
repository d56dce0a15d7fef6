// Wireless association: which access points a station hears, which of their
// WLANs match its profile, the security check (open, WPA2 with a passphrase,
// WPA2-Enterprise through RADIUS) and the wireless link the simulator lays
// between the two through the same connect and disconnect as the canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdu/addr.h"
#include "pdu/udp_messages.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/places.h"
#include "sim/wireless/wireless_records.h"

namespace qmx {

struct World;
struct Device;

// One WLAN a station could join.
struct WlanCandidate {
  Wlan wlan;
  DeviceKey ap;
  float distance = 0.0f;  // metres
  float range = 0.0f;     // the access point's reach, metres
  friend bool operator==(const WlanCandidate&, const WlanCandidate&) = default;
};

enum class SecurityVerdict : uint8_t { Accept, Pending, Reject };

// A WPA2-Enterprise check waits this long for the RADIUS answer before the
// next run asks again, and a rejection holds the station off this long.
inline constexpr uint64_t kRadiusWait = 3'000'000;
inline constexpr uint64_t kRadiusRejectHold = 5'000'000;

// A station's wireless adapter: its first radio port with a one-number name.
std::optional<std::size_t> station_radio_port(const Device& d);

// Where the device stands in the physical view: its place's origin plus its
// position there ((1, 1) without one). Builds nothing on the heap for places
// nested up to sixteen deep.
Point radio_position(const World& world, const Device& d);

// Replaces the station profile (none removes it) and starts its association
// again: the radio link goes, and a powered station looks anew.
void set_station_config(World& world, DeviceKey dev, std::optional<Station> station);
// Replaces the radio (none removes it), forgets the stations admitted by
// WPA2-Enterprise and re-examines the stations linked to it.
void set_ap_radio(World& world, DeviceKey dev, std::optional<ApRadio> radio);

// The WLANs the device offers now: none unless powered with its radio on; a
// lightweight access point offers its controller's list while joined.
std::vector<Wlan> served_wlans(const World& world, DeviceKey dev);
// The WLANs the station hears, nearest first (equal distances in device
// order, then in the access point's WLAN order).
std::vector<WlanCandidate> wireless_candidates(const World& world, DeviceKey station);
// The access point the station's radio is linked to, with the profile's SSID.
std::optional<std::pair<DeviceKey, std::string>> associated_access_point(const World& world, DeviceKey station);

// One association decision for a station: keep the link, drop it, or join
// the nearest access point whose WLAN and security accept it.
void associate_station(World& world, DeviceKey station);
// Runs the decision again for every powered station linked to the device.
void reassociate_ap_stations(World& world, DeviceKey dev);
SecurityVerdict wlan_security_check(World& world, const MacAddr& mac, const Station& station,
                                    const WlanCandidate& candidate);

// A RADIUS answer at a device that asked for a station: an Access-Accept lets
// the station in and starts its association, an Access-Reject holds it off.
// False when no outstanding WPA2-Enterprise request has the answer's
// identifier (the RADIUS client then notes the answer as unmatched).
bool wireless_radius_answer(World& world, DeviceKey dev, const RadiusMessage& answer);

}  // namespace qmx
