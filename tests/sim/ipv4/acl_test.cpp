// Access lists: reading entry lines, numbering and ordering, the first-match
// rule (its lookup structure against a plain walk), and interface lists on
// the real forwarding path with their notes and answers.
#include <gtest/gtest.h>

#include <random>

#include "sim/ipv4/acl.h"
#include "sim/ipv4/acl_text.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

// Builds lists from typed lines and checks them at three levels: the text of one entry, the entry
// that a packet picks, and what a router does with the packet. The entry helper parses a line for
// all the later tests, and small packet builders supply the traffic. The lookup is judged against
// walk_down, a plain search that serves as the reference. The router tests store lists on R1 by
// name, attach them to a port, and judge by ping outcomes, hit counts and trace records.
constexpr std::string_view kInvalid = "% Invalid input detected at '^' marker.";
// Not every line that stops early gets this: "permit tcp any" does, but "permit host" and a final
// "eq" without a port are reported as invalid input.
constexpr std::string_view kIncomplete = "% Incomplete command.";

struct ParseCase {
  std::string_view line;
  bool extended;
  std::string_view text;  // to_text, or the error
  // Left empty when show_text gives the same words as to_text; it differs here only for a standard
  // entry with a wildcard.
  std::string_view shown = "";
};

TEST(AclParse, EntryLinesReadBackOrAreRefused) {
  const ParseCase cases[] = {
      {"PERMIT TCP ANY HOST 10.0.0.1 EQ WWW", true, "permit tcp any host 10.0.0.1 eq www"},
      {"permit 10.1.1.7 0.0.0.255", false, "permit 10.1.1.0 0.0.0.255", "permit 10.1.1.0, wildcard bits 0.0.0.255"},
      {"permit 10.1.1.1", false, "permit 10.1.1.1"},
      {"permit ip 10.1.1.1 any", true, "permit ip host 10.1.1.1 any"},
      {"deny 10.0.0.0 255.255.255.255 log", false, "deny any"},
      {"permit tcp any eq 22 any", true, "permit tcp any eq 22 any"},
      {"permit tcp any any eq ssh established", true, "permit tcp any any eq 22 established"},
      {"permit udp any range 2000 1000 any neq 53", true, "permit udp any range 2000 1000 any neq domain"},
      {"permit icmp any any echo echo-reply", true, "permit icmp any any echo-reply"},
      {"  remark   Web Only  ", true, "remark Web Only"},
      {"deny udp any any eq", true, kInvalid},
      {"deny", true, kIncomplete},
      {"permit tcp", true, kIncomplete},
      {"permit tcp any", true, kIncomplete},
      {"permit ip any any established", true, kInvalid},
      {"permit udp any any echo", true, kInvalid},
      {"permit gre any any", true, kInvalid},
      {"allow any", false, kInvalid},
      {"permit host", false, kInvalid},
      {"permit 0010.000.000.0001", false, kInvalid},
      {"permit tcp any any eq 65536", true, kInvalid},
      {"permit tcp any any eq bogus", true, kInvalid},
      {"", false, kInvalid},
  };
  for (const ParseCase& c : cases) {
    auto e = AclEntry::parse(c.line, c.extended);
    const std::string got = e ? e->to_text(c.extended) : e.error();
    EXPECT_EQ(got, c.text) << c.line;
    if (e) {
      EXPECT_EQ(e->show_text(c.extended), c.shown.empty() ? c.text : c.shown) << c.line;
    }
  }
}

// A line that does not parse fails the check and yields a default entry, so the calling test
// carries on.
AclEntry entry(std::string_view line, bool extended = true) {
  auto e = AclEntry::parse(line, extended);
  EXPECT_TRUE(e.ok()) << line;
  return e.value_or(AclEntry{});
}

std::vector<std::pair<uint32_t, std::string>> listing(const Acl& acl) {
  std::vector<std::pair<uint32_t, std::string>> out;
  for (const AclEntry& e : acl.entries) out.emplace_back(e.seq, e.to_text(acl.extended));
  return out;
}

TEST(AclInsert, NumbersReplacesAndPutsRemarksAboveTheirLine) {
  Acl acl;
  acl.extended = true;
  // Lines without a number go ten past the last one, so the first three become 10, 20 and 30.
  acl.insert_entry(entry("permit ip any any"));
  acl.insert_entry(entry("deny tcp any any"));
  acl.insert_entry(entry("deny udp any any"));
  acl.insert_entry(entry("permit icmp any any"), 20);  // replaces line 20
  // The remark takes 40, and the next line typed without a number shares it instead of moving on
  // to 50. That keeps a remark directly above the line it describes.
  acl.insert_entry(entry("remark next"));
  acl.insert_entry(entry("deny ip any any"));
  // A remark given a number in use goes above that line, leaving the permit at 20 in place.
  acl.insert_entry(entry("remark at twenty"), 20);  // never replaces
  acl.insert_entry(entry("permit udp any any"), 15);
  using L = std::vector<std::pair<uint32_t, std::string>>;
  EXPECT_EQ(listing(acl), (L{{10, "permit ip any any"},
                             {15, "permit udp any any"},
                             {20, "remark at twenty"},
                             {20, "permit icmp any any"},
                             {30, "deny udp any any"},
                             {40, "remark next"},
                             {40, "deny ip any any"}}));

  // Removal by text ignores numbers and takes every copy; a standard entry
  // typed with host bits set still reads the same.
  remove_acl_entry(acl, entry("remark at twenty"));
  remove_acl_entry(acl, entry("permit udp any any"));
  // Seven lines less the remark and the udp line.
  EXPECT_EQ(listing(acl).size(), 5u);
  Acl standard;
  standard.insert_entry(entry("permit 10.0.0.0 0.0.0.255", false));
  remove_acl_entry(standard, entry("permit 10.0.0.5 0.0.0.255", false));
  EXPECT_TRUE(standard.entries.empty());
}

// The ack flag decides whether an "established" line matches the segment.
Ipv4Packet tcp(std::string_view src, uint16_t sport, std::string_view dst, uint16_t dport, bool ack = false) {
  TcpSegment s;
  s.src_port = sport;
  s.dst_port = dport;
  s.flags.ack = ack;
  return Ipv4Packet{ip(src), ip(dst), 64, 0, s};
}

Ipv4Packet udp(std::string_view src, uint16_t sport, std::string_view dst, uint16_t dport) {
  UdpDatagram u;
  u.src_port = sport;
  u.dst_port = dport;
  return Ipv4Packet{ip(src), ip(dst), 64, 0, u};
}

Ipv4Packet icmp(std::string_view src, std::string_view dst, IcmpMessage m) {
  return Ipv4Packet{ip(src), ip(dst), 64, 0, std::move(m)};
}

TEST(AclMatch, ProtocolIcmpTypePortsAndEstablished) {
  // Neither TCP, UDP nor ICMP, so of the lines tried on it only the "ip" one matches.
  const Ipv4Packet ospf{ip("10.0.0.1"), ip("224.0.0.5"), 1, 0, OspfPacket{}};
  const Ipv4Packet reply = icmp("10.0.0.1", "10.0.0.2", IcmpEchoReply{1, 1, 32});
  const Ipv4Packet request = icmp("10.0.0.1", "10.0.0.2", IcmpEchoRequest{1, 1, 32});
  struct Case {
    std::string_view line;
    Ipv4Packet packet;
    bool matches;
  };
  // The bounds are strict: gt 1023 takes 1024 but not 1023. "lt 0" and "gt 65535" can match no
  // port; turning them into ranges by subtracting or adding one in 16 bits would wrap round and
  // match every port instead.
  const Case cases[] = {
      {"permit icmp any any echo", reply, false},
      {"permit icmp any any echo", request, true},
      {"permit icmp any any", reply, true},
      {"permit tcp any any", ospf, false},
      {"permit ip any any", ospf, true},
      {"permit udp any any", tcp("1.1.1.1", 5, "2.2.2.2", 80), false},
      {"permit tcp any gt 1023 host 2.2.2.2 eq www", tcp("1.1.1.1", 1024, "2.2.2.2", 80), true},
      {"permit tcp any gt 1023 host 2.2.2.2 eq www", tcp("1.1.1.1", 1023, "2.2.2.2", 80), false},
      {"permit tcp any lt 1 any", tcp("1.1.1.1", 0, "2.2.2.2", 80), true},
      {"permit tcp any lt 0 any", tcp("1.1.1.1", 0, "2.2.2.2", 80), false},
      {"permit tcp any gt 65535 any", tcp("1.1.1.1", 65535, "2.2.2.2", 80), false},
      {"permit tcp any any neq 80", tcp("1.1.1.1", 5, "2.2.2.2", 81), true},
      {"permit tcp any any established", tcp("1.1.1.1", 5, "2.2.2.2", 81), false},
      {"permit tcp any any established", tcp("1.1.1.1", 5, "2.2.2.2", 81, true), true},
      {"permit tcp 1.1.0.0 0.0.255.255 any", tcp("1.1.9.9", 5, "2.2.2.2", 81), true},
      {"permit tcp 1.1.0.0 0.0.255.255 any", tcp("1.2.9.9", 5, "2.2.2.2", 81), false},
  };
  for (const Case& c : cases) EXPECT_EQ(entry(c.line).matches(c.packet), c.matches) << c.line;
}

// The result is a position in entries, not a line number, and remarks take up positions too.
std::optional<std::size_t> walk_down(const Acl& acl, const Ipv4Packet& packet) {
  for (std::size_t i = 0; i < acl.entries.size(); ++i)
    if (acl.entries[i].matches(packet)) return i;
  return std::nullopt;
}

// The hashed lookup must pick exactly the entry a walk down the list picks,
// for long lists with many kinds of lines, remarks and repeats.
TEST(AclMatch, LookupAgreesWithAWalkDownTheList) {
  // The fixed seed lets a failing round be repeated with the same build.
  std::mt19937 rng(7);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const char* protos[] = {"ip", "icmp", "tcp", "udp"};
  // The addresses come from a small, overlapping set, so one packet often fits several lines and
  // it matters which comes first.
  auto address = [&] {
    switch (pick(4)) {
      case 0:
        return std::string("any");
      case 1:
        return "host 10.0." + std::to_string(pick(4)) + "." + std::to_string(pick(4));
      case 2:
        return "10.0." + std::to_string(pick(4)) + ".0 0.0.0.255";
      default:
        return "10." + std::to_string(pick(2)) + ".0.0 0.0.255.255";
    }
  };
  // Every port condition, with the edges of the port range among its values.
  static constexpr uint32_t kPorts[] = {0, 1, 2, 65534, 65535};
  auto port_condition = [&]() -> std::string {
    const std::string v = std::to_string(kPorts[pick(5)]);
    switch (pick(7)) {
      case 0:
        return " eq " + v;
      case 1:
        return " neq " + v;
      case 2:
        return " gt " + v;
      case 3:
        return " lt " + v;
      case 4:
        // The two ends are drawn separately, so reversed ranges such as 65535 to 0 also occur.
        return " range " + v + " " + std::to_string(kPorts[pick(5)]);
      default:
        return "";
    }
  };
  for (int round = 0; round < 40; ++round) {
    Acl acl;
    acl.extended = true;
    // From 5 to 204 lines, about a tenth of them remarks.
    const uint32_t size = 5 + pick(200);
    for (uint32_t i = 0; i < size; ++i) {
      if (pick(10) == 0) {
        acl.insert_entry(entry("remark r"));
        continue;
      }
      const std::string proto = protos[pick(4)];
      const bool ports = proto == "tcp" || proto == "udp";
      std::string line = std::string(pick(2) ? "permit " : "deny ") + proto + " " + address();
      if (ports) line += port_condition();
      line += " " + address();
      if (ports) line += port_condition();
      if (proto == "tcp" && pick(4) == 0) line += " established";
      if (proto == "icmp" && pick(3) == 0) line += pick(2) ? " echo" : " echo-reply";
      acl.insert_entry(entry(line));
    }
    for (int p = 0; p < 300; ++p) {
      const std::string src = "10." + std::to_string(pick(2)) + "." + std::to_string(pick(4)) + "." + std::to_string(pick(4));
      const std::string dst = "10.0." + std::to_string(pick(4)) + "." + std::to_string(pick(4));
      const auto port = [&] { return static_cast<uint16_t>(kPorts[pick(5)]); };
      Ipv4Packet packet = icmp(src, dst, IcmpEchoRequest{1, 1, 1});
      switch (pick(4)) {
        case 0:
          packet = tcp(src, port(), dst, port(), pick(2) == 0);
          break;
        case 1:
          packet = udp(src, port(), dst, port());
          break;
        case 2:
          packet = icmp(src, dst, IcmpEchoReply{1, 1, 1});
          break;
        default:
          break;
      }
      // Comparing positions is stricter than comparing permit with deny: a wrong line with the
      // same action would still be caught, and hit counts depend on the exact line.
      ASSERT_EQ(acl.first_match(packet), walk_down(acl, packet)) << "round " << round;
    }
    // A copy (a world snapshot) and an edit behind the list's back both
    // give the same answers as a walk down each list.
    const Acl copy = acl;
    // This goes round insert_entry, so the next lookup has to notice the change by itself. The new
    // line is first and names an address the generated lines reach only through "any", so the
    // edited list must answer 0 while the copy answers as before.
    acl.entries.insert(acl.entries.begin(), entry("permit tcp host 192.0.2.1 any"));
    const Ipv4Packet probe = tcp("192.0.2.1", 1, "10.0.0.1", 1);
    EXPECT_EQ(acl.first_match(probe), 0u);
    EXPECT_EQ(copy.first_match(probe), walk_down(copy, probe));
  }
}

// PC1 - R1 - R2: R1 carries the lists.
struct RoutedPair : IpWorld {
  DeviceKey pc, r1, r2;
  RoutedPair() {
    pc = add("pc");
    r1 = add("router-2g");
    r2 = add("router-2g");
    // R1's port 0, Gi0/0 in the notes, faces the PC and port 1, Gi0/1, faces R2. Echoes from the
    // PC therefore enter at 0 and leave at 1, and the replies enter at 1.
    link(pc, 0, r1, 0);
    link(r1, 1, r2, 0);
    address(pc, 0, "10.0.1.10/24");
    gateway(pc, "10.0.1.1");
    address(r1, 0, "10.0.1.1/24");
    address(r1, 1, "10.0.2.1/24");
    address(r2, 0, "10.0.2.2/24");
    // R2 is not attached to the PC's network, so without this route its replies could not get
    // back.
    route(r2, "10.0.1.0/24", "10.0.2.1");
    run_seconds(3);
  }
};

TEST(InterfaceAcl, AnEmptyListDeniesTransitButNotTheRoutersOwnPackets) {
  RoutedPair net;
  // The list exists but has no lines, which denies everything. A name with no list behind it
  // behaves in the opposite way, as a later test shows.
  net.stack(net.r1).acls.acls["NONE"] = Acl{};
  net.stack(net.r1).ifaces[1].acl_out = "NONE";
  // Noted after the set-up so that only records made by the ping are searched.
  const uint64_t from = net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(net.ping(net.pc, "10.0.2.2")), "UUUUD");
  const auto at_r1 = net.records_at(net.r1, from);
  ASSERT_TRUE(std::any_of(at_r1.begin(), at_r1.end(), [](const TraceRecord& r) {
    return dropped(r) == "ACL NONE (out on Gi0/1): no line matches; implicit deny.";
  }));
  // The first echo waits out the router's ARP request.
  EXPECT_EQ(outcome_letters(net.ping(net.r1, "10.0.2.2")), "TRRRD");
}

TEST(InterfaceAcl, ADenyingLineCountsEndsTheRecordAndAnswersUnreachable) {
  RoutedPair net;
  Acl acl;
  acl.insert_entry(entry("deny host 10.0.1.10", false));
  // The router stores a copy, so hits must be read from the stored list; the local one stays at
  // zero. The port refers to the list only by this name.
  net.stack(net.r1).acls.acls["1"] = acl;
  net.stack(net.r1).ifaces[0].acl_in = "1";
  const uint64_t from = net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(net.ping(net.pc, "10.0.2.2")), "UUUUD");
  // One hit for each of the four echoes.
  EXPECT_EQ(net.stack(net.r1).acls.acls["1"].entries[0].hits, 4u);
  const auto at_r1 = net.records_at(net.r1, from);
  EXPECT_EQ(std::count_if(at_r1.begin(), at_r1.end(),
                          [](const TraceRecord& r) { return dropped(r) == "ACL 1 (in on Gi0/0): line 10 denies the packet."; }),
            4);
}

TEST(InterfaceAcl, PermitsCountAndNoteTheLineAMissingListPassesEverything) {
  RoutedPair net;
  Acl acl;
  acl.insert_entry(entry("permit 10.0.1.0 0.0.0.255", false));
  net.stack(net.r1).acls.acls["5"] = acl;
  net.stack(net.r1).ifaces[0].acl_in = "5";
  // No list has this name. It sits where R2's replies arrive, so the replies in the ping result
  // show that it lets them through.
  net.stack(net.r1).ifaces[1].acl_in = "GONE";
  const uint64_t from = net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(net.ping(net.pc, "10.0.2.2")), "TRRRD");
  // All four echoes count, even the first, which got no reply: the list is consulted as the packet
  // comes in, before it waits for the next hop's address.
  EXPECT_EQ(net.stack(net.r1).acls.acls["5"].entries[0].hits, 4u);
  EXPECT_TRUE(any_note(net.records_at(net.r1, from),
                       "ACL 5 (in on Gi0/0): line 10 permits: permit 10.0.1.0 0.0.0.255."));
}

TEST(InterfaceAcl, ADeniedBroadcastIsDroppedWithoutAnIcmpError) {
  RoutedPair net;
  net.stack(net.r1).acls.acls["NONE"] = Acl{};
  net.stack(net.r1).ifaces[0].acl_in = "NONE";
  for (const Ipv4Packet& p :
       {icmp("10.0.1.10", "255.255.255.255", IcmpEchoRequest{1, 1, 1}),
        icmp("10.0.1.10", "10.0.1.255", IcmpEchoRequest{1, 1, 1}),
        icmp("0.0.0.0", "10.0.1.1", IcmpEchoRequest{1, 1, 1}),
        icmp("10.0.1.10", "10.0.2.2", IcmpDestUnreachable{UnreachCode::Host, OrigInfo{}})}) {
    const uint64_t before = net.w.event_seq;
    // The check is called directly, so the packet need not be one that a ping could produce. False
    // means denied.
    EXPECT_FALSE(check_interface_acl(net.w, net.r1, 0, AclDirection::Inbound, p));
    // An unchanged event counter shows that nothing was scheduled, so no answer is on its way.
    EXPECT_EQ(net.w.event_seq, before) << p.dst.to_text();
  }
  // A unicast one is answered.
  const uint64_t before = net.w.event_seq;
  EXPECT_FALSE(check_interface_acl(net.w, net.r1, 0, AclDirection::Inbound,
                                   icmp("10.0.1.10", "10.0.2.2", IcmpEchoRequest{1, 1, 1})));
  // Here the counter must grow. Without this case, a check that never sent an answer would pass
  // the loop above.
  EXPECT_GT(net.w.event_seq, before);
}

}  // namespace
}  // namespace qmx::test
