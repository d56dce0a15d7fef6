// The NAT commands at the console: what they store, the two NAT listings
// over the rows and counters, and the running-configuration lines.
#include <gtest/gtest.h>

#include "shell/ios/security/nat_commands.h"
#include "shell/session_fixture.h"

namespace qmx::test {
namespace {

// A rule is keyed by its access list, so the second line for list 1 takes the place of the first,
// and a repeated static is stored once. The port forwards for TCP and UDP share all four address
// and port values and are still two entries, which is why removing the TCP one leaves the UDP one.
TEST(NatCommands, RulesAndStaticsReplaceTheirOwnKind) {
  ConsoleFixture c;
  c.to_config();
  // Each line must print nothing, the pool rule included, although no pool P was ever made: the
  // name is not looked up when the rule is typed.
  for (const char* line :
       {"ip nat inside source list 1 pool P", "ip nat inside source list 1 interface g0/1 overload",
        "ip nat inside source static 10.0.0.5 192.0.2.5", "ip nat inside source static 10.0.0.5 192.0.2.5",
        "ip nat inside source static tcp 10.0.0.5 80 192.0.2.10 8080",
        "ip nat inside source static udp 10.0.0.5 80 192.0.2.10 8080",
        "no ip nat inside source static tcp 10.0.0.5 80 192.0.2.10 8080", "interface g0/0", "ip nat inside",
        "no ip nat outside"})
    EXPECT_EQ(c.type(line), Lines{}) << line;
  const IpStack& ip = *c.device().l3;
  // A fatal check, because the next line indexes the first rule.
  ASSERT_EQ(ip.nat.rules.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<nat_target::Interface>(ip.nat.rules[0].target));
  EXPECT_EQ(ip.nat.statics.size(), 1u);
  ASSERT_EQ(ip.nat.static_ports.size(), 1u);
  EXPECT_EQ(ip.nat.static_ports[0].proto, NatProto::Udp);
  // The interface was set to inside and then given "no ip nat outside", which leaves no role at
  // all: the no form clears the role whichever side it names.
  EXPECT_EQ(ip.ifaces[0].nat, NatRole::None);
}

TEST(NatCommands, TranslationsListingPadsItsColumns) {
  ConsoleFixture c;
  c.to_config();
  c.type("ip nat inside source static tcp 10.0.0.5 80 192.0.2.10 8080");
  c.type("ip nat inside source static 10.0.0.6 192.0.2.6");
  // The dynamic row is put straight into the table, so the listing is tested without traffic.
  // Local identifier 7 and global identifier 1024 differ, which shows that each column prints its
  // own value.
  c.device().l3->nat.translations.push_back(NatTranslation{Ipv4Addr::from_octets(10, 0, 0, 11), 7,
                                                           Ipv4Addr::from_octets(203, 0, 113, 1), 1024,
                                                           Ipv4Addr::from_octets(203, 0, 113, 2), 7, NatProto::Icmp,
                                                           false});
  EXPECT_EQ(c.type("do show ip nat translations"),
            (Lines{"Pro  Inside global         Inside local          Outside local         Outside global",
                   "---  192.0.2.6             10.0.0.6              ---                   ---",
                   "tcp  192.0.2.10:8080       10.0.0.5:80           ---                   ---",
                   "icmp 203.0.113.1:1024      10.0.0.11:7           203.0.113.2:7         203.0.113.2:7"}));
}

// Four mappings cover the pool sizes that are easy to get wrong: an ordinary range, the whole
// address space, a range whose end lies before its start, and a pool name that does not exist.
TEST(NatCommands, StatisticsCountRowsAndSizePoolsInSixtyFourBits) {
  ConsoleFixture c;
  c.to_config();
  c.type("interface g0/1");
  c.type("ip nat outside");
  c.type("interface g0/0");
  c.type("ip nat inside");
  c.type("exit");
  c.type("ip nat pool TWO 203.0.113.10 203.0.113.11 netmask 255.255.255.0");
  // The full range holds 4294967296 addresses, one more than 32 bits can count, so a 32-bit size
  // would wrap to 0 and the percentage would divide by it.
  c.type("ip nat pool ALL 0.0.0.0 255.255.255.255 netmask 0.0.0.0");
  // Start and end are reversed; the pool is stored as typed and its size is reported as 1.
  c.type("ip nat pool BACK 10.0.0.9 10.0.0.1 netmask 255.0.0.0");
  c.type("ip nat inside source list 1 pool TWO");
  c.type("ip nat inside source list 2 pool ALL overload");
  c.type("ip nat inside source list 3 pool BACK");
  c.type("ip nat inside source list 4 pool MISSING");
  c.type("ip nat inside source static 10.0.0.6 192.0.2.6");
  NatConfig& nat = c.device().l3->nat;
  // These rows have no protocol and no outside host, so they count as dynamic but not as extended.
  for (uint8_t i : {10, 11})
    nat.translations.push_back(NatTranslation{Ipv4Addr::from_octets(10, 0, 0, i), 7,
                                              Ipv4Addr::from_octets(203, 0, 113, i), 7, Ipv4Addr{}, 0,
                                              NatProto::None, false});
  // The hit count feeds two lines of the listing, "Hits" and "CEF Translated packets". The miss
  // count shows only in the totals, and the pools' own misses stay 0.
  nat.hit_count = 5;
  nat.miss_count = 3;
  // The total of 3 is one static plus two dynamic rows. Each mapping reports all dynamic rows as
  // its refcount and allocation, not just those drawn from its own pool, so the shares are 2 of 2
  // (100%), 2 of 4294967296 (0%) and 2 of 1 (200%). The mapping to MISSING prints its own line and
  // no pool block.
  EXPECT_EQ(c.type("do show ip nat statistics"),
            (Lines{"Total active translations: 3 (1 static, 2 dynamic; 0 extended)",
                   "Peak translations: 3",
                   "Outside interfaces:",
                   "  GigabitEthernet0/1",
                   "Inside interfaces: ",
                   "  GigabitEthernet0/0",
                   "Hits: 5  Misses: 3",
                   "CEF Translated packets: 5, CEF Punted packets: 0",
                   "Expired translations: 0",
                   "Dynamic mappings:",
                   "-- Inside Source",
                   "[Id: 1] access-list 1 pool TWO refcount 2",
                   " pool TWO: netmask 255.255.255.0",
                   "        start 203.0.113.10 end 203.0.113.11",
                   "        type generic, total addresses 2, allocated 2 (100%), misses 0",
                   "[Id: 2] access-list 2 pool ALL refcount 2",
                   " pool ALL: netmask 0.0.0.0",
                   "        start 0.0.0.0 end 255.255.255.255",
                   "        type generic, total addresses 4294967296, allocated 2 (0%), misses 0",
                   "[Id: 3] access-list 3 pool BACK refcount 2",
                   " pool BACK: netmask 255.0.0.0",
                   "        start 10.0.0.9 end 10.0.0.1",
                   "        type generic, total addresses 1, allocated 2 (200%), misses 0",
                   "[Id: 4] access-list 4 pool MISSING refcount 2"}));
  // The interface lines keep their one-space indent and follow interface order, so g0/0 comes
  // first although g0/1 was configured first. Pools, rules and statics follow, each in the order
  // typed.
  EXPECT_EQ(c.type("do show running-config | include ip nat"),
            (Lines{" ip nat inside", " ip nat outside",
                   "ip nat pool TWO 203.0.113.10 203.0.113.11 netmask 255.255.255.0",
                   "ip nat pool ALL 0.0.0.0 255.255.255.255 netmask 0.0.0.0",
                   "ip nat pool BACK 10.0.0.9 10.0.0.1 netmask 255.0.0.0",
                   "ip nat inside source list 1 pool TWO", "ip nat inside source list 2 pool ALL overload",
                   "ip nat inside source list 3 pool BACK", "ip nat inside source list 4 pool MISSING",
                   "ip nat inside source static 10.0.0.6 192.0.2.6"}));
}

}  // namespace
}  // namespace qmx::test
