// The appliance's stateful path on real pings through a firewall: levels,
// access groups with their hit counts, inspection and the connection table.
#include <gtest/gtest.h>

#include "sim/firewall/fw_path.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

// PC1 192.168.1.10 - g1/1 "inside" FW1 "outside" g1/2 - PC2 203.0.113.10.
struct FirewallNet {
  IpWorld net;
  DeviceKey pc1, fw, pc2;

  FirewallNet() {
    pc1 = net.add("pc");
    fw = net.add("firewall");
    pc2 = net.add("pc");
    // Interface 0 of the firewall faces PC1 and interface 1 faces PC2. The address and name calls
    // below use the same indexes and must change together with the links.
    net.link(pc1, 0, fw, 0);
    net.link(fw, 1, pc2, 0);
    net.address(pc1, 0, "192.168.1.10/24");
    // Each host's gateway is the firewall's own address on that side, so traffic between the two
    // hosts has to cross it.
    net.gateway(pc1, "192.168.1.1");
    net.address(pc2, 0, "203.0.113.10/24");
    net.gateway(pc2, "203.0.113.1");
    net.address(fw, 0, "192.168.1.1/24");
    net.address(fw, 1, "203.0.113.1/24");
    name(0, "inside", 100);
    name(1, "outside", 0);
    net.run_seconds(3);
    // Each host pings its gateway first, so both sides are resolved and no
    // echo below is lost to address resolution.
    EXPECT_EQ(outcome_letters(net.ping(pc1, "192.168.1.1", 2)).back(), 'D');
    EXPECT_EQ(outcome_letters(net.ping(pc2, "203.0.113.1", 2)).back(), 'D');
  }

  // May be called again to relabel an interface, as the equal-level tests do with "dmz" and 100.
  // The name is optional, and the drop cases clear it to get an unnamed interface.
  void name(std::size_t iface, std::string nameif, uint8_t level) {
    L3If& i = net.stack(fw).ifaces[iface];
    i.nameif = std::move(nameif);
    i.security_level = level;
  }
  // Hands out the live configuration, so a test can change it between two pings.
  FirewallConfig& config() { return net.w.device(fw).firewall; }
  // Callers take the starting number from trace.next_seq just before a ping, which keeps the
  // fixture's own gateway pings out of the result.
  std::vector<TraceRecord> at_fw(uint64_t from) const { return net.records_at(fw, from); }
};

// Without inspection the echo passes from 100 to 0 but leaves no connection, so the reply is
// judged as new traffic from 0 to 100 and denied. With inspection the echo is remembered and its
// reply is let in. The outcome has one letter per echo and a closing one, so two echoes give three
// letters.
TEST(FirewallPath, HigherToLowerPassesButRepliesNeedInspection) {
  FirewallNet n;
  uint64_t from = n.net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(n.net.ping(n.pc1, "203.0.113.10", 2)), "TTD");
  auto records = n.at_fw(from);
  EXPECT_TRUE(any_note(records, "Firewall: inside (level 100) to outside (level 0), higher to lower; allowed."));
  EXPECT_TRUE(any_note(records, "Firewall: outside (level 0) to inside (level 100) needs an access list; denied."));
  EXPECT_TRUE(n.config().connections.empty());

  n.config().inspect_icmp = true;
  // The mark moves forward so that only notes from the second ping are searched.
  from = n.net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(n.net.ping(n.pc1, "203.0.113.10", 2)), "RRD");
  EXPECT_TRUE(any_note(n.at_fw(from), "Firewall: reply to an existing connection; allowed."));
  ASSERT_EQ(n.config().connections.size(), 1u);  // one echo identifier, one flow
  const FwConnection& c = n.config().connections.front();
  // The connection keeps the direction of the packet that opened it; the replies do not swap its
  // ends.
  EXPECT_EQ(c.ingress, "inside");
  EXPECT_EQ(c.egress, "outside");
  EXPECT_EQ(c.src, ip("192.168.1.10"));
  EXPECT_EQ(c.dst, ip("203.0.113.10"));
  EXPECT_EQ(c.protocol, FwProtocol::Icmp);
}

// The ping starts on the outside, so level 0 to 100 needs the list. The replies need neither a
// list nor inspection, since they run from 100 to 0.
TEST(FirewallPath, AccessGroupDecidesAndCountsHits) {
  FirewallNet n;
  n.config().access_groups.push_back(AccessGroup{"OUT", "outside"});
  Acl acl{true, false};
  acl.insert_entry(AclEntry::parse("deny icmp host 203.0.113.99 any", true).value());
  acl.insert_entry(AclEntry::parse("permit icmp any any", true).value());
  n.net.stack(n.fw).acls.acls["OUT"] = acl;

  const uint64_t from = n.net.w.trace.next_seq;
  EXPECT_EQ(outcome_letters(n.net.ping(n.pc2, "192.168.1.10", 3)), "RRRD");
  EXPECT_TRUE(any_note(n.at_fw(from), "Firewall: access list OUT on outside permits the packet."));
  // The assignment above copied the list, so hits are counted in the stack's copy and have to be
  // read there; the local acl stays as it was.
  const Acl& after = n.net.stack(n.fw).acls.acls.at("OUT");
  EXPECT_EQ(after.entries[0].hits, 0u);
  EXPECT_EQ(after.entries[1].hits, 3u);
}

TEST(FirewallPath, DropsWithTheirReasons) {
  struct Case {
    const char* what;
    // The lambdas below capture nothing, which is what lets them convert to a plain function
    // pointer.
    void (*setup)(FirewallNet&);
    const char* from_pc;  // "pc1" or "pc2"
    const char* note;
  };
  const Case cases[] = {
      {"missing list", [](FirewallNet& n) { n.config().access_groups.push_back(AccessGroup{"NOPE", "outside"}); },
       "pc2", "Firewall: no entry in access list NOPE matches (implicit deny)."},
      {"deny entry",
       [](FirewallNet& n) {
         n.config().access_groups.push_back(AccessGroup{"OUT", "outside"});
         Acl acl{true, false};
         acl.insert_entry(AclEntry::parse("deny icmp any any", true).value());
         n.net.stack(n.fw).acls.acls["OUT"] = acl;
       },
       "pc2", "Firewall: access list OUT on outside denies the packet."},
      {"unnamed ingress", [](FirewallNet& n) { n.net.stack(n.fw).ifaces[0].nameif.reset(); }, "pc1",
       "The ingress interface has no name (nameif); the firewall drops the packet."},
      {"unnamed egress", [](FirewallNet& n) { n.net.stack(n.fw).ifaces[1].nameif.reset(); }, "pc1",
       "The egress interface has no name (nameif); the firewall drops the packet."},
      {"equal levels", [](FirewallNet& n) { n.name(1, "dmz", 100); }, "pc1",
       "Firewall: inside (level 100) to dmz (level 100) needs an access list; denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirewallNet n;
    // Runs after the constructor's gateway pings, so those still crossed a fully named firewall,
    // and each case starts from a fresh network.
    c.setup(n);
    const uint64_t from = n.net.w.trace.next_seq;
    // The string_view makes this a comparison of text; two char pointers would be compared by
    // address.
    const DeviceKey pc = std::string_view(c.from_pc) == "pc1" ? n.pc1 : n.pc2;
    const char* target = pc == n.pc1 ? "203.0.113.10" : "192.168.1.10";
    EXPECT_EQ(outcome_letters(n.net.ping(pc, target, 1)), "TD");
    const auto records = n.at_fw(from);
    // Matches the reason of a drop, not just any note, so a record that mentions the text without
    // dropping the packet would not do.
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [&](const TraceRecord& r) { return dropped(r) == c.note; }));
  }
}

TEST(FirewallPath, EqualLevelsPassWithSameSecurityTraffic) {
  FirewallNet n;
  n.name(1, "dmz", 100);
  // Without this setting the same levels are denied, as the "equal levels" case above shows.
  // Inspection stays off, so the reply too passes on the levels alone.
  n.config().same_security = true;
  EXPECT_EQ(outcome_letters(n.net.ping(n.pc1, "203.0.113.10", 1)), "RD");  // both ways allowed
}

TEST(FirewallConnections, LookupFollowsAppendsExpiryAndClearing) {
  FirewallConfig fw;
  const Ipv4Addr a = ip("10.0.0.1"), b = ip("10.0.0.2");
  // Port p lands at index p - 1, so port 70 is found at 69. Ports 1 to 50 were last seen at 0 and
  // the rest at 30'000'000.
  for (uint16_t port = 1; port <= 100; ++port)
    add_firewall_connection(fw, FwConnection{"in", "out", port <= 50 ? 0u : 30'000'000u, a, port, b, 53,
                                             FwProtocol::Udp});
  ASSERT_EQ(find_firewall_connection(fw, FwProtocol::Udp, a, 70, b, 53), std::optional<std::size_t>(69));
  // The protocol is part of the key, and so is the direction: the next line swaps the two ends and
  // finds nothing.
  EXPECT_FALSE(find_firewall_connection(fw, FwProtocol::Tcp, a, 70, b, 53));
  EXPECT_FALSE(find_firewall_connection(fw, FwProtocol::Udp, b, 53, a, 70));

  expire_firewall_connections(fw, 59'999'999);
  EXPECT_EQ(fw.connections.size(), 100u);
  // A refreshed entry outlives its neighbours.
  fw.connections[9].last_seen = 50'000'000;
  // An entry goes once it has been idle for 60'000'000, and not one unit earlier. Of ports 1 to 50
  // only port 10 stays, thanks to its later time; with ports 51 to 100 that leaves 51.
  expire_firewall_connections(fw, 60'000'000);
  ASSERT_EQ(fw.connections.size(), 51u);
  // Removal closes the gaps and keeps the order: port 10 moves from index 9 to 0, port 51 follows
  // at 1, and port 70 therefore sits at 20. A lookup must give these new positions, not the old
  // ones.
  EXPECT_EQ(find_firewall_connection(fw, FwProtocol::Udp, a, 10, b, 53), std::optional<std::size_t>(0));
  EXPECT_EQ(find_firewall_connection(fw, FwProtocol::Udp, a, 70, b, 53), std::optional<std::size_t>(20));
  EXPECT_FALSE(find_firewall_connection(fw, FwProtocol::Udp, a, 1, b, 53));

  FirewallConfig copy = fw;  // a copy's index starts empty and is rebuilt
  EXPECT_EQ(find_firewall_connection(copy, FwProtocol::Udp, a, 70, b, 53), std::optional<std::size_t>(20));
  clear_firewall_connections(fw);
  EXPECT_FALSE(find_firewall_connection(fw, FwProtocol::Udp, a, 70, b, 53));
  // After clearing, the same flow must be found at 0; an index left over from before would still
  // say 20.
  add_firewall_connection(fw, FwConnection{"in", "out", 0, a, 70, b, 53, FwProtocol::Udp});
  EXPECT_EQ(find_firewall_connection(fw, FwProtocol::Udp, a, 70, b, 53), std::optional<std::size_t>(0));
}

}  // namespace
}  // namespace qmx::test
