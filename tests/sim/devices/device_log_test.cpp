// The device log: stamping, severities, the buffer, the syslog queue and
// datagrams, and the state-change messages of ports and interfaces.
#include "sim/devices/device_log.h"

#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"
#include "sim/devices/device_defaults.h"
#include "sim/kernel/config_change.h"

namespace qmx {
namespace {

using test::ip;
using test::IpWorld;
using Lines = std::vector<std::string>;

// Reads the stored buffer, so messages kept off the console are included.
Lines log_texts(const World& w, DeviceKey dev) {
  Lines out;
  for (const LogEntry& e : w.device(dev).logged_state.log.entries) out.push_back(e.text);
  return out;
}

TEST(DeviceLog, SeverityComesFromTheSecondField) {
  // Reading starts at the percent sign, so a timestamp in front is skipped. The field must be a
  // number from 0 to 7, where a plus sign is accepted. Anything else, such as 8, a number too
  // large to hold, an empty field or no field, falls back to 6.
  const std::pair<std::string_view, uint8_t> cases[] = {
      {"%LINK-3-UPDOWN: Interface x", 3},
      {"*Mar  1 00:00:00.000: %SYS-5-CONFIG_I: x", 5},
      {"no percent sign", 6},
      {"%SYS-x-Y", 6},
      {"%SYS-+2-Y", 2},
      {"%SYS-8-Y", 6},
      {"%SYS-0", 0},
      {"%SYS", 6},
      {"%SYS-999999999999-Y", 6},
      {"%SYS--Y", 6},
  };
  for (const auto& [text, severity] : cases) EXPECT_EQ(log_severity(text), severity) << text;
}

TEST(DeviceLog, TimestampsFollowTheDeviceClock) {
  IpWorld net;
  const DeviceKey r = net.add("router-2g");
  // Timestamps are off at first, and the text comes back unchanged.
  EXPECT_EQ(log_timestamp(net.w, r, "%X-1-Y: z"), "%X-1-Y: z");
  net.w.device(r).ios.logging.timestamps = true;
  // The clock counts microseconds: 125,123,456 is 125.123 seconds, shown as 00:02:05.123.
  net.w.clock = 125'123'456;
  EXPECT_EQ(log_timestamp(net.w, r, "%X-1-Y: z"), "*Mar  1 00:02:05.123: %X-1-Y: z");
  // The leading star marks a clock that isn't synchronised. Being an NTP master removes it.
  net.w.device(r).ios.ntp.master = 8;
  EXPECT_EQ(log_timestamp(net.w, r, "%X-1-Y: z"), "Mar  1 00:02:05.123: %X-1-Y: z");
}

TEST(DeviceLog, BufferKeepsTheNewestAndCountsOn) {
  IpWorld net;
  const DeviceKey r = net.add("router-2g");
  // Counts are compared relative to this value, so the test doesn't depend on messages logged
  // while the device was made.
  const uint64_t before = device_log_count(net.w, r);
  for (int i = 1; i <= 201; ++i) log_device_message(net.w, r, "%T-6-N: " + std::to_string(i), uint8_t{1});
  const DeviceLog& log = net.w.device(r).logged_state.log;
  EXPECT_EQ(log.entries.size(), kDeviceLogCapacity);
  // With room for 200 entries, the 201st message pushes out the first. The count goes on
  // regardless, which is what lets a cursor stay valid after old entries are gone.
  EXPECT_EQ(log.entries.front().text, "%T-6-N: 2");
  EXPECT_EQ(device_log_count(net.w, r), before + 201);
  // A last argument of 0 stores and counts the message but keeps it off the console, so the read
  // below starts after number 199 and returns 200 and 201 without it.
  log_device_message(net.w, r, "%T-6-N: quiet", uint8_t{0});
  EXPECT_EQ(device_log_console_after(net.w, r, before + 199), (Lines{"%T-6-N: 200", "%T-6-N: 201"}));
}

TEST(DeviceLog, TrapLevelChoosesWhatGoesToEachHost) {
  IpWorld net;
  const DeviceKey r = net.add("router-2g");
  LoggingConfig& logging = net.w.device(r).ios.logging;
  // Lower numbers are more severe: with trap level 3 the severity 3 message is queued, once for
  // each host, and the severity 5 one is not. Both still reach the buffer.
  logging.trap = 3;
  logging.hosts = {ip("10.0.0.7"), ip("10.0.0.8")};
  log_device_message(net.w, r, "%LINK-3-UPDOWN: a", uint8_t{1});
  log_device_message(net.w, r, "%LINEPROTO-5-UPDOWN: b", uint8_t{1});
  ASSERT_EQ(net.w.syslog_queue.size(), 2u);
  EXPECT_EQ(net.w.syslog_queue[0].host, ip("10.0.0.7"));
  EXPECT_EQ(net.w.syslog_queue[1].host, ip("10.0.0.8"));
  EXPECT_EQ(net.w.syslog_queue[1].text, "%LINK-3-UPDOWN: a");
  EXPECT_EQ(log_texts(net.w, r).size(), 2u);
  // A powered-off device still buffers but sends nothing.
  net.w.syslog_queue.clear();
  net.w.device(r).powered = false;
  log_device_message(net.w, r, "%LINK-3-UPDOWN: c", uint8_t{1});
  EXPECT_TRUE(net.w.syslog_queue.empty());
  EXPECT_EQ(log_texts(net.w, r).size(), 3u);
}

TEST(DeviceLog, SyslogReachesTheServerAndNotAPc) {
  IpWorld net;
  const DeviceKey r = net.add("router-2g");
  const DeviceKey srv = net.add("server");
  const DeviceKey pc = net.add("pc");
  net.link(r, 0, srv, 0);
  net.link(r, 1, pc, 0);
  net.address(r, 0, "10.0.0.1/24");
  net.address(r, 1, "10.0.1.1/24");
  net.address(srv, 0, "10.0.0.7/24");
  net.address(pc, 0, "10.0.1.9/24");
  net.gateway(srv, "10.0.0.1");
  net.gateway(pc, "10.0.1.1");
  net.run_seconds(3);
  // A router drops its own traffic while the next hop is unresolved, so the
  // neighbours are pinged first.
  PingParams once;
  once.count = 1;
  net.collect(net.w.start_ping(r, ip("10.0.0.7"), once));
  net.collect(net.w.start_ping(r, ip("10.0.1.9"), once));
  // Set this late so that link messages from the start-up above queue nothing, and the counts
  // below cover the one message that follows.
  net.w.device(r).ios.logging.hosts = {ip("10.0.0.7"), ip("10.0.1.9")};
  log_device_message(net.w, r, "%SYS-5-CONFIG_I: Configured from console by console", uint8_t{0});
  // Logging just puts messages in a queue; nothing leaves the router until the queue is sent.
  send_queued_syslog(net.w);
  net.run_seconds(3);
  const auto& entries = net.w.device(srv).services.syslog;
  ASSERT_EQ(entries.size(), 1u);
  // The server files the message under the sender's address, here the router interface on its own
  // subnet.
  EXPECT_EQ(entries[0].host, ip("10.0.0.1"));
  EXPECT_EQ(entries[0].message, "%SYS-5-CONFIG_I: Configured from console by console");
  // Compares the length alone, which checks the form of the stamp without fixing the exact second.
  EXPECT_EQ(entries[0].time.size(), std::string("2025-01-01 00:00:06").size());
  EXPECT_TRUE(net.w.device(pc).services.syslog.empty());
  // Counts what the router sent, so the datagram the PC ignored is included.
  EXPECT_EQ(net.w.device(r).logged_state.log.sent, 2u);
}

// What the console would print next: the logger runs, as it does before a
// console reads, and the messages since the last look come back.
struct Console {
  World& w;
  DeviceKey dev;
  // Starts at the present count, so messages logged earlier are not returned. The initialiser
  // reads w and dev, which therefore have to be declared before it.
  uint64_t cursor = device_log_count(w, dev);
  Lines operator()() {
    // Must come before the read. It compares ports and interfaces with the state last logged and
    // writes the messages the read then picks up.
    log_state_changes(w, dev);
    Lines out = device_log_console_after(w, dev, cursor);
    cursor = device_log_count(w, dev);
    return out;
  }
};

TEST(DeviceLog, PortAndInterfaceChangesLogOnceEach) {
  IpWorld net;
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey r2 = net.add("router-2g");
  net.address(r1, 0, "10.0.0.1/30");
  net.address(r2, 0, "10.0.0.2/30");
  Console changes1{net.w, r1};
  Console changes2{net.w, r2};
  // This look records r1's port as open but without a link. r2 gets no such look here, which is
  // why the two ends describe the same new link differently below.
  EXPECT_TRUE(changes1().empty());
  const LinkKey link = net.link(r1, 0, r2, 0);
  net.run_seconds(1);
  const std::string gi = "Interface GigabitEthernet0/0, changed state to ";
  const std::string proto = "%LINEPROTO-5-UPDOWN: Line protocol on " + gi;
  EXPECT_EQ(changes1(), (Lines{"%LINK-3-UPDOWN: " + gi + "up", proto + "up"}));
  // The far end was administratively down when it last looked.
  EXPECT_EQ(changes2(), (Lines{"%LINK-5-CHANGED: " + gi + "up", proto + "up"}));
  EXPECT_TRUE(changes1().empty());

  net.w.device(r1).ports[0].admin_up = false;
  // The flag was written straight into the port, so the links have to be worked out again before
  // either end can notice.
  net.w.update_links();
  // The end that was shut reports an administrative change, while its neighbour sees a lost link
  // and reports plain up or down.
  EXPECT_EQ(changes1(), (Lines{"%LINK-5-CHANGED: " + gi + "administratively down", proto + "down"}));
  EXPECT_EQ(changes2(), (Lines{"%LINK-3-UPDOWN: " + gi + "down", proto + "down"}));
  net.w.device(r1).ports[0].admin_up = true;
  net.w.update_links();
  EXPECT_EQ(changes1(), (Lines{"%LINK-5-CHANGED: " + gi + "up", proto + "up"}));
  EXPECT_EQ(changes2(), (Lines{"%LINK-3-UPDOWN: " + gi + "up", proto + "up"}));
  net.w.disconnect(link);
  // Pulling the cable is no administrative act at either end, so both report a lost link.
  EXPECT_EQ(changes1(), (Lines{"%LINK-3-UPDOWN: " + gi + "down", proto + "down"}));
  EXPECT_EQ(changes2(), (Lines{"%LINK-3-UPDOWN: " + gi + "down", proto + "down"}));

  L3If lo;
  lo.name = IfName::make(IfKind::Loopback, {0});
  lo.bind = bind::Loopback{};
  lo.admin_up = true;
  lo.v4 = test::cidr("1.1.1.1/32");
  net.stack(r1).ifaces.push_back(lo);
  EXPECT_EQ(changes1(), (Lines{"%LINK-5-CHANGED: Interface Loopback0, changed state to up",
                               "%LINEPROTO-5-UPDOWN: Line protocol on Interface Loopback0, changed state "
                               "to up"}));
  // Changes the copy stored in the stack; lo itself is no longer connected to it.
  net.stack(r1).ifaces.back().admin_up = false;
  // Shutting a loopback gives the line protocol message alone, although bringing it up gave both.
  EXPECT_EQ(changes1(),
            (Lines{"%LINEPROTO-5-UPDOWN: Line protocol on Interface Loopback0, changed state to down"}));
}

// While frames flow, a switch's after-event check looks at its cabled ports
// only; a port without a cable still logs what a command does to it, and a
// cabled one what its link does.
TEST(DeviceLog, ASwitchLogsEveryPortWhileFramesFlow) {
  IpWorld net;
  const DeviceKey sw = net.add("switch-24");
  const DeviceKey pc0 = net.add("pc");
  const DeviceKey pc1 = net.add("pc");
  const DeviceKey pc2 = net.add("pc");
  net.link(pc0, 0, sw, 0);
  const LinkKey to_pc1 = net.link(pc1, 0, sw, 1);
  // Time for the first links to settle, so that their messages lie before the console's starting
  // point.
  net.run_seconds(5);
  Console changes{net.w, sw};
  Frame broadcast;
  broadcast.dst = MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
  broadcast.src = net.w.device(pc0).ports[0].mac;
  broadcast.payload = ArpPacket{};
  // Three broadcasts from pc0, 100 ms apart, give the switch events after which it runs its own
  // check. Without them the changes would be found just by the console's look.
  const auto traffic = [&] {
    for (int i = 0; i < 3; ++i) {
      net.w.transmit(pc0, 0, broadcast);
      net.run_us(100'000);
    }
  };
  const auto set_admin = [&](std::size_t port, bool up) {
    // The capture has to be taken before the write, because config_changed compares the device
    // with it. This is the route a command takes, unlike a bare write to the port.
    const ConfigCapture before = ConfigCapture::take(net.w, sw);
    net.w.device(sw).ports[port].admin_up = up;
    net.w.config_changed(before);
  };
  traffic();
  EXPECT_TRUE(changes().empty());
  const std::string fa5 = "Interface FastEthernet0/5, changed state to ";
  // Port index 4 is FastEthernet0/5, which has no cable. Its line protocol was already down, so a
  // single message follows.
  set_admin(4, false);
  traffic();
  EXPECT_EQ(changes(), (Lines{"%LINK-5-CHANGED: " + fa5 + "administratively down"}));

  // Cabled while shut down: no link, nothing to say until it is opened.
  net.link(pc2, 0, sw, 4);
  traffic();
  EXPECT_TRUE(changes().empty());
  set_admin(4, true);
  // The link needs a moment to come up after the port is opened; then both messages are due.
  net.run_seconds(1);
  traffic();
  EXPECT_EQ(changes(), (Lines{"%LINK-5-CHANGED: " + fa5 + "up",
                              "%LINEPROTO-5-UPDOWN: Line protocol on " + fa5 + "up"}));

  // Index 1 is FastEthernet0/2. The port stays open and loses its cable, so this is reported as a
  // link going down.
  net.w.disconnect(to_pc1);
  traffic();
  const std::string fa2 = "Interface FastEthernet0/2, changed state to ";
  EXPECT_EQ(changes(), (Lines{"%LINK-3-UPDOWN: " + fa2 + "down",
                              "%LINEPROTO-5-UPDOWN: Line protocol on " + fa2 + "down"}));
}

// A duplex mismatch is logged when it appears, once, and again only after it
// was mended and came back; the other port's mismatch is unaffected.
TEST(DeviceLog, DuplexMismatchesLogOncePerAppearance) {
  IpWorld net;
  const DeviceKey r0 = net.add("router-2g");
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey r2 = net.add("router-2g");
  net.address(r0, 0, "10.0.0.1/30");
  net.address(r0, 1, "10.0.1.1/30");
  net.address(r1, 0, "10.0.0.2/30");
  net.address(r2, 0, "10.0.1.2/30");
  net.link(r0, 0, r1, 0);
  net.link(r0, 1, r2, 0);
  net.run_seconds(1);
  Console console{net.w, r0};
  // Both ends negotiate at this point, so there is no mismatch, and this look makes that the
  // starting state.
  EXPECT_TRUE(console().empty());
  // Both far ends are GigabitEthernet0/0 on routers with the same default host name, so the local
  // port number is what tells the two messages apart.
  auto mismatch = [&](std::string_view local, DeviceKey far) {
    return "%CDP-4-DUPLEX_MISMATCH: duplex mismatch discovered on GigabitEthernet0/" + std::string(local) +
           " (not full duplex), with " + net.w.device(far).ios.hostname + " GigabitEthernet0/0 (full duplex).";
  };
  // Straight into the port, as the duplex command sets it and says so.
  const auto set_duplex = [&](DeviceKey dev, Duplex duplex) {
    net.w.device(dev).ports[0].duplex = duplex;
    // Writing the field alone tells nobody; this call announces that a port has changed.
    net.w.port_index.changed();
  };
  // One side is now fixed at full while r0 still negotiates and ends up not at full duplex, which
  // is the mismatch reported.
  set_duplex(r2, Duplex::Full);
  EXPECT_EQ(console(), (Lines{mismatch("1", r2)}));
  EXPECT_TRUE(console().empty());
  set_duplex(r1, Duplex::Full);
  EXPECT_EQ(console(), (Lines{mismatch("0", r1)}));
  // Mending is silent, but it must also take the port off the remembered list, or the next
  // mismatch on it would go unreported.
  set_duplex(r2, Duplex::Auto);
  EXPECT_TRUE(console().empty());
  // The list holds r0's port indexes: port 1 is gone and port 0, still facing r1, remains.
  EXPECT_EQ(net.w.device(r0).logged_state.duplex_mismatches, (std::vector<std::size_t>{0}));
  set_duplex(r2, Duplex::Full);
  EXPECT_EQ(console(), (Lines{mismatch("1", r2)}));
  set_duplex(r1, Duplex::Auto);
  set_duplex(r2, Duplex::Auto);
  EXPECT_TRUE(console().empty());
  EXPECT_TRUE(net.w.device(r0).logged_state.duplex_mismatches.empty());
}

TEST(DeviceLog, HostsAndConsolePortsNeverLog) {
  IpWorld net;
  const DeviceKey pc = net.add("pc");
  const DeviceKey r = net.add("router-2g");
  Console changes{net.w, pc};
  net.link(r, 0, pc, 0);
  net.run_seconds(1);
  EXPECT_TRUE(changes().empty());
  // Nothing is even stored: the count covers messages kept off the console too, so zero shows that
  // the link coming up was not logged on the PC at all.
  EXPECT_EQ(device_log_count(net.w, pc), 0u);
}

TEST(DeviceLog, HsrpChangesToAndFromStandbyOrActiveLog) {
  IpWorld net;
  const DeviceKey r = net.add("router-2g");
  L3If& i = net.stack(r).ifaces[0];
  HsrpGroup group;
  group.group = 1;
  i.hsrp.groups.push_back(group);
  Console changes{net.w, r};
  // The first look records the group with no state changes yet, so the ones added next are new.
  EXPECT_TRUE(changes().empty());
  // Fetched from the stack again because push_back stored a copy; changing the local group would
  // have no effect.
  HsrpGroup& g = net.stack(r).ifaces[0].hsrp.groups[0];
  // Three transitions, numbered in order, written by hand in place of a real election. Listen to
  // Speak touches neither Standby nor Active, so it gives no message.
  g.history = {{1, HsrpState::Listen, HsrpState::Speak},
               {2, HsrpState::Speak, HsrpState::Standby},
               {3, HsrpState::Standby, HsrpState::Active}};
  // Has to agree with the last number in the history, since the logger must learn from the group
  // how far its changes have gone.
  g.state_changes = 3;
  EXPECT_EQ(changes(), (Lines{"%HSRP-6-STATECHANGE: GigabitEthernet0/0 Grp 1 state Speak -> Standby",
                              "%HSRP-6-STATECHANGE: GigabitEthernet0/0 Grp 1 state Standby -> Active"}));
  // Changes already reported are remembered, so the same history yields nothing on a second look.
  EXPECT_TRUE(changes().empty());
}

}  // namespace
}  // namespace qmx
