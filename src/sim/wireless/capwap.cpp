/*
 * Plays both ends of the exchange between a lightweight access point and its controller, and runs
 * the periodic wireless tick. capwap_tick re-arms itself, retries a station's association, lets
 * lap_tick send the access point's next discovery or echo, and drops access points the controller
 * no longer hears. capwap_message_received moves the exchange on: discovery response, join request
 * and join response lead to lap->joined, after which echo responses prove the controller alive and
 * carry its WLAN list.
 */
#include "sim/wireless/capwap.h"

#include <algorithm>
#include <string>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "sim/services/applications/udp_service.h"
#include "sim/wireless/wireless.h"

namespace qmx {

namespace {

bool link_local(Ipv4Addr a) { return (a.value & 0xFFFF'0000u) == 0xA9FE'0000u; }

// The table is indexed by the variant's alternative, so its titles must stay in the order of
// CapwapMessage.
std::string title(const CapwapMessage& m) { return std::string(kCapwapMessageTitles[m.index()]); }

// The access point lost its controller: it looks for one again at once, and
// its stations lose what that controller's WLANs gave them.
void leave_controller(World& world, DeviceKey dev) {
  world.note_out(7, "CAPWAP: the controller stopped answering; leave it.");
  Wireless& w = world.device(dev).wireless;
  w.lap->joined.reset();
  // Idle bypasses the interval test in lap_tick, so the next tick sends a discovery request
  // whatever last_discovery holds.
  w.lap->discovery = CapwapDiscovery::Idle;
  w.accepted.clear();
  // This runs after joined is reset: the access point then offers no WLAN, so the check of each
  // linked station fails and its link is cut.
  reassociate_ap_stations(world, dev);
}

void lap_tick(World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const uint64_t now = world.clock;
  const auto mgmt = management_address(d);
  if (!mgmt) {
    // Waiting for DHCP: after a failure, one retry in each 10-second period.
    const IpStack& ip = *d.l3;
    if (ip.dhcp_client.state != DhcpState::Failed || ip.ifaces.empty()) return;
    if (!first_dhcp_interface(world, dev)) return;
    // Ticks come one second apart, so one of every ten falls in the first second of a period: a
    // tick at 20.4 s retries, those from 21.4 s to 29.4 s do not.
    if (now % 10'000'000 < 1'000'000) dhcp_client_start(world, dev);
    return;
  }
  Lap& lap = *world.device(dev).wireless.lap;
  if (!lap.joined) {
    // After a request at 10 s the ticks at 11 s and 12 s return here, and the one at 13 s asks
    // again.
    if (lap.discovery == CapwapDiscovery::Discovering && now < lap.last_discovery + kDiscoveryInterval) return;
    lap.discovery = CapwapDiscovery::Discovering;
    lap.last_discovery = now;
    const Ipv4Addr to = lap.controller.value_or(lap.learned_controller.value_or(kLimitedBroadcast));
    capwap_send(world, dev, *mgmt, to, CapwapDiscoveryRequest{});
    return;
  }
  JoinedController& j = *lap.joined;
  if (now < j.last_echo + kEchoInterval) return;
  // missed rises with each echo sent and an answer sets it back to 0. Starting from 0, unanswered
  // echoes at 0, 5 and 10 s bring it to 3, and the tick at 15 s leaves instead of sending a
  // fourth.
  if (j.missed >= kEchoesMissedBeforeLeaving) {
    leave_controller(world, dev);
    return;
  }
  j.missed += 1;
  j.last_echo = now;
  capwap_send(world, dev, *mgmt, j.address, CapwapEchoRequest{});
}

void ignore(World& world) { world.note_in_outcome(7, "CAPWAP message not for this kind of device; ignored."); }

}  // namespace

std::optional<Ipv4Addr> management_address(const Device& d) {
  if (!d.l3) return std::nullopt;
  for (const L3If& f : d.l3->ifaces)
    if (f.v4 && !link_local(f.v4->addr)) return f.v4->addr;
  return std::nullopt;
}

void capwap_send(World& world, DeviceKey dev, Ipv4Addr src, Ipv4Addr dst, CapwapMessage message) {
  world.note_out_owned(7, "CAPWAP: send " + title(message) + " to " + dst.to_text() + ".");
  if (dst == kLimitedBroadcast) {
    const IpStack& ip = *world.device(dev).l3;
    for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
      if (!ip.ifaces[i].v4) continue;
      // The message is moved into this call, so the loop has to end here; another round would send
      // a moved-from message.
      send_udp(world, dev, UdpCast::Broadcast, i, src, dst, kCapwapPort, kCapwapPort, std::move(message));
      return;
    }
    return;
  }
  send_udp(world, dev, UdpCast::Unicast, 0, src, dst, kCapwapPort, kCapwapPort, std::move(message));
}

void set_controller_wlans(World& world, DeviceKey dev, std::vector<Wlan> wlans) {
  Device& d = world.device(dev);
  if (d.wireless.controller) d.wireless.controller->wlans = std::move(wlans);
}

void capwap_tick(World& world, DeviceKey dev) {
  world.schedule_device_timer(dev, timer::CapwapTick{}, kWirelessTick);
  if (world.device(dev).wireless.station) associate_station(world, dev);
  {
    // The device is looked up again after each step that can change the world, so no reference is
    // held across associate_station or lap_tick.
    const Device& d = world.device(dev);
    if (d.wireless.lap && d.l3) lap_tick(world, dev);
  }
  Device& d = world.device(dev);
  if (d.wireless.controller) {
    const uint64_t now = world.clock;
    std::erase_if(d.wireless.controller->aps,
                  [&](const JoinedAp& ap) { return !(now < ap.last_seen + kControllerForgets); });
  }
}

void capwap_message_received(World& world, DeviceKey dev, Ipv4Addr src, const CapwapMessage& message) {
  const auto mgmt = management_address(world.device(dev));
  if (!mgmt) {
    world.note_in_outcome(7, "No management address yet; CAPWAP ignored.");
    return;
  }
  const uint64_t now = world.clock;
  Device& d = world.device(dev);
  Controller* wlc = d.wireless.controller ? &*d.wireless.controller : nullptr;
  Lap* lap = d.wireless.lap ? &*d.wireless.lap : nullptr;
  // The case numbers are positions in CapwapMessage: 0 and 1 are the discovery pair, 2 and 3 the
  // join pair, 4 the echo request, and the default is the echo response. Reordering the variant
  // means renumbering the cases, or std::get throws.
  switch (message.index()) {
    case 0:
      if (!wlc) return ignore(world);
      capwap_send(world, dev, *mgmt, src, CapwapDiscoveryResponse{d.name});
      return;
    case 1: {
      if (!lap) return ignore(world);
      if (lap->joined) return;
      const auto& m = std::get<CapwapDiscoveryResponse>(message);
      world.note_in_owned(7, "CAPWAP: controller " + m.name + " answered; ask to join.");
      capwap_send(world, dev, *mgmt, src, CapwapJoinRequest{d.name, d.base_mac});
      return;
    }
    case 2: {
      if (!wlc) return ignore(world);
      const auto& m = std::get<CapwapJoinRequest>(message);
      // A repeated join replaces the entry with the same MAC, so an access point returning with
      // another name or address is listed once.
      std::erase_if(wlc->aps, [&](const JoinedAp& ap) { return ap.mac == m.mac; });
      wlc->aps.push_back(JoinedAp{m.ap_name, now, src, m.mac});
      world.note_in_owned(7, "CAPWAP: " + m.ap_name + " joins this controller.");
      capwap_send(world, dev, *mgmt, src, CapwapJoinResponse{d.name, wlc->wlans});
      return;
    }
    case 3: {
      if (!lap) return ignore(world);
      const auto& m = std::get<CapwapJoinResponse>(message);
      world.note_in_owned(7, "CAPWAP: joined " + m.name + "; serve " + std::to_string(m.wlans.size()) +
                                 " WLAN(s).");
      lap->joined = JoinedController{m.name, m.wlans, now, src, 0};
      return;
    }
    case 4: {
      if (!wlc) return ignore(world);
      // Echoes are matched by source address, not by MAC. An access point that is not found gets
      // no answer, so it counts missed echoes until it leaves and discovers the controller again.
      auto ap = std::find_if(wlc->aps.begin(), wlc->aps.end(), [&](const JoinedAp& a) { return a.address == src; });
      if (ap == wlc->aps.end()) {
        world.note_in_outcome(7, "Echo from an AP that has not joined; ignored.");
        return;
      }
      ap->last_seen = now;
      capwap_send(world, dev, *mgmt, src, CapwapEchoResponse{wlc->wlans});
      return;
    }
    default: {
      if (!lap) return ignore(world);
      if (!lap->joined || lap->joined->address != src) return;
      const auto& m = std::get<CapwapEchoResponse>(message);
      lap->joined->missed = 0;
      // An unchanged list ends here, so routine echoes do not disturb the stations. A changed one
      // clears the accepted stations first, which makes Enterprise stations authenticate again.
      if (lap->joined->wlans == m.wlans) return;
      lap->joined->wlans = m.wlans;
      d.wireless.accepted.clear();
      reassociate_ap_stations(world, dev);
      return;
    }
  }
}

}  // namespace qmx
