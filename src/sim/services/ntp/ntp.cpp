/*
 * Drives NTP between simulated devices. A timer that re-arms itself sends requests to the
 * configured servers; a received request is answered from the device's own clock, and a received
 * reply updates its peer entry and may set the clock offset. The peer's awaiting flag links the
 * two: sending sets it, a reply clears it, and the next request counts a flag still set as a miss.
 */
#include "sim/services/ntp/ntp.h"

#include <algorithm>
#include <limits>
#include <string>

#include "sim/hooks.h"
#include "sim/kernel/clock.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/udp_service.h"

namespace qmx {

namespace {

constexpr uint16_t kNtpPort = 123;
constexpr uint64_t kTickUs = 1'000'000;
// A silent server is asked every second, one that has answered every 64 s.
constexpr uint64_t kUnansweredWaitUs = 999'999;
constexpr uint64_t kAnsweredWaitUs = 63'999'999;
// A device synchronised to stratum 14 becomes 15 itself, so its own clients ignore its time and a
// chain of servers ends there.
constexpr uint8_t kUnsynchronisedStratum = 15;

bool runs_ntp_client(const Device& d) {
  return d.kind == DeviceKind::Router || d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch;
}

void mark_processed(World& world) {
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
}

bool configured(const Device& d, Ipv4Addr server) {
  const auto& servers = d.ios.ntp.servers;
  return std::find(servers.begin(), servers.end(), server) != servers.end();
}

// The offset that makes the device read `transmit_ms`. A reply may come from
// a hand-made PDU or a saved file with any 64-bit time, so the sum is taken
// wide and held to what the clock can carry.
int64_t offset_reading(uint64_t world_clock_us, int64_t transmit_ms) {
  // At a world clock of 3'000'000 µs (3000 ms), a transmit time of kDeviceClockBaseMs + 10'000
  // gives an offset of 7000 ms.
  const __int128 offset =
      static_cast<__int128>(transmit_ms) - static_cast<__int128>(world_clock_us / 1000) - kDeviceClockBaseMs;
  const __int128 lo = std::numeric_limits<int64_t>::min() / 2;
  const __int128 hi = std::numeric_limits<int64_t>::max() / 2;
  return static_cast<int64_t>(std::clamp(offset, lo, hi));
}

void answer_request(World& world, DeviceKey dev, const Ipv4Packet& packet) {
  const Device& d = world.device(dev);
  uint8_t stratum = 0;
  Ipv4Addr reference = kNtpLocalReference;
  // A server looks at its service switch alone; on other devices a configured master stratum
  // outranks a synchronised one.
  if (d.kind == DeviceKind::Server) {
    if (!d.services.ntp_on) {
      world.note_in_outcome(7, "NTP request, but this device has no time to serve (not synchronised).");
      return;
    }
    stratum = 1;
  } else if (d.ios.ntp.master) {
    stratum = *d.ios.ntp.master;
  } else if (d.ntp_client.synced) {
    stratum = d.ntp_client.sync_stratum;
    reference = d.ntp_client.sync_server;
  } else {
    world.note_in_outcome(7, "NTP request, but this device has no time to serve (not synchronised).");
    return;
  }
  world.note_out_owned(7, "NTP: answer " + packet.src.to_text() + " with this device's time (stratum " +
                              std::to_string(stratum) + ").");
  const int64_t now = device_time_ms(world.clock, d.clock.offset_ms);
  send_udp(world, dev, UdpCast::Unicast, 0, packet.dst, packet.src, kNtpPort, kNtpPort,
           NtpMessage{NtpMode::Server, stratum, reference, now});
  mark_processed(world);
}

void take_reply(World& world, DeviceKey dev, Ipv4Addr src, const NtpMessage& message) {
  Device& d = world.device(dev);
  NtpClientState& client = d.ntp_client;
  NtpPeer* peer = client.peer(src);
  if (!peer) {
    world.note_in_outcome(7, "NTP reply from a server that isn't configured.");
    return;
  }
  if (!peer->awaiting) {
    world.note_in_outcome(7, "Unexpected NTP reply.");
    return;
  }
  peer->awaiting = false;
  // The cast keeps the last eight results: 0b101 becomes 0b1011, and 255 stays 255.
  peer->reach = static_cast<uint8_t>(peer->reach * 2 + 1);
  peer->replied = world.clock;
  peer->stratum = message.stratum;
  peer->reference = message.reference;
  mark_processed(world);
  // Checked after the bookkeeping, so such a reply still counts as reached and moves the server to
  // the 64 s wait.
  if (message.stratum >= kUnsynchronisedStratum) {
    world.note_in(7, "NTP: the server isn't synchronised; ignore its time.");
    return;
  }
  // While the current server has a peer entry, another takes over only with a lower stratum:
  // against a current 3, a reply of 3 is dropped and 2 is taken.
  if (client.synced && client.sync_server != src) {
    const NtpPeer* current = client.peer(client.sync_server);
    if (current && message.stratum >= current->stratum) return;
  }
  // A master keeps its peer entries up to date but leaves its own clock alone.
  if (d.ios.ntp.master) return;
  world.note_in_owned(
      7, "NTP: set the clock from " + src.to_text() + " (stratum " + std::to_string(message.stratum) + ").");
  d.clock.offset_ms = offset_reading(world.clock, message.transmit_ms);
  client.synced = true;
  client.sync_server = src;
  client.sync_stratum = static_cast<uint8_t>(message.stratum + 1);
  client.synced_at = world.clock;
}

}  // namespace

// Reports the client state alone: a master that follows no server is false here but synchronised
// in ntp_status.
bool ntp_synchronised(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  return d && d->ntp_client.synced;
}

NtpStatus ntp_status(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (d.ios.ntp.master) return NtpStatus{true, *d.ios.ntp.master, kNtpLocalReference, true};
  if (d.ntp_client.synced) return NtpStatus{true, d.ntp_client.sync_stratum, d.ntp_client.sync_server, false};
  return NtpStatus{};
}

void ntp_tick(World& world, DeviceKey dev) {
  Device* dp = world.devices.get(dev);
  if (!dp || !dp->powered) return;
  // Re-armed before the checks below, so a device that can't ask now starts once it can. A missing
  // or unpowered device ends the chain.
  world.schedule_device_timer(dev, timer::NtpTick{}, kTickUs);
  if (!runs_ntp_client(*dp) || !dp->l3) return;
  NtpClientState& client = dp->ntp_client;
  std::erase_if(client.peers, [&](const auto& entry) { return !configured(*dp, entry.first); });
  if (client.synced && !configured(*dp, client.sync_server)) client.synced = false;
  // Copied, and the device and peer are looked up anew for each server, so no reference into the
  // world is used after send_udp. An address listed twice is asked once, as its second turn finds
  // a request just sent.
  const std::vector<Ipv4Addr> servers = dp->ios.ntp.servers;
  for (const Ipv4Addr server : servers) {
    Device& d = world.device(dev);
    NtpPeer* peer = d.ntp_client.peer(server);
    if (!peer) {
      d.ntp_client.peers.emplace_back(server, NtpPeer{});
      peer = &d.ntp_client.peers.back().second;
    }
    if (peer->sent) {
      const uint64_t wait = peer->replied ? kAnsweredWaitUs : kUnansweredWaitUs;
      // The waits are 1 µs short of the period, so a tick exactly 1'000'000 µs after the last
      // request passes.
      if (world.clock - *peer->sent <= wait) continue;
    }
    if (peer->awaiting) peer->reach = static_cast<uint8_t>(peer->reach << 1);
    peer->awaiting = true;
    peer->sent = world.clock;
    // Eight unanswered requests shift the last answer's bit out of reach. At 64 s apart, the ninth
    // request after the answered one, 576 s later, ends the synchronisation.
    if (peer->reach == 0 && peer->replied && d.ntp_client.synced && d.ntp_client.sync_server == server)
      d.ntp_client.synced = false;
    world.note_out_owned(7, "NTP: ask " + server.to_text() + " for the time.");
    const int64_t now = device_time_ms(world.clock, d.clock.offset_ms);
    send_udp(world, dev, UdpCast::Unicast, 0, Ipv4Addr{}, server, kNtpPort, kNtpPort,
             NtpMessage{NtpMode::Client, 16, Ipv4Addr{}, now});
  }
}

void ntp_message_received(World& world, DeviceKey dev, const Ipv4Packet& packet, const NtpMessage& message) {
  if (!world.devices.contains(dev)) return;
  if (message.mode == NtpMode::Client) {
    answer_request(world, dev, packet);
    return;
  }
  take_reply(world, dev, packet.src, message);
}

}  // namespace qmx
