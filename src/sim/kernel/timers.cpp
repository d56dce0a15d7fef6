#include "sim/kernel/timers.h"

#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/routing/ospf/ospf.h"
#include "sim/routing/ospf6/ospf6.h"

namespace qmx {

void World::schedule_device_timer(DeviceKey dev, TimerKind timer, uint64_t delay) {
  const uint32_t epoch = device(dev).epoch;
  // As schedule() does, straight into the timer queue.
  if (!has_room(delay)) return;
  event_seq += 1;
  events.push_timer(clock + delay, event_seq, timer, dev, epoch);
}

void World::arm_device_timers(DeviceKey dev) {
  const Device& d = device(dev);
  const bool has_ip = d.l3.has_value();
  const bool has_l2 = d.l2.has_value();
  const bool routes = has_ip && (d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch ||
                                 d.kind == DeviceKind::Router);
  bool uses_dhcp = false;
  if (has_ip)
    for (const L3If& i : d.l3->ifaces) uses_dhcp = uses_dhcp || i.dhcp;
  const bool wireless = d.wireless.ap || d.wireless.station || d.wireless.controller;
  const bool iot = d.iot.has_value();

  if (uses_dhcp) schedule_device_timer(dev, timer::DhcpStart{}, 1'000'000);
  if (has_l2) {
    schedule_device_timer(dev, timer::StpHello{}, 10'000);
    schedule_device_timer(dev, timer::StpTick{}, 1'000'000);
  }
  if (routes) {
    schedule_device_timer(dev, timer::OspfHello{}, 2'000'000);
    schedule_device_timer(dev, timer::OspfTick{}, 1'000'000);
    schedule_device_timer(dev, timer::RipTick{}, 1'000'000);
    schedule_device_timer(dev, timer::EigrpTick{}, 1'000'000);
    schedule_device_timer(dev, timer::Ospf6Tick{}, 1'000'000);
    schedule_device_timer(dev, timer::HsrpTick{}, 1'000'000);
    schedule_device_timer(dev, timer::NtpTick{}, 1'000'000);
  }
  if (has_ip) schedule_device_timer(dev, timer::RouterSolicit{}, 500'000);
  if (wireless) schedule_device_timer(dev, timer::CapwapTick{}, 200'000);
  if (iot) schedule_device_timer(dev, timer::IotTick{}, 1'000'000);
}

void World::run_device_timer(DeviceKey dev, const TimerKind& timer) {
  switch (timer.index()) {
    case 0: {
      const auto& t = std::get<timer::ArpRetry>(timer);
      arp_tick(*this, dev, t.target, t.iface, t.attempt);
      return;
    }
    case 1:
      dhcp_client_start(*this, dev);
      return;
    case 2:
      dhcp_client_retry(*this, dev, std::get<timer::DhcpRetry>(timer).xid);
      return;
    case 3:
      stp_hello_tick(*this, dev);
      return;
    case 4:
      stp_tick(*this, dev);
      return;
    case 5:
      ospf_hello_timer(*this, dev);
      return;
    case 6:
      ospf_tick(*this, dev);
      ospf_follow_table_default(*this, dev);
      return;
    case 7:
      rip_tick(*this, dev);
      return;
    case 8:
      eigrp_tick(*this, dev);
      return;
    case 9:
      ospf6_tick(*this, dev);
      ospf6_follow_table_default(*this, dev);
      return;
    case 10:
      ipv6_rs_tick(*this, dev);
      return;
    case 11:
      capwap_tick(*this, dev);
      return;
    case 12:
      hsrp_tick(*this, dev);
      return;
    case 13:
      ntp_tick(*this, dev);
      return;
    case 14: {
      Device& d = device(dev);
      if (!d.l3) return;
      Dhcp6ClientState& c = d.l3->v6.dhcp6_client;
      const auto phase = static_cast<uint8_t>(c.phase);
      if (c.xid != std::get<timer::Dhcpv6Retry>(timer).xid || phase < 1 || phase > 3) return;
      c.tries += 1;
      if (c.tries <= 3) {
        dhcpv6_client_step(*this, dev);
      } else {
        c.phase = Dhcp6ClientPhase::GaveUp;
      }
      return;
    }
    case 15:
      iot_tick(*this, dev);
      if (devices.get(dev)) schedule_device_timer(dev, timer::IotTick{}, 1'000'000);
      return;
    case 16:
      ipv6_wait_queue_expiry(*this, dev);
      return;
    case 17:
      ospf_spf_timer(*this, dev);
      return;
    case 18:
      ospf6_spf_timer(*this, dev);
      return;
    case 19:
      dhcp_client_wait(*this, dev, std::get<timer::DhcpWait>(timer).xid);
      return;
    default: {
      const auto& t = std::get<timer::DhcpClaim>(timer);
      dhcp_client_claim(*this, dev, t.xid, t.candidate);
      return;
    }
  }
}

void World::set_power(DeviceKey dev, bool on) {
  Device& d = device(dev);
  if (d.powered == on) return;
  d.powered = on;
  port_index.changed();
  d.epoch += 1;
  d.reset_runtime();
  if (on) {
    arm_device_timers(dev);
    log_state_changes(*this, dev);
  }
  remove_device_jobs(dev);
  update_links();
}

void World::remove_device(DeviceKey dev) {
  std::vector<LinkKey> cables;
  for (const Port& p : device(dev).ports)
    if (p.link) cables.push_back(*p.link);
  for (LinkKey k : cables) disconnect(k);
  devices.remove(dev);
  remove_device_jobs(dev);
}

}  // namespace qmx
