/*
 * Checks the plain data side of switching with no network running: the values that newly built
 * records hold, the text and set functions for VLAN ranges, and the functions that query or reset
 * a SwitchFabric. Tests build their own objects, write fields directly and read the result back,
 * so they share no state and can run in any order. The clock is just a number passed to the
 * lookup, which lets the aging cases sit exactly on the limit. The range cases turn parsed input
 * back into text, so reading and printing are pinned together.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/services/login/aaa_service.h"
#include "sim/ipv6/dhcp6_records.h"
#include "sim/l2/etherchannel_records.h"
#include "sim/devices/ios_config.h"
#include "sim/l2/l2_port.h"
#include "sim/l2/lldp_records.h"
#include "sim/l2/stp_records.h"
#include "sim/l2/switch_fabric.h"
#include "sim/l2/vlan_ranges.h"
#include "sim/l2/vtp_records.h"

namespace qmx {
namespace {

TEST(SwitchingRecords, NewRecordsHoldTheirDefaults) {
  const L2Port port;
  EXPECT_EQ(port.mode, SwitchportMode::DynamicAuto);
  EXPECT_EQ(port.access_vlan, 1);
  EXPECT_EQ(port.native_vlan, 1);
  EXPECT_TRUE(vlan_ranges::is_all(port.allowed));
  EXPECT_EQ(port.stp_priority, 128);
  EXPECT_FALSE(port.stp_cost.has_value());
  EXPECT_FALSE(port.channel.has_value());
  EXPECT_FALSE(port.security.enabled);
  EXPECT_EQ(port.security.maximum, 1u);
  EXPECT_EQ(port.security.violation, Violation::Shutdown);
  EXPECT_FALSE(port.security.last_source.has_value());
  // A new bundle starts with the same switchport settings as a lone port. Comparing whole records
  // means a field added to L2Port's comparison is covered here without another line.
  EXPECT_EQ(PortChannel{}.l2, port);

  const VtpState vtp;
  EXPECT_EQ(vtp.mode, VtpMode::Server);
  EXPECT_EQ(vtp.version, 1);
  EXPECT_EQ(vtp.revision, 0u);
  EXPECT_EQ(vtp.updater, Ipv4Addr{});
  // Unset is not the same as zero: the last test of this file sets modified_at to 0, and that
  // already counts as a change.
  EXPECT_FALSE(vtp.modified_at.has_value());

  StpState stp;
  EXPECT_TRUE(stp.enabled);
  EXPECT_FALSE(stp.rapid);
  EXPECT_FALSE(stp.portfast_default);
  // A VLAN with no entry in the priority map falls back to 32768. Setting VLAN 10 to 4096 must
  // therefore leave VLAN 11 at 32768.
  EXPECT_EQ(stp_vlan_priority(stp, 1), 32768);
  stp.priority[10] = 4096;
  EXPECT_EQ(stp_vlan_priority(stp, 10), 4096);
  EXPECT_EQ(stp_vlan_priority(stp, 11), 32768);

  EXPECT_EQ(LldpGlobal{}, (LldpGlobal{false, 30, 120, 2}));
  EXPECT_EQ(LldpPort{}, (LldpPort{true, true}));
  EXPECT_EQ(AaaClient{}.kind, AaaProtocol::Radius);
  EXPECT_EQ(AaaService{}, (AaaService{false, {}, {}}));
  // The table is indexed by the enum's numeric value, so its names must stay in the order of the
  // enumerators.
  EXPECT_EQ(kChannelModeNames[static_cast<int>(ChannelMode::Desirable)], "Desirable");
}

// Parses and prints back in one step, so a case compares normalised text. A refused parse becomes
// nullopt and stays distinct from every text.
std::optional<std::string> parsed(const char* text) {
  const auto r = vlan_ranges::parse(text);
  if (!r) return std::nullopt;
  return vlan_ranges::to_text(*r);
}

TEST(VlanRanges, ParseNormalisesAndRejectsBadPieces) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  // Accepted lists come out sorted, with overlapping or touching ranges joined: 1-3 and 2-5 give
  // 1-5, and 5,6,7 gives 5-7. One bad piece refuses the whole list. The numbers must be checked
  // before they are narrowed to 16 bits, because 65537 would become 1 there, a valid VLAN.
  const std::vector<Case> cases = {
      {"5, 7 - 9", "5,7-9"},
      {"+5", "5"},
      {"3-3", "3"},
      {"1-3,2-5", "1-5"},
      {"5,6,7", "5-7"},
      {"30-31,1-10,20", "1-10,20,30-31"},
      {"1-4094", "1-4094"},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1,,2", std::nullopt},
      {"1,", std::nullopt},
      {",1", std::nullopt},
      {"0", std::nullopt},
      {"4095", std::nullopt},
      {"10-5", std::nullopt},
      {"5-4095", std::nullopt},
      {"0-3", std::nullopt},
      {"ten", std::nullopt},
      {"1-2-3", std::nullopt},
      {"-5", std::nullopt},
      {"5-", std::nullopt},
      {"++5", std::nullopt},
      {"+ 5", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"65537", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.want) << "text: '" << c.text << "'";
}

TEST(VlanRanges, SetOperationsAndText) {
  using namespace vlan_ranges;
  EXPECT_EQ(to_text({}), "none");
  EXPECT_EQ(to_text(all()), "1-4094");
  // Holding both ends is not enough to be all VLANs; the gap from 3 to 4093 counts.
  EXPECT_FALSE(is_all(from_ids({1, 2, 4094})));

  // Removing 10-20 from the middle splits one range in two. Adding it back must join 1-9, 10-20
  // and 21-4094 into a single range again, or is_all would not recognise the result.
  const VlanRanges middle{{10, 20}};
  EXPECT_EQ(to_text(remove(all(), middle)), "1-9,21-4094");
  EXPECT_TRUE(is_all(union_of(remove(all(), middle), middle)));
  // The ids come unsorted and with 3 given twice; the result is sorted and the duplicate
  // disappears.
  EXPECT_EQ(to_text(from_ids({7, 3, 4, 3, 5, 9})), "3-5,7,9");
  EXPECT_EQ(from_ids({}), VlanRanges{});

  // A list read from a file is taken as written: unsorted, overlapping, or
  // reaching the top of the 16-bit range.
  const VlanRanges odd{{30, 40}, {1, 5}, {65534, 65535}};
  EXPECT_TRUE(contains(odd, 3));
  EXPECT_TRUE(contains(odd, 65535));
  EXPECT_FALSE(contains(odd, 6));
  // The ranges hold 11, 5 and 2 ids. The last one ends at 65535, where a 16-bit counter looping up
  // to and including the end would wrap to 0 and never stop.
  EXPECT_EQ(ids(odd).size(), 11u + 5u + 2u);
  EXPECT_EQ(to_text(from_ids(ids(odd))), "1-5,30-40,65534-65535");
}

TEST(SwitchingRecords, NewSwitchFabricAndIosConfigDefaults) {
  const SwitchFabric sw;
  EXPECT_TRUE(sw.mac_table.empty());
  // The clock counts microseconds, so this is 300 seconds.
  EXPECT_EQ(sw.aging, 300'000'000u);
  std::vector<std::pair<uint16_t, std::string>> vlans;
  for (const auto& [id, v] : sw.vlans) vlans.emplace_back(id, v.name);
  // Comparing the full list, not single lookups, also fails on an extra VLAN or a changed
  // iteration order.
  EXPECT_EQ(vlans, (std::vector<std::pair<uint16_t, std::string>>{{1, "default"},
                                                                  {1002, "fddi-default"},
                                                                  {1003, "token-ring-default"},
                                                                  {1004, "fddinet-default"},
                                                                  {1005, "trnet-default"}}));
  EXPECT_TRUE(sw.stp.enabled);
  EXPECT_TRUE(sw.stp.priority.empty());
  EXPECT_FALSE(sw.stp.rapid);
  EXPECT_TRUE(sw.channels.empty());
  EXPECT_EQ(sw.load_balance, LoadBalance::SrcDstMac);
  EXPECT_EQ(sw.vtp, VtpState{});
  EXPECT_FALSE(sw.snooping.enabled);
  EXPECT_TRUE(sw.snooping.option82);
  EXPECT_TRUE(sw.snooping.verify_mac);
  EXPECT_FALSE(sw.dai.validate_ip);

  const IosConfig ios;
  EXPECT_EQ(ios.aux, LineConfig{});
  EXPECT_EQ(ios.console.login, LoginMode::None);
  EXPECT_FALSE(ios.no_service_dhcp);
  EXPECT_EQ(ios.lldp, (LldpGlobal{false, 30, 120, 2}));
  EXPECT_EQ(User{}.privilege, 1);

  const Dhcp6Pool pool;
  EXPECT_FALSE(pool.prefix.has_value());
  EXPECT_TRUE(pool.dns.empty());
}

// These addresses differ only in the last byte, so within a VLAN they sort by that argument.
MacAddr mac(uint8_t last) { return MacAddr{{2, 0, 0, 0, 0, last}}; }

TEST(SwitchFabric, MacLookupAgesOnlyDynamicEntries) {
  SwitchFabric sw;
  const uint64_t t0 = 1'000'000'000;
  sw.mac_table[{10, mac(1)}] = MacEntry{3, t0, MacKind::Dynamic};
  sw.mac_table[{10, mac(2)}] = MacEntry{4, 0, MacKind::Static};
  sw.mac_table[{10, mac(3)}] = MacEntry{5, 0, MacKind::Secure};
  sw.mac_table[{20, mac(4)}] = MacEntry{6, t0 + 50, MacKind::Dynamic};

  // An entry is found while its age is below the limit and is gone when the age equals it:
  // 299'999'999 still answers, 300'000'000 does not.
  EXPECT_EQ(sw.lookup_mac(10, mac(1), t0 + kDefaultMacAging - 1), 3u);
  EXPECT_EQ(sw.lookup_mac(10, mac(1), t0 + kDefaultMacAging), std::nullopt);
  EXPECT_EQ(sw.lookup_mac(20, mac(1), t0), std::nullopt);  // other VLAN
  // The largest clock value gives these entries, last seen at 0, the greatest possible age, and
  // they still answer.
  EXPECT_EQ(sw.lookup_mac(10, mac(2), ~uint64_t{0}), 4u);
  EXPECT_EQ(sw.lookup_mac(10, mac(3), ~uint64_t{0}), 5u);
  // Seen "in the future" (clock moved back by a load) counts as fresh, not as a
  // wrapped-around huge age.
  EXPECT_EQ(sw.lookup_mac(20, mac(4), t0), 6u);

  // The lookup that found the entry too old left it in the table, so port 3 answers again once
  // aging is turned off.
  sw.aging = kMacAgingNever;
  EXPECT_EQ(sw.lookup_mac(10, mac(1), ~uint64_t{0}), 3u);

  // Ordered by VLAN first, then address.
  std::vector<MacTableKey> keys;
  for (const auto& [k, e] : sw.mac_table) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<MacTableKey>{{10, mac(1)}, {10, mac(2)}, {10, mac(3)}, {20, mac(4)}}));
}

TEST(SwitchFabric, RuntimeResetKeepsConfiguredAndSecureEntries) {
  SwitchFabric sw;
  sw.mac_table[{1, mac(1)}] = MacEntry{0, 0, MacKind::Dynamic};
  sw.mac_table[{1, mac(2)}] = MacEntry{1, 0, MacKind::Static};
  sw.mac_table[{1, mac(3)}] = MacEntry{2, 0, MacKind::Secure};
  // The priority is configuration and must outlive the reset, while the instance beside it in the
  // same struct is running state and must go.
  sw.stp.priority[1] = 4096;
  sw.stp.instances[1] = StpInstance{};
  sw.snoop_bindings.push_back(SnoopBinding{});
  sw.dai_stats[1].forwarded = 3;
  sw.snoop_counters[0] = RateWindow{5, 1};
  sw.dai_counters[0] = RateWindow{5, 1};

  reset_switch_runtime(sw);
  EXPECT_EQ(sw.mac_table.size(), 2u);
  EXPECT_FALSE(sw.mac_table.contains({1, mac(1)}));
  EXPECT_TRUE(sw.stp.instances.empty());
  EXPECT_EQ(sw.stp.priority.at(1), 4096);
  EXPECT_TRUE(sw.snoop_bindings.empty());
  EXPECT_TRUE(sw.dai_stats.empty());
  EXPECT_TRUE(sw.snoop_counters.empty());
  EXPECT_TRUE(sw.dai_counters.empty());
}

TEST(SwitchFabric, VlanDatabaseIsCustomOnlyAwayFromFactoryState) {
  EXPECT_FALSE(vlan_database_is_custom(SwitchFabric{}));
  SwitchFabric reserved;
  // Neither a different name on 1003 nor the added VLAN 2000 makes the database custom, whereas
  // VLAN 10 alone does, even under the name VLAN0010.
  reserved.vlans.erase(1003);
  reserved.vlans[1003] = Vlan{"renamed"};
  reserved.vlans[2000] = Vlan{"extended"};
  EXPECT_FALSE(vlan_database_is_custom(reserved));

  SwitchFabric vlan10;
  vlan10.vlans[10] = Vlan{"VLAN0010"};
  EXPECT_TRUE(vlan_database_is_custom(vlan10));

  SwitchFabric domain;
  domain.vtp.domain = "lab";
  EXPECT_TRUE(vlan_database_is_custom(domain));
  SwitchFabric touched;
  // Having a value is what counts here, so a change stamped at time zero still marks the database
  // as custom.
  touched.vtp.modified_at = 0;
  EXPECT_TRUE(vlan_database_is_custom(touched));
}

}  // namespace
}  // namespace qmx
