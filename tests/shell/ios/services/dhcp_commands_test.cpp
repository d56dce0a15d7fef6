// The DHCP pool commands on a router's console: what they keep, what they
// refuse, a pool removed with its leases under a second session, and the two
// shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/session_fixture.h"
#include "sim/services/dhcp/dhcp_records.h"

namespace qmx::test {
namespace {

// Takes valid dotted addresses only, as the parse result is dereferenced unchecked.
Ipv4Addr ip(std::string_view text) { return *Ipv4Addr::parse(text); }

// Leaves the session in pool configuration mode, so a test can type pool settings at once and must
// type "exit" before global commands.
struct PoolConsole : ConsoleFixture {
  PoolConsole() {
    to_config();
    type("ip dhcp pool LAN");
  }
  // Looks the pool up afresh on each call, since adding or removing pools can move the vector's
  // elements. Call it only while LAN exists: the expectation records a failure but does not stop
  // the dereference after it.
  const DhcpPool& lan() {
    const auto& pools = device().services.dhcp_pools;
    const auto it = std::find_if(pools.begin(), pools.end(), [](const DhcpPool& p) { return p.name == "LAN"; });
    EXPECT_NE(it, pools.end());
    return *it;
  }
  // The show commands are typed outside configuration mode, and the session then goes back into
  // LAN, whichever pool it was in before.
  Lines show(std::string_view line) {
    type("end");
    Lines out = type(line);
    type("configure terminal");
    type("ip dhcp pool LAN");
    return out;
  }
};

TEST(DhcpPoolCommands, ExcludedRangesAreKeptOncePerPairNewestLast) {
  PoolConsole c;
  c.type("exit");
  c.type("ip dhcp excluded-address 10.0.0.1 10.0.0.10");
  // A single address is stored as a range whose two ends are equal.
  c.type("ip dhcp excluded-address 10.0.0.50");
  c.type("ip dhcp excluded-address 10.0.0.1 10.0.0.10");
  using Range = std::pair<Ipv4Addr, Ipv4Addr>;
  // The repeated pair is not stored twice; it moves behind 10.0.0.50.
  EXPECT_EQ(c.device().services.dhcp_excluded,
            (std::vector<Range>{{ip("10.0.0.50"), ip("10.0.0.50")}, {ip("10.0.0.1"), ip("10.0.0.10")}}));
  // Only the equal pair goes; an overlapping one stays.
  c.type("no ip dhcp excluded-address 10.0.0.1 10.0.0.5");
  c.type("no ip dhcp excluded-address 10.0.0.50");
  EXPECT_EQ(c.device().services.dhcp_excluded, (std::vector<Range>{{ip("10.0.0.1"), ip("10.0.0.10")}}));
}

TEST(DhcpPoolCommands, PoolSettingsAndTheirRefusals) {
  PoolConsole c;
  c.type("network 192.168.1.77 255.255.255.0");
  EXPECT_EQ(c.lan().network, Ipv4Cidr::make(ip("192.168.1.0"), 24));
  c.type("network 10.0.0.0 0.0.0.0");
  EXPECT_EQ(c.lan().network, Ipv4Cidr::make(ip("0.0.0.0"), 0));
  // A mask with a gap in its one bits has no prefix length; the refusal leaves the earlier network
  // in place.
  EXPECT_EQ(c.type("network 10.0.0.0 255.0.255.0"), (Lines{"% Bad mask"}));
  EXPECT_EQ(c.lan().network, Ipv4Cidr::make(ip("0.0.0.0"), 0));

  c.type("default-router 10.0.0.1 10.0.0.2 10.0.0.3");
  EXPECT_EQ(c.lan().default_router, ip("10.0.0.1"));
  EXPECT_EQ(c.lan().more_routers, (std::vector<Ipv4Addr>{ip("10.0.0.2"), ip("10.0.0.3")}));
  for (std::string_view bad : {"default-router 10.0.0.9 10.0.0.256", "default-router 10.0.0.9 1.2.3.4 x",
                               "default-router 1.1.1.1 2.2.2.2 3.3.3.3 4.4.4.4 5.5.5.5 6.6.6.6 7.7.7.7 8.8.8.8 9.9.9.9"}) {
    EXPECT_EQ(c.type(bad), (Lines{"% Invalid input detected at '^' marker.", ""})) << bad;
    EXPECT_EQ(c.lan().default_router, ip("10.0.0.1")) << bad;
  }
  // The address after "no" need not match; the first router and the further ones are all cleared.
  c.type("no default-router 99.99.99.99");
  EXPECT_FALSE(c.lan().default_router);
  EXPECT_TRUE(c.lan().more_routers.empty());

  for (std::string_view good : {"option 43 hex f104.0a00.0001", "option 43 hex F1040A000001ff"}) {
    c.type("no option 43 ip 1.1.1.1");
    EXPECT_EQ(c.type(good), Lines{}) << good;
    EXPECT_EQ(c.lan().wlc, ip("10.0.0.1")) << good;
  }
  // In turn: a length of 03, no address after the length, an odd number of digits, and characters
  // that are not hexadecimal.
  for (std::string_view bad : {"option 43 hex f1030a000001", "option 43 hex f104", "option 43 hex f1040a00000",
                               "option 43 hex f104zz000001"}) {
    EXPECT_EQ(c.type(bad), (Lines{"% Option 43 must be TLV f1, length 04, then the controller address"})) << bad;
  }
  c.type("lease 1 0 30");
  EXPECT_EQ(c.lan().lease, (std::optional<PoolLease>{PoolLeaseTime{1, 0, 30}}));
  c.type("lease infinite");
  EXPECT_EQ(c.lan().lease, (std::optional<PoolLease>{PoolLeaseInfinite{}}));
  c.type("no lease 3");
  EXPECT_FALSE(c.lan().lease);
}

TEST(DhcpPoolCommands, ARemovedPoolTakesItsLeasesAndASecondSessionChangesNothing) {
  PoolConsole c;
  c.type("network 192.168.1.0 255.255.255.0");
  // The lease belongs to its pool by name, "LAN", which is how removing the pool finds it.
  c.device().services.leases = {Lease{ip("192.168.1.2"), MacAddr{}, "LAN", 0, true}};
  auto other = IosSession::create(c.dev, AccessKind::CliTab);
  (void)other->start(c.world);
  // The empty line gets the new session past its opening prompt before it can enable.
  for (std::string_view line : {"", "enable", "configure terminal", "no ip dhcp pool LAN"}) other->execute(c.world, line);
  EXPECT_TRUE(c.device().services.dhcp_pools.empty());
  EXPECT_TRUE(c.device().services.leases.empty());
  // The first session is still in the mode of a pool that is gone. Its settings are accepted
  // silently and stored nowhere, yet a malformed option is still refused.
  EXPECT_EQ(c.type("default-router 192.168.1.1"), Lines{});
  EXPECT_EQ(c.type("option 43 hex f104"), (Lines{"% Option 43 must be TLV f1, length 04, then the controller address"}));
  EXPECT_TRUE(c.device().services.dhcp_pools.empty());
  // Entering the pool again makes a new, empty pool.
  c.type("exit");
  c.type("ip dhcp pool LAN");
  EXPECT_FALSE(c.lan().network);
}

TEST(DhcpPoolCommands, PoolTotalsFollowThePrefix) {
  // The network and broadcast addresses are taken off: 256 - 2 = 254 for a /24 and 4 - 2 = 2 for a
  // /30. A /31 gives 0, and a /32 stays at 0 rather than going below it.
  for (const auto& [mask, total] : std::vector<std::pair<std::string, std::string>>{
           {"255.255.255.0", "254"}, {"255.255.255.252", "2"}, {"255.255.255.254", "0"}, {"255.255.255.255", "0"}}) {
    PoolConsole c;
    c.type("network 10.0.0.0 " + mask);
    const Lines out = c.show("show ip dhcp pool");
    EXPECT_NE(std::find(out.begin(), out.end(), " Total addresses                : " + total), out.end()) << mask;
  }
}

TEST(DhcpPoolCommands, BindingsShowOnlyBoundLeasesWithTheirPoolsExpiry) {
  PoolConsole c;
  c.type("lease infinite");
  c.type("exit");
  c.type("ip dhcp pool OTHER");
  Services& s = c.device().services;
  const MacAddr mac{{0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}};
  // The last field marks a lease as bound; the third one is not, so it must be missing from the
  // listing.
  s.leases = {Lease{ip("10.0.0.2"), mac, "LAN", 0, true}, Lease{ip("10.0.0.3"), mac, "OTHER", 0, true},
              Lease{ip("10.0.0.4"), mac, "LAN", 0, false}};
  const Lines out = c.show("show ip dhcp binding");
  // Four heading lines and two bound leases.
  ASSERT_EQ(out.size(), 6u);
  // The client identifier is 01 followed by the MAC address, regrouped in fours, so aabb.ccdd.eeff
  // turns into 01aa.bbcc.ddee.ff. The expiry comes from the pool: LAN is infinite, while OTHER has
  // no lease setting and shows dashes.
  EXPECT_EQ(out[4], "10.0.0.2            01aa.bbcc.ddee.ff       Infinite                 Automatic");
  EXPECT_EQ(out[5], "10.0.0.3            01aa.bbcc.ddee.ff       --                       Automatic");
}

}  // namespace
}  // namespace qmx::test
