// Switch-security shows typed at a switch's console while DHCP and ARP frames
// from hosts behind its access ports pass the real frame path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "shell/session_fixture.h"
#include "sim/devices/device_log.h"
#include "sim/l2/snooping.h"

namespace qmx::test {
namespace {

// Types show commands at a simulated switch console and compares the replies with exact expected
// tables. SecureSwitch cables two hosts to access ports in VLAN 10; its dhcp() builds a client or
// server message, and put() sends a frame and steps the simulation until the switch has recorded
// it, so the next show sees its effect. The snooping and inspection tests use that path. The last
// two tests need no hosts: one reads empty tables, and the other writes spanning-tree state
// straight into the device before the show.
bool contains(const Lines& lines, std::string_view text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

struct SecureSwitch : ConsoleFixture {
  DeviceKey client;
  DeviceKey server;
  MacAddr client_mac;
  SecureSwitch() : ConsoleFixture("switch-24") {
    // Set before the cabling. With the classic timers a port would need two forward delays of 15
    // s, far more than the 5 s the constructor runs.
    world.settings.fast_stp = true;
    client = add_host();
    server = add_host();
    connect(client, 0);
    connect(server, 1);
    to_config();
    // The range covers port indexes 0 and 1, the two just cabled. The last exit leaves the console
    // in global configuration, which is why the tests prefix their shows with "do".
    for (const char* line : {"vlan 10", "exit", "interface range fa0/1 - 2", "switchport mode access",
                             "switchport access vlan 10", "exit"})
      EXPECT_EQ(type(line), Lines{}) << line;
    client_mac = world.device(client).ports[0].mac;
    world.advance(5'000'000);
  }
  DeviceKey add_host() {
    auto key = world.add_device("pc", 0, 0);
    EXPECT_TRUE(key.ok());
    world.device(*key).phys_pos = Point{10, 10};
    device().phys_pos = Point{10, 10};
    return *key;
  }
  // Returns void because ASSERT_TRUE leaves the function with a plain return; it ends only this
  // helper, not the calling test.
  void connect(DeviceKey host, std::size_t sw_port) {
    auto cable = world.auto_cable({host, 0}, {dev, sw_port});
    ASSERT_TRUE(cable.has_value());
    world.connect({host, 0}, {dev, sw_port}, *cable);
  }
  // Ports follow the sender: the client sends from 68 to 67, any other host from 67 to 68. The
  // message carries the client's MAC in both directions, while the frame's source is the sender's
  // own. Only an Ack offers an address, 10.0.0.2.
  Frame dhcp(DeviceKey from, DhcpOp op, std::optional<uint32_t> lease = std::nullopt) {
    DhcpMessage m;
    m.op = op;
    m.client_mac = client_mac;
    if (op == DhcpOp::Ack) m.yiaddr = Ipv4Addr::from_octets(10, 0, 0, 2);
    // Without a value the message names no lease, and the binding is then listed with 86400
    // seconds.
    m.lease_secs = lease;
    UdpDatagram udp;
    udp.src_port = from == client ? 68 : 67;
    udp.dst_port = from == client ? 67 : 68;
    udp.payload = m;
    Ipv4Packet ip;
    ip.dst = Ipv4Addr::from_octets(255, 255, 255, 255);
    ip.ttl = 64;
    ip.payload = udp;
    Frame f;
    f.dst = MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
    f.src = world.device(from).ports[0].mac;
    f.payload = ip;
    return f;
  }
  // Runs event by event until the switch has the frame, so the clock stands
  // at its arrival.
  void put(DeviceKey from, Frame f) {
    // Marks where the new trace records begin; otherwise the record of an earlier frame would end
    // the wait at once.
    const std::size_t before = world.trace.records.size();
    world.transmit(from, 0, std::move(f));
    for (int i = 0; i < 10'000; ++i) {
      const auto& recs = world.trace.records;
      // The min keeps the start iterator inside the list should it have become shorter than it was
      // before the transmit.
      if (std::any_of(recs.begin() + static_cast<std::ptrdiff_t>(std::min(before, recs.size())), recs.end(),
                      [&](const TraceRecord& r) { return r.device == dev && r.from; }))
        return;
      if (!world.step()) break;
    }
    ADD_FAILURE() << "the frame never reached the switch";
  }
};

TEST(SwitchSecurityShows, ABindingFromATrustedAckIsListedWithItsLeaseUntilItLapses) {
  SecureSwitch f;
  for (const char* line :
       {"ip dhcp snooping vlan 10", "ip dhcp snooping", "interface fa0/2", "ip dhcp snooping trust"})
    EXPECT_EQ(f.type(line), Lines{}) << line;
  // The Discover shows the switch the client's MAC on fa0/1 before any Ack. The binding below
  // names that port, not fa0/2, where the Ack comes in.
  f.put(f.client, f.dhcp(f.client, DhcpOp::Discover));
  f.put(f.server, f.dhcp(f.server, DhcpOp::Ack));
  std::string colon;
  for (std::size_t i = 0; i < 6; ++i) {
    // Two hex digits and the terminating null need three bytes. Six bytes with colons make 17
    // characters, so three spaces follow in the expected row to reach the next column at 20.
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", f.client_mac.bytes[i]);
    colon += (i ? ":" : "") + std::string(buf);
  }
  EXPECT_EQ(
      f.type("do show ip dhcp snooping binding"),
      (Lines{"MacAddress          IpAddress        Lease(sec)  Type           VLAN  Interface",
             "------------------  ---------------  ----------  -------------  ----  --------------------",
             colon + "   10.0.0.2         86400       dhcp-snooping  10    FastEthernet0/1",
             "Total number of bindings: 1"}));
  // A second Ack for the same client updates its lease. put() stops at the arrival, so the row
  // still shows the full 3600.
  f.put(f.server, f.dhcp(f.server, DhcpOp::Ack, 3600));
  EXPECT_TRUE(contains(f.type("do show ip dhcp snooping binding"),
                       colon + "   10.0.0.2         3600        dhcp-snooping  10    FastEthernet0/1"));
  // The clock counts microseconds, so this is exactly the 3600 s lease: the binding must be gone
  // at that moment, leaving two heading lines and the total.
  f.world.advance(3'600'000'000);
  const Lines after = f.type("do show ip dhcp snooping binding");
  EXPECT_EQ(after.size(), 3u);
  EXPECT_EQ(after.back(), "Total number of bindings: 0");

  const Lines snoop = f.type("do show ip dhcp snooping");
  EXPECT_TRUE(contains(snoop, "DHCP snooping is operational on following VLANs:"));
  EXPECT_EQ(snoop.at(4), "10");
  EXPECT_EQ(snoop.back(), "FastEthernet0/2            yes        unlimited");
}

TEST(SwitchSecurityShows, InspectionCountsADeniedRequestAndTheErrDisabledListNamesTheRateLimit) {
  SecureSwitch f;
  // The fixture created VLAN 10 but not 30, so inspection of 30 is enabled yet inactive.
  for (const char* line : {"ip arp inspection vlan 10,30"}) EXPECT_EQ(f.type(line), Lines{}) << line;
  Frame arp;
  arp.dst = MacAddr{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
  arp.src = f.client_mac;
  arp.payload = ArpPacket{ArpOp::Request, f.client_mac, Ipv4Addr::from_octets(10, 0, 0, 5), MacAddr{},
                          Ipv4Addr::from_octets(10, 0, 0, 1)};
  f.put(f.client, arp);
  // The console messages of the drop follow the show's own lines.
  Lines show = f.type("do show ip arp inspection");
  // The table is 18 lines long. The min matters for a shorter reply, which resize would otherwise
  // pad with empty lines.
  show.resize(std::min<std::size_t>(show.size(), 18));
  EXPECT_EQ(show, (Lines{"Source Mac Validation      : Disabled", "Destination Mac Validation : Disabled",
                         "IP Address Validation      : Disabled", "",
                         " Vlan     Configuration    Operation   ACL Match          Static ACL",
                         " ----     -------------    ---------   ---------          ----------",
                         "   10     Enabled          Active", "   30     Enabled          Inactive", "",
                         " Vlan      Forwarded        Dropped     DHCP Drops      ACL Drops",
                         " ----      ---------        -------     ----------      ---------",
                         "   10              0              1              1              0",
                         "   30              0              0              0              0", "",
                         " Vlan   Source MAC Failures   Dest MAC Failures   IP Validation Failures",
                         " ----   -------------------   -----------------   ----------------------",
                         "   10                     0                   0                        0",
                         "   30                     0                   0                        0"}));
  // With the request above this makes 16 within a moment of simulated time, one more than the
  // default limit of 15 packets per second on an untrusted port.
  for (int i = 0; i < 15; ++i) f.put(f.client, arp);
  // The Name column holds 18 characters, so the text is cut after "a description long".
  f.device().ports[0].description = "a description longer than eighteen";
  Lines err = f.type("do show interfaces status err-disabled");
  err.resize(std::min<std::size_t>(err.size(), 2));
  EXPECT_EQ(err, (Lines{"Port      Name               Status       Reason",
                        "Fa0/1     a description long err-disabled arp-inspection"}));
}

TEST(SwitchSecurityShows, EmptyTablesAndARouterWithoutASwitchingPart) {
  ConsoleFixture sw("switch-24");
  sw.type("");
  EXPECT_EQ(sw.type("show spanning-tree inconsistentports"),
            (Lines{"Name                 Interface              Inconsistency",
                   "-------------------- ---------------------- ------------------", "",
                   "Number of inconsistent ports (segments) in the system : 0"}));
  // The two dashed rules stand next to each other because there are no port rows between them.
  EXPECT_EQ(sw.type("show port-security"),
            (Lines{"Secure Port  MaxSecureAddr  CurrentAddr  SecurityViolation  Security Action",
                   "                (Count)       (Count)          (Count)", std::string(75, '-'),
                   std::string(75, '-'), "Total Addresses in System (excluding one mac per port)     : 0",
                   "Max Addresses limit in System (excluding one mac per port) : 8192"}));
  ConsoleFixture r("router-2g");
  r.type("");
  // The router accepts the port-security shows and prints nothing, but rejects the MAC table
  // command as invalid input.
  EXPECT_EQ(r.type("show port-security"), Lines{});
  EXPECT_EQ(r.type("show port-security interface g0/0"), Lines{});
  EXPECT_EQ(r.type("show mac address-table"), (Lines{"% Invalid input detected at '^' marker.", ""}));
  // "Switch#show port-security interface " puts the caret 36 columns in.
  EXPECT_EQ(sw.type("show port-security interface fa0/99"),
            (Lines{std::string(36, ' ') + "^", "% Invalid input detected at '^' marker.", ""}));
}

TEST(SwitchSecurityShows, InconsistentPortsListTheRootGuardedPortsOfEachVlan) {
  ConsoleFixture sw("switch-24");
  sw.type("");
  StpInstance inst;
  // Port indexes start at 0, so index 2 is FastEthernet0/3. Index 3 gets a default record without
  // the flag and must not be listed or counted.
  inst.ports[2].root_inconsistent = true;
  inst.ports[3] = StpPortInfo{};
  sw.device().l2->stp.instances[10] = inst;
  const Lines out = sw.type("show spanning-tree inconsistentports");
  // Two heading lines, one port row, a blank line and the total.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2], "VLAN0010             FastEthernet0/3        Root Inconsistent");
  EXPECT_EQ(out[4], "Number of inconsistent ports (segments) in the system : 1");
}

}  // namespace
}  // namespace qmx::test
