/*
 * Decides which access point each wireless station is linked to, and makes or cuts that link.
 * associate_station keeps a link that still passes its checks; otherwise it tries the candidates
 * from the nearest outwards. For Enterprise security, enterprise_check files a pending record and
 * sends a RADIUS request, and wireless_radius_answer later marks the station accepted on the
 * access point and runs associate_station again. Changes to an access point's radio or WLANs reach
 * its linked stations through reassociate_ap_stations.
 */
#include "sim/wireless/wireless.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string>

#include "sim/kernel/world.h"
#include "sim/wireless/wpa2_radius.h"

namespace qmx {

namespace {

// The access point's association ports: sixteen radio ports with two-number
// names, each carrying one station.
bool is_association_port(const Port& p) { return p.medium == Medium::Radio && p.name.path.size() == 2; }

// The WLANs a device offers, read in place: the hot path of a station's
// second-by-second check copies nothing.
std::span<const Wlan> offered(const Device& d) {
  // The span points into the device's own records, so it must not be used after they change;
  // served_wlans returns a copy. A lightweight access point offers its controller's list instead
  // of its own WLAN, and nothing until it has joined.
  if (!d.powered || !d.wireless.ap || !d.wireless.ap->enabled) return {};
  if (d.wireless.lap) {
    if (!d.wireless.lap->joined) return {};
    return d.wireless.lap->joined->wlans;
  }
  return std::span<const Wlan>(&d.wireless.ap->wlan, 1);
}

// Candidates are ordered by distance under the IEEE total order, which for
// the non-negative distances here is the order of their bit patterns.
int32_t total_order_key(float f) {
  const auto bits = std::bit_cast<int32_t>(f);
  // Flipping the lower 31 bits of a negative value reverses the order of the negatives, so that -2
  // sorts below -1; -0 gets key -1, just below the 0 of +0.
  return bits < 0 ? bits ^ 0x7FFF'FFFF : bits;
}

std::optional<std::size_t> free_association_port(const Device& ap) {
  for (std::size_t i = 0; i < ap.ports.size(); ++i)
    if (is_association_port(ap.ports[i]) && !ap.ports[i].link) return i;
  return std::nullopt;
}

// The device that talks to the RADIUS server for access point `ap`: the AP
// itself, or, for a lightweight one, the controller it joined.
std::optional<DeviceKey> authenticator_for(const World& world, DeviceKey ap) {
  const Device& a = world.device(ap);
  // An access point with no joined controller acts for itself. Otherwise the controller is
  // searched for by the address it joined from, and if no device holds that address any more,
  // enterprise_check rejects.
  if (!a.wireless.lap || !a.wireless.lap->joined) return ap;
  const Ipv4Addr wlc = a.wireless.lap->joined->address;
  std::optional<DeviceKey> found;
  world.devices.for_each([&](DeviceKey key, const Device& d) {
    if (found || !d.wireless.controller || !d.l3) return;
    for (const L3If& f : d.l3->ifaces)
      if (f.v4 && f.v4->addr == wlc) {
        found = key;
        return;
      }
  });
  return found;
}

// Accepted stations are kept on the access point, while pending and rejected requests are kept on
// the authenticator, which may be the controller. The accepted list is consulted first, so a
// settled station causes no RADIUS traffic on its repeated checks.
SecurityVerdict enterprise_check(World& world, const MacAddr& mac, const Station& station, const Wlan& wlan,
                                 DeviceKey ap) {
  for (const AcceptedStation& a : world.device(ap).wireless.accepted)
    if (a.mac == mac && a.ssid == wlan.ssid) return SecurityVerdict::Accept;
  const auto auth = authenticator_for(world, ap);
  if (!auth) return SecurityVerdict::Reject;
  Wireless& w = world.device(*auth).wireless;
  const uint64_t now = world.clock;
  auto entry = std::find_if(w.pending_auth.begin(), w.pending_auth.end(), [&](const PendingAuth& p) {
    return p.mac == mac && p.ssid == wlan.ssid && p.ap == ap;
  });
  if (entry != w.pending_auth.end()) {
    const bool same = entry->username == station.username && entry->password == station.password;
    const bool pending = entry->state == PendingAuthState::Pending;
    const uint64_t hold = pending ? kRadiusWait : kRadiusRejectHold;
    // With unchanged credentials the earlier outcome stands for the hold time: Pending while the
    // server may still answer, Reject after a refusal. A new username or password, or an expired
    // hold, drops the record and asks again.
    if (same && now < entry->time + hold) return pending ? SecurityVerdict::Pending : SecurityVerdict::Reject;
    w.pending_auth.erase(entry);
  }
  if (!wlan.radius) return SecurityVerdict::Reject;
  // The identifier wraps from 255 to 0. It is how wireless_radius_answer finds the record again.
  w.radius_id = static_cast<uint8_t>(w.radius_id + 1);
  PendingAuth p;
  p.ssid = wlan.ssid;
  p.username = station.username;
  p.password = station.password;
  p.ap = ap;
  p.time = now;
  p.mac = mac;
  p.state = PendingAuthState::Pending;
  p.radius_id = w.radius_id;
  // The record is stored before the request goes out, so that it is there for the answer to match.
  w.pending_auth.push_back(p);
  send_wpa2_access_request(world, *auth, *wlan.radius, p.radius_id, p.username, p.password, wlan.radius_secret,
                           mac);
  return SecurityVerdict::Pending;
}

SecurityVerdict security_check(World& world, const MacAddr& mac, const Station& station, const Wlan& wlan,
                               DeviceKey ap) {
  if (station.security != wlan.security) return SecurityVerdict::Reject;
  switch (station.security) {
    case WlanSecurity::Open:
      return SecurityVerdict::Accept;
    case WlanSecurity::Wpa2Psk:
      // An empty passphrase never joins, even a WLAN whose own is empty.
      return !station.passphrase.empty() && station.passphrase == wlan.passphrase ? SecurityVerdict::Accept
                                                                                  : SecurityVerdict::Reject;
    case WlanSecurity::Wpa2Enterprise: {
      // The check may change the authenticator's records: it works on copies.
      const Station s = station;
      const Wlan w = wlan;
      return enterprise_check(world, mac, s, w, ap);
    }
  }
  return SecurityVerdict::Reject;
}

}  // namespace

// A name with one number marks the station's own radio; names with two numbers are an access
// point's association ports.
std::optional<std::size_t> station_radio_port(const Device& d) {
  for (std::size_t i = 0; i < d.ports.size(); ++i)
    if (d.ports[i].medium == Medium::Radio && d.ports[i].name.path.size() == 1) return i;
  return std::nullopt;
}

// Adds the device's own position to those of all the places around it. A device at (2, 3) in a
// place at (10, 5), itself inside one at (100, 0), stands at (112, 8).
Point radio_position(const World& world, const Device& d) {
  // The place chain from the device's place outwards, as the physical view
  // walks it (a repeated name ends the walk).
  std::array<const Place*, 16> chain{};
  std::size_t n = 0;
  const Place* at = find_place(world.places, d.location);
  if (at) chain[n++] = at;
  while (at && at->parent) {
    const std::string& up = *at->parent;
    bool seen = up == d.location;
    for (std::size_t i = 0; i < n && !seen; ++i) seen = chain[i]->name == up;
    if (seen) break;
    at = find_place(world.places, up);
    if (!at) break;
    // The array holds sixteen places; a deeper chain is left to device_position instead of being
    // cut short.
    if (n == chain.size()) return device_position(world.places, d.location, d.phys_pos);
    chain[n++] = at;
  }
  Point origin;
  for (std::size_t i = n; i-- > 0;) {
    origin.x += chain[i]->pos.x;
    origin.y += chain[i]->pos.y;
  }
  const Point p = d.phys_pos.value_or(Point{1, 1});
  return {origin.x + p.x, origin.y + p.y};
}

void set_station_config(World& world, DeviceKey dev, std::optional<Station> station) {
  Device& d = world.device(dev);
  d.wireless.station = std::move(station);
  // The old link is cut even if the new profile would suit the same access point, so the station
  // always associates afresh. A station without power only stores the profile.
  if (const auto port = station_radio_port(d); port && d.ports[*port].link) world.disconnect(*d.ports[*port].link);
  if (world.device(dev).powered) associate_station(world, dev);
}

void set_ap_radio(World& world, DeviceKey dev, std::optional<ApRadio> radio) {
  Wireless& w = world.device(dev).wireless;
  w.ap = std::move(radio);
  // This must come before the reassociation, or Enterprise stations would pass on the acceptance
  // they got under the old radio settings.
  w.accepted.clear();
  reassociate_ap_stations(world, dev);
}

std::vector<Wlan> served_wlans(const World& world, DeviceKey dev) {
  const std::span<const Wlan> list = offered(world.device(dev));
  return std::vector<Wlan>(list.begin(), list.end());
}

std::vector<WlanCandidate> wireless_candidates(const World& world, DeviceKey station) {
  std::vector<WlanCandidate> out;
  const Point me = radio_position(world, world.device(station));
  world.devices.for_each([&](DeviceKey key, const Device& d) {
    if (key == station || !d.wireless.ap) return;
    const float dist = distance(me, radio_position(world, d));
    const float range = d.wireless.ap->range_m;
    // Written as a negated test so that a distance or range that is not a number also leaves the
    // device out.
    if (!(dist <= range)) return;
    for (const Wlan& w : offered(d)) out.push_back(WlanCandidate{w, key, dist, range});
  });
  // Stability keeps the WLANs of one access point in their listed order, and access points at
  // equal distance in the order they were visited.
  std::stable_sort(out.begin(), out.end(), [](const WlanCandidate& a, const WlanCandidate& b) {
    return total_order_key(a.distance) < total_order_key(b.distance);
  });
  return out;
}

std::optional<std::pair<DeviceKey, std::string>> associated_access_point(const World& world, DeviceKey station) {
  const Device& d = world.device(station);
  if (!d.wireless.station) return std::nullopt;
  const auto port = station_radio_port(d);
  if (!port) return std::nullopt;
  const auto peer = world.peer_port(PortRef{station, *port});
  if (!peer) return std::nullopt;
  return std::make_pair(peer->dev, d.wireless.station->ssid);
}

SecurityVerdict wlan_security_check(World& world, const MacAddr& mac, const Station& station,
                                    const WlanCandidate& candidate) {
  return security_check(world, mac, station, candidate.wlan, candidate.ap);
}

void associate_station(World& world, DeviceKey station) {
  const Device& d = world.device(station);
  if (!d.wireless.station) return;
  const auto port = station_radio_port(d);
  if (!port) return;
  const MacAddr mac = d.ports[*port].mac;

  // A station already linked keeps its access point while that one still
  // offers the SSID within range and passes the security check; only that
  // access point needs looking at, so a settled station costs one distance.
  if (const auto link = d.ports[*port].link) {
    const auto peer = world.peer_port(PortRef{station, *port});
    bool keep = false;
    if (peer && peer->dev != station) {
      const Device& ap = world.device(peer->dev);
      if (ap.wireless.ap) {
        const float dist = distance(radio_position(world, d), radio_position(world, ap));
        if (dist <= ap.wireless.ap->range_m) {
          for (const Wlan& w : offered(ap)) {
            if (w.ssid != d.wireless.station->ssid) continue;
            // Only Accept keeps the link. A Pending verdict cuts it too, so an Enterprise station
            // whose acceptance was cleared stays off the air until the server answers.
            keep = security_check(world, mac, *d.wireless.station, w, peer->dev) == SecurityVerdict::Accept;
            // The first WLAN with the station's SSID decides; later ones of the same name are not
            // tried for keeping the link.
            break;
          }
        }
      }
    }
    if (keep) return;
    world.disconnect(*link);
  }

  const Device& now = world.device(station);
  if (!now.wireless.station) return;
  // The profile is a copy because the checks in the loop below can change device records.
  const Station profile = *now.wireless.station;
  if (profile.ssid.empty() || !now.ports[*port].admin_up) return;
  std::vector<WlanCandidate> candidates = wireless_candidates(world, station);
  std::erase_if(candidates, [&](const WlanCandidate& c) { return c.wlan.ssid != profile.ssid; });
  for (const WlanCandidate& c : candidates) {
    const SecurityVerdict v = security_check(world, mac, profile, c.wlan, c.ap);
    // Waiting here keeps the station from settling on a farther access point while the nearer
    // one's answer is due. With Enterprise candidates at 5 m and 9 m, the second is asked only
    // after the first has rejected the station.
    if (v == SecurityVerdict::Pending) return;
    if (v == SecurityVerdict::Reject) continue;
    const auto free = free_association_port(world.device(c.ap));
    // A full access point is passed over in favour of the next candidate.
    if (!free) continue;
    // A refused connection is left for the next run to try again.
    (void)world.connect(PortRef{station, *port}, PortRef{c.ap, *free}, cable::Wireless{});
    return;
  }
}

// The stations are collected before any is handled, because associate_station cuts and makes links
// and so changes the very ports this loop reads.
void reassociate_ap_stations(World& world, DeviceKey dev) {
  std::vector<DeviceKey> stations;
  const Device& d = world.device(dev);
  for (std::size_t i = 0; i < d.ports.size(); ++i) {
    if (d.ports[i].medium != Medium::Radio || !d.ports[i].link) continue;
    const Link* link = world.links.get(*d.ports[i].link);
    if (!link) continue;
    // Either end of the link may be the access point, so the station is whichever end is not this
    // port.
    const PortRef other = link->a == PortRef{dev, i} ? link->b : link->a;
    stations.push_back(other.dev);
  }
  for (DeviceKey s : stations) {
    const Device* st = world.devices.get(s);
    if (st && st->powered) associate_station(world, s);
  }
}

bool wireless_radius_answer(World& world, DeviceKey dev, const RadiusMessage& answer) {
  Wireless& w = world.device(dev).wireless;
  auto entry = std::find_if(w.pending_auth.begin(), w.pending_auth.end(), [&](const PendingAuth& p) {
    // Rejected records do not match, so a repeated answer to a settled request returns false
    // unless another pending record bears the same identifier.
    return p.state == PendingAuthState::Pending && p.radius_id == answer.id;
  });
  if (entry == w.pending_auth.end()) return false;
  const std::string who = format_mac(entry->mac);
  if (answer.code != RadiusCode::AccessAccept) {
    world.note_in_owned(7, "RADIUS Access-Reject: " + who + " may not join " + entry->ssid + ".");
    entry->state = PendingAuthState::Rejected;
    // The time restarts at the refusal, so the reject hold runs from the answer and not from the
    // request.
    entry->time = world.clock;
    return true;
  }
  world.note_in_owned(7, "RADIUS Access-Accept: " + who + " may join " + entry->ssid + ".");
  // What is needed later is copied out first, since erasing the record invalidates the iterator.
  const AcceptedStation accepted{entry->mac, entry->ssid};
  const DeviceKey ap = entry->ap;
  w.pending_auth.erase(entry);
  if (Device* a = world.devices.get(ap)) {
    auto& list = a->wireless.accepted;
    if (std::find(list.begin(), list.end(), accepted) == list.end()) list.push_back(accepted);
  }
  std::optional<DeviceKey> station;
  world.devices.for_each([&](DeviceKey key, const Device& d) {
    if (station) return;
    for (const Port& p : d.ports)
      if (p.medium == Medium::Radio && p.mac == accepted.mac) {
        station = key;
        return;
      }
  });
  // Associating at once saves waiting for the station's next tick. It has to follow the update of
  // the accepted list: the pending record is gone, so enterprise_check would otherwise send a new
  // request.
  if (station) associate_station(world, *station);
  return true;
}

}  // namespace qmx
