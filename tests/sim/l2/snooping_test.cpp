// DHCP snooping and dynamic ARP inspection on the frame path: DHCP frames and
// ARP packets put on the wire from hosts behind a switch's access ports in
// VLAN 10, the switch's notes, outcomes, log, bindings and counters read back.
#include "sim/l2/snooping.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sim/devices/device_log.h"
#include "sim/hooks.h"
#include "sim/l2_fixture.h"

namespace qmx::test {
namespace {

const Ipv4Addr kClientIp = Ipv4Addr::from_octets(10, 0, 0, 2);

// One switch with the client on port 0 and the server on port 1, both access ports in VLAN 10.
// Port indexes start at 0 and names at 1, so the messages call them Fa0/1 and Fa0/2. Snooping and
// inspection are left for the derived fixtures to turn on.
struct SnoopLab : L2World {
  DeviceKey sw = add("switch-24");
  DeviceKey client = add("pc");
  DeviceKey server = add("pc");
  MacAddr client_mac;
  MacAddr server_mac;
  SnoopLab() {
    link(client, 0, sw, 0);
    link(server, 0, sw, 1);
    fabric(sw).vlans[10] = Vlan{"VLAN0010"};
    for (std::size_t p : {0u, 1u}) {
      l2(sw, p).mode = SwitchportMode::Access;
      l2(sw, p).access_vlan = 10;
    }
    w.update_links();
    client_mac = w.device(client).ports[0].mac;
    server_mac = w.device(server).ports[0].mac;
    // The ports get five simulated seconds to settle, so a frame missing in a test is the doing of
    // the feature under test and not of a port still starting up.
    run_seconds(5);
  }

  // Builds a broadcast DHCP frame whose UDP ports follow from the sender: 68 to 67 for the client,
  // 67 to 68 otherwise. The message names the client's MAC even when the server sends it, as a
  // binding is made for the client. Only an Offer or Ack carries yiaddr, and a lease of nullopt
  // leaves the lease time out.
  Frame dhcp(DeviceKey from, DhcpOp op, std::optional<uint32_t> lease = std::nullopt,
             Ipv4Addr yiaddr = kClientIp) const {
    DhcpMessage m;
    m.op = op;
    m.client_mac = client_mac;
    if (op == DhcpOp::Offer || op == DhcpOp::Ack) m.yiaddr = yiaddr;
    m.lease_secs = lease;
    UdpDatagram udp;
    udp.src_port = from == client ? 68 : 67;
    udp.dst_port = from == client ? 67 : 68;
    udp.payload = m;
    Ipv4Packet ip;
    ip.dst = Ipv4Addr::from_octets(255, 255, 255, 255);
    ip.ttl = 64;
    ip.payload = udp;
    Frame f = frame_from(from, kBroadcast);
    f.payload = ip;
    return f;
  }

  // The sender MAC is the host's real one, so a test that wants a forged sender edits the returned
  // frame. A request goes to broadcast whatever target_mac says; a reply goes to target_mac.
  Frame arp(DeviceKey from, ArpOp op, Ipv4Addr sender, Ipv4Addr target = Ipv4Addr::from_octets(10, 0, 0, 1),
            MacAddr target_mac = {}) const {
    Frame f = frame_from(from, op == ArpOp::Request ? kBroadcast : target_mac);
    f.payload = ArpPacket{op, w.device(from).ports[0].mac, sender, target_mac, target};
    return f;
  }

  // The switch's record of a frame sent from the host.
  TraceRecord at_switch(DeviceKey from, Frame f) { return records_at(sw, send(from, std::move(f))).at(0); }

  // Matches a whole console line. Take since from device_log_count before sending, so that lines
  // from earlier steps can't satisfy the check.
  bool logged(uint64_t since, std::string_view text) const {
    const auto log = device_log_console_after(w, sw, since);
    return std::find(log.begin(), log.end(), text) != log.end();
  }
  // For lines whose tail, such as addresses, the test doesn't spell out.
  bool logged_prefix(uint64_t since, std::string_view text) const {
    const auto log = device_log_console_after(w, sw, since);
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.starts_with(text); });
  }

  // Returns the bindings still valid at the present clock. To see whether an entry was really
  // removed, read snoop_bindings itself, as the release test does.
  std::vector<SnoopBinding> bindings() {
    return snooping_bindings_current(fabric(sw).snoop_bindings, w.clock);
  }
};

struct SnoopingOn : SnoopLab {
  SnoopingOn() {
    fabric(sw).snooping.enabled = true;
    // A range of the single VLAN 10. Both ports start out untrusted.
    fabric(sw).snooping.vlans = {{10, 10}};
  }
};

TEST(DhcpSnooping, ServerMessagesPassOnlyTrustedPortsAndAcksBindTheClient) {
  SnoopingOn t;
  // The Discover must come first: it teaches the switch which port the client's MAC is on, and the
  // Ack later needs that to place the binding.
  auto r = t.at_switch(t.client, t.dhcp(t.client, DhcpOp::Discover));
  EXPECT_TRUE(has_note(r, "DHCP snooping: DHCPDISCOVER from a client on Fa0/1; allow."));
  EXPECT_EQ(r.outcome, TraceOutcome{outcome::Forwarded{}});

  const uint64_t log0 = device_log_count(t.w, t.sw);
  r = t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Offer));
  EXPECT_EQ(dropped_text(r), "DHCP snooping: DHCPOFFER from a server on untrusted port Fa0/2; dropped.");
  EXPECT_TRUE(t.logged(log0,
                       "%DHCP_SNOOPING-5-DHCP_SNOOPING_UNTRUSTED_PORT: DHCP_SNOOPING drop message on "
                       "untrusted port, message type: DHCPOFFER, MAC sa: " +
                           format_mac(t.server_mac)));
  EXPECT_TRUE(t.records_at(t.client, t.w.trace.next_seq - 1).empty());

  t.l2(t.sw, 1).snoop_trust = true;
  // Taken before the send, so that the arrival, from which the lease runs, can't be earlier than
  // this.
  uint64_t sent = t.w.clock;
  r = t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Ack));
  EXPECT_TRUE(has_note(r, "DHCP snooping: Fa0/2 is trusted; allow DHCPACK."));
  EXPECT_TRUE(
      has_note(r, "DHCP snooping: bind 10.0.0.2 to " + format_mac(t.client_mac) + " on Fa0/1 (VLAN 10)."));
  auto b = t.bindings();
  ASSERT_EQ(b.size(), 1u);
  // The binding names port 0, where the client sits, not port 1, where the Ack came in. Its expiry
  // is compared with itself here because the exact arrival time isn't known; the next two checks
  // bound it.
  EXPECT_EQ(b[0], (SnoopBinding{0, b[0].expires, kClientIp, t.client_mac, 10}));
  // A day from the arrival, which lies within the 50 ms after sending.
  EXPECT_GE(b[0].expires, sent + 86'400'000'000u);
  EXPECT_LT(b[0].expires, sent + 86'400'050'000u);

  // A renewal with a lease replaces the binding; it lapses with the lease.
  sent = t.w.clock;
  t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Ack, 3600));
  b = t.bindings();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_GE(b[0].expires, sent + 3'600'000'000u);
  EXPECT_LT(b[0].expires, sent + 3'600'050'000u);
  // The clock has already reached the Ack's arrival, so 3600 more seconds bring it to the expiry
  // or past it.
  t.run_seconds(3600);
  EXPECT_TRUE(t.bindings().empty());
}

TEST(DhcpSnooping, NoBindingForAnUnknownClientOrAnEmptyAddressAndReleaseRemovesIt) {
  SnoopingOn t;
  t.l2(t.sw, 1).snoop_trust = true;
  t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Ack));  // client not yet in the MAC table
  EXPECT_TRUE(t.bindings().empty());
  // From here on the client's MAC is known, so the empty yiaddr is the only reason left for the
  // next Ack to bind nothing.
  t.at_switch(t.client, t.dhcp(t.client, DhcpOp::Discover));
  t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Ack, std::nullopt, Ipv4Addr{}));
  EXPECT_TRUE(t.bindings().empty());
  t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Ack));
  EXPECT_EQ(t.bindings().size(), 1u);
  auto r = t.at_switch(t.client, t.dhcp(t.client, DhcpOp::Release));
  EXPECT_TRUE(has_note(r, "DHCP snooping: client released its address; remove the binding."));
  // Reads the stored list and not the filtered one, which proves that the entry was erased and
  // didn't merely lapse.
  EXPECT_TRUE(t.fabric(t.sw).snoop_bindings.empty());
}

TEST(DhcpSnooping, TheLongestLeaseNeverWrapsToABindingThatLapsesAtOnce) {
  // 4'294'967'295 seconds times 1'000'000 needs a 64-bit product. The result is still far below
  // the 64-bit limit, so adding the clock to it doesn't overflow. With no lease given, a day is
  // used: 86'400 seconds.
  EXPECT_EQ(snoop_lease_us(0xFFFFFFFFu), 4'294'967'295'000'000u);
  EXPECT_EQ(snoop_lease_us(std::nullopt), 86'400'000'000u);
  SnoopingOn t;
  t.l2(t.sw, 1).snoop_trust = true;
  t.at_switch(t.client, t.dhcp(t.client, DhcpOp::Discover));
  t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Ack, 0xFFFFFFFFu));
  // Multiplied in 32 bits the lease would have wrapped to under 72 minutes.
  t.run_seconds(2 * 3600);
  EXPECT_EQ(t.bindings().size(), 1u);
}

TEST(DhcpSnooping, AClientMacThatIsNotTheFramesSourceIsDropped) {
  SnoopingOn t;
  Frame f = t.dhcp(t.client, DhcpOp::Request);
  // Only the Ethernet source changes; the DHCP message still names the real client, and that is
  // the mismatch the check looks for.
  f.src = MacAddr{{0, 0, 0, 0, 0, 0x99}};
  const uint64_t log0 = device_log_count(t.w, t.sw);
  EXPECT_EQ(dropped_text(t.at_switch(t.client, f)),
            "DHCP snooping: the client hardware address doesn't match the frame's source MAC; dropped.");
  EXPECT_TRUE(t.logged_prefix(log0, "%DHCP_SNOOPING-5-DHCP_SNOOPING_MATCH_MAC_FAIL: "));
  // The same frame passes once the check is off, so nothing else about it was at fault.
  t.fabric(t.sw).snooping.verify_mac = false;
  EXPECT_EQ(t.at_switch(t.client, f).outcome, TraceOutcome{outcome::Forwarded{}});
}

TEST(DhcpSnooping, TheRateLimitErrDisablesThePortAndItsLinkGoesDown) {
  SnoopingOn t;
  // The limit is the number still allowed: five packets pass and the sixth trips it, which is why
  // the warning says 6 were received. All six must fall within one second for this to hold.
  t.l2(t.sw, 0).snoop_rate = 5;
  const uint64_t log0 = device_log_count(t.w, t.sw);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(t.at_switch(t.client, t.dhcp(t.client, DhcpOp::Discover)).outcome,
              TraceOutcome{outcome::Forwarded{}});
  auto r = t.at_switch(t.client, t.dhcp(t.client, DhcpOp::Discover));
  EXPECT_EQ(dropped_text(r),
            "DHCP snooping: more than 5 DHCP packets a second on Fa0/1; err-disable the port.");
  EXPECT_TRUE(t.logged(log0,
                       "%DHCP_SNOOPING-4-DHCP_SNOOPING_ERRDISABLE_WARNING: DHCP Snooping received 6 DHCP "
                       "packets on interface Fa0/1"));
  EXPECT_TRUE(t.logged(log0,
                       "%PM-4-ERR_DISABLE: dhcp-rate-limit error detected on Fa0/1, putting Fa0/1 in "
                       "err-disable state"));
  EXPECT_EQ(t.l2(t.sw, 0).err_cause, ErrCause::DhcpRateLimit);
  EXPECT_FALSE(t.w.port_link_up(t.sw, 0));
  // With the link down the frame never reaches the switch, so there is no record at all, not even
  // a drop.
  EXPECT_TRUE(t.records_at(t.sw, t.send(t.client, t.dhcp(t.client, DhcpOp::Discover))).empty());
}

TEST(DhcpSnooping, AVlanOutsideTheListPassesUncheckedWhileInspectionStillRuns) {
  SnoopingOn t;
  // Snooping and inspection each keep their own VLAN list. The server's Offer on an untrusted port
  // passes because snooping covers only VLAN 20, while the ARP in VLAN 10 is still checked and
  // finds no binding.
  t.fabric(t.sw).snooping.vlans = {{20, 20}};
  t.fabric(t.sw).dai.vlans = {{10, 10}};
  EXPECT_EQ(t.at_switch(t.server, t.dhcp(t.server, DhcpOp::Offer)).outcome,
            TraceOutcome{outcome::Forwarded{}});
  EXPECT_EQ(dropped_text(t.at_switch(t.client, t.arp(t.client, ArpOp::Request, kClientIp))),
            "DAI: no binding for 10.0.0.2 at " + format_mac(t.client_mac) + ".");
}

// Snooping itself stays off, so the only bindings are those a test adds by hand. The ARP rate
// limit keeps its default of 15 a second.
struct InspectionOn : SnoopLab {
  InspectionOn() { fabric(sw).dai.vlans = {{10, 10}}; }
};

TEST(ArpInspection, WithoutABindingARequestIsDeniedAndCountedAndAProbePasses) {
  InspectionOn t;
  const Ipv4Addr host = Ipv4Addr::from_octets(10, 0, 0, 5);
  const std::string m = format_mac(t.client_mac);
  const uint64_t log0 = device_log_count(t.w, t.sw);
  auto r = t.at_switch(t.client, t.arp(t.client, ArpOp::Request, host));
  EXPECT_EQ(dropped_text(r), "DAI: no binding for 10.0.0.5 at " + m + ".");
  EXPECT_TRUE(has_note(r, "DAI: no DHCP snooping binding for 10.0.0.5 at " + m + "; ARP packet dropped."));
  EXPECT_TRUE(t.logged(log0, "%SW_DAI-4-DHCP_SNOOPING_DENY: 1 Invalid ARPs (Req) on Fa0/1, vlan 10.([" + m +
                                 "/10.0.0.5/0000.0000.0000/10.0.0.1])"));
  // The counters read in order: forwarded, dropped, then the drops split by reason into missing
  // binding, source MAC, destination MAC and IP address. A drop thus raises two of them, the total
  // and its reason.
  EXPECT_EQ(t.fabric(t.sw).dai_stats.at(10), (DaiStats{0, 1, 1, 0, 0, 0}));

  r = t.at_switch(t.client, t.arp(t.client, ArpOp::Request, Ipv4Addr{}));
  EXPECT_TRUE(has_note(r, "DAI: 0.0.0.0 → " + m + " matches the DHCP snooping binding table; allow."));
  EXPECT_EQ(t.fabric(t.sw).dai_stats.at(10).forwarded, 1u);

  // A binding lets the bound address through; a trusted port needs none.
  t.fabric(t.sw).snoop_bindings.push_back(SnoopBinding{0, t.w.clock + 10'000'000, host, t.client_mac, 10});
  EXPECT_EQ(t.at_switch(t.client, t.arp(t.client, ArpOp::Request, host)).outcome,
            TraceOutcome{outcome::Forwarded{}});
  t.l2(t.sw, 1).dai_trust = true;
  r = t.at_switch(t.server, t.arp(t.server, ArpOp::Request, Ipv4Addr::from_octets(10, 0, 0, 9)));
  EXPECT_TRUE(has_note(r, "DAI: Fa0/2 is trusted; allow the ARP packet."));
  // The three forwarded packets are the probe, the request covered by the binding and the one on
  // the trusted port, so trusted traffic is counted too. The single drop is still the first
  // request.
  EXPECT_EQ(t.fabric(t.sw).dai_stats.at(10), (DaiStats{3, 1, 1, 0, 0, 0}));
}

TEST(ArpInspection, TheValidationsDropWhatTheyCheckFirstFailureFirst) {
  struct Case {
    const char* what;
    // Which of the three validations are switched on for the case.
    bool src, dst, ip;
    ArpOp op;
    bool spoof_sender;
    Ipv4Addr sender;
    std::string drop;  // empty: the packet reaches the binding check
    DaiStats stats;
  };
  const Ipv4Addr ok = Ipv4Addr::from_octets(10, 0, 0, 5);
  // Every case ends in one drop, and the counters tell which check made it. The last case breaks
  // both the source MAC and the IP rule but counts only the source MAC, which fixes the order of
  // the checks and shows that the first failure ends them.
  const Case cases[] = {
      {"src-mac",
       true,
       false,
       false,
       ArpOp::Request,
       true,
       ok,
       "DAI: the sender MAC doesn't match the frame's source MAC; ARP packet dropped.",
       {0, 1, 0, 1, 0, 0}},
      {"dst-mac on a reply",
       false,
       true,
       false,
       ArpOp::Reply,
       false,
       ok,
       "DAI: the target MAC doesn't match the frame's destination MAC; ARP packet dropped.",
       {0, 1, 0, 0, 1, 0}},
      {"dst-mac skips requests", false, true, false, ArpOp::Request, false, ok, "", {0, 1, 1, 0, 0, 0}},
      {"ip rejects a probe",
       false,
       false,
       true,
       ArpOp::Request,
       false,
       Ipv4Addr{},
       "DAI: the packet carries an invalid IP address; ARP packet dropped.",
       {0, 1, 0, 0, 0, 1}},
      {"ip rejects multicast",
       false,
       false,
       true,
       ArpOp::Request,
       false,
       Ipv4Addr::from_octets(224, 0, 0, 5),
       "DAI: the packet carries an invalid IP address; ARP packet dropped.",
       {0, 1, 0, 0, 0, 1}},
      {"src-mac before ip",
       true,
       false,
       true,
       ArpOp::Request,
       true,
       Ipv4Addr{},
       "DAI: the sender MAC doesn't match the frame's source MAC; ARP packet dropped.",
       {0, 1, 0, 1, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new lab for each case starts the counters and rate windows at zero; with a shared one the
    // expected stats would add up from case to case.
    InspectionOn t;
    DaiConfig& dai = t.fabric(t.sw).dai;
    dai.validate_src_mac = k.src;
    dai.validate_dst_mac = k.dst;
    dai.validate_ip = k.ip;
    // A reply addressed to one MAC but naming another as its target.
    Frame f = t.arp(t.client, k.op, k.sender, Ipv4Addr::from_octets(10, 0, 0, 1), t.server_mac);
    // Requests keep their broadcast destination while naming the server's MAC as target. They
    // mismatch as well, so the case that skips requests proves the check looks at the operation.
    if (k.op == ArpOp::Reply) f.dst = MacAddr{{0, 0, 0, 0, 0, 0x77}};
    // Changes the sender inside the ARP packet only; the frame's source stays the host's real MAC.
    if (k.spoof_sender) std::get<ArpPacket>(f.payload).sender_mac = MacAddr{{0, 0, 0, 0, 0, 0x55}};
    const uint64_t log0 = device_log_count(t.w, t.sw);
    const auto r = t.at_switch(t.client, f);
    if (!k.drop.empty()) {
      EXPECT_EQ(dropped_text(r), k.drop);
      EXPECT_TRUE(t.logged_prefix(log0, "%SW_DAI-4-INVALID_ARP: 1 Invalid ARPs ("));
    } else {
      // No binding exists in this lab, so a packet that gets past the validations is still
      // dropped, one step later.
      EXPECT_TRUE(dropped_text(r).starts_with("DAI: no binding for "));
    }
    EXPECT_EQ(t.fabric(t.sw).dai_stats.at(10), k.stats);
  }
}

TEST(ArpInspection, TheSixteenthArpInASecondErrDisablesAnUntrustedPort) {
  InspectionOn t;
  const uint64_t log0 = device_log_count(t.w, t.sw);
  // Probes need no binding, so the rate limit is the only thing that can stop them. Fifteen are
  // within the default limit and the sixteenth is over it.
  for (int i = 0; i < 15; ++i) t.send(t.client, t.arp(t.client, ArpOp::Request, Ipv4Addr{}));
  EXPECT_FALSE(t.l2(t.sw, 0).err_disabled);
  auto r = t.at_switch(t.client, t.arp(t.client, ArpOp::Request, Ipv4Addr{}));
  EXPECT_EQ(dropped_text(r), "DAI: more than 15 ARP packets a second on Fa0/1; err-disable the port.");
  EXPECT_TRUE(
      t.logged(log0, "%SW_DAI-4-PACKET_RATE_EXCEEDED: 16 packets received in 1000 milliseconds on Fa0/1."));
  EXPECT_EQ(t.l2(t.sw, 0).err_cause, ErrCause::ArpInspection);
  EXPECT_FALSE(t.w.port_link_up(t.sw, 0));
}

TEST(ArpInspection, ATrustedPortOrLimitNoneHasNoLimitAndAFreshWindowStartsOver) {
  struct Case {
    bool trusted;
    std::optional<uint32_t> rate;
    bool limited;
  };
  // With no rate set, trust lifts the limit. An untrusted port can lift it with kDaiLimitNone, and
  // a rate set explicitly applies even to a trusted port.
  for (const Case k :
       {Case{true, std::nullopt, false}, Case{false, kDaiLimitNone, false}, Case{true, 2u, true}}) {
    InspectionOn t;
    t.l2(t.sw, 0).dai_trust = k.trusted;
    t.l2(t.sw, 0).dai_rate = k.rate;
    // Seventeen is above the default of 15 as well as the explicit 2, so a port that stays up
    // really has no limit.
    for (int i = 0; i < 17; ++i) t.send(t.client, t.arp(t.client, ArpOp::Request, Ipv4Addr{}));
    EXPECT_EQ(t.l2(t.sw, 0).err_disabled, k.limited);
  }
  InspectionOn t;
  // 45 probes in all, but never more than 15 within a second. If the count carried over from one
  // window to the next, the second round would already disable the port.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 15; ++i) t.send(t.client, t.arp(t.client, ArpOp::Request, Ipv4Addr{}));
    t.run_seconds(1);
  }
  EXPECT_FALSE(t.l2(t.sw, 0).err_disabled);
}

TEST(ErrDisable, ASecondCauseIsNotAnnouncedAgain) {
  SnoopLab t;
  const uint64_t log0 = device_log_count(t.w, t.sw);
  err_disable_port(t.w, t.sw, 0, ErrCause::ArpInspection);
  // The port is already down, so the first cause stays on record and the second call adds no log
  // line.
  err_disable_port(t.w, t.sw, 0, ErrCause::Bpduguard);
  EXPECT_EQ(t.l2(t.sw, 0).err_cause, ErrCause::ArpInspection);
  EXPECT_FALSE(t.logged_prefix(log0, "%PM-4-ERR_DISABLE: bpduguard"));
  EXPECT_FALSE(t.w.port_link_up(t.sw, 0));
}

}  // namespace
}  // namespace qmx::test
