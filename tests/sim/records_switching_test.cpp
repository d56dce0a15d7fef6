/*
 * Checks switching records at their defaults and the VLAN list functions, all as plain values
 * without a simulated network. The list tests mostly compare text: parse builds ranges, to_text
 * prints them back, and the set functions are judged by the same printed form. Ranges include both
 * ends.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/aaa_service.h"
#include "sim/etherchannel_records.h"
#include "sim/l2_port.h"
#include "sim/lldp_records.h"
#include "sim/stp_records.h"
#include "sim/vlan_ranges.h"
#include "sim/vtp_records.h"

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
  EXPECT_EQ(PortChannel{}.l2, port);

  const VtpState vtp;
  EXPECT_EQ(vtp.mode, VtpMode::Server);
  EXPECT_EQ(vtp.version, 1);
  EXPECT_EQ(vtp.revision, 0u);
  EXPECT_EQ(vtp.updater, Ipv4Addr{});
  EXPECT_FALSE(vtp.modified_at.has_value());

  StpState stp;
  EXPECT_TRUE(stp.enabled);
  EXPECT_FALSE(stp.rapid);
  EXPECT_FALSE(stp.portfast_default);
  // A VLAN without an entry in the priority map falls back to 32768; setting VLAN 10 must leave 11
  // on that fallback.
  EXPECT_EQ(stp_vlan_priority(stp, 1), 32768);
  stp.priority[10] = 4096;
  EXPECT_EQ(stp_vlan_priority(stp, 10), 4096);
  EXPECT_EQ(stp_vlan_priority(stp, 11), 32768);

  EXPECT_EQ(LldpGlobal{}, (LldpGlobal{false, 30, 120, 2}));
  EXPECT_EQ(LldpPort{}, (LldpPort{true, true}));
  EXPECT_EQ(AaaClient{}.kind, AaaProtocol::Radius);
  EXPECT_EQ(AaaService{}, (AaaService{false, {}, {}}));
  EXPECT_EQ(kChannelModeNames[static_cast<int>(ChannelMode::Desirable)], "Desirable");
}

// Returns nullopt when parse refuses the text, which stays distinct from an empty list because
// that prints as "none".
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
  // Accepted lists come out sorted and merged: 1-3,2-5 overlaps and 5,6,7 merely touches, yet each
  // becomes one range. One leading plus is allowed, but not a blank after it. 65537 would turn
  // into 1 if cut to 16 bits, so it must be refused before any narrowing.
  const std::vector<Case> cases = {
      {"5, 7 - 9", "5,7-9"},    {"+5", "5"},
      {"3-3", "3"},             {"1-3,2-5", "1-5"},
      {"5,6,7", "5-7"},         {"30-31,1-10,20", "1-10,20,30-31"},
      {"1-4094", "1-4094"},     {"", std::nullopt},
      {" ", std::nullopt},      {"1,,2", std::nullopt},
      {"1,", std::nullopt},     {",1", std::nullopt},
      {"0", std::nullopt},      {"4095", std::nullopt},
      {"10-5", std::nullopt},   {"5-4095", std::nullopt},
      {"0-3", std::nullopt},    {"ten", std::nullopt},
      {"1-2-3", std::nullopt},  {"-5", std::nullopt},
      {"5-", std::nullopt},     {"++5", std::nullopt},
      {"+ 5", std::nullopt},    {"99999999999999999999", std::nullopt},
      {"65537", std::nullopt},  {"1 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.want) << "text: '" << c.text << "'";
}

TEST(VlanRanges, SetOperationsAndText) {
  using namespace vlan_ranges;
  EXPECT_EQ(to_text({}), "none");
  EXPECT_EQ(to_text(all()), "1-4094");
  // Both end points are present, but the gap between 2 and 4094 must count.
  EXPECT_FALSE(is_all(from_ids({1, 2, 4094})));

  const VlanRanges middle{{10, 20}};
  EXPECT_EQ(to_text(remove(all(), middle)), "1-9,21-4094");
  EXPECT_TRUE(is_all(union_of(remove(all(), middle), middle)));
  EXPECT_EQ(to_text(from_ids({7, 3, 4, 3, 5, 9})), "3-5,7,9");
  EXPECT_EQ(from_ids({}), VlanRanges{});

  // A list read from a file is taken as written: unsorted, overlapping, or
  // reaching the top of the 16-bit range.
  const VlanRanges odd{{30, 40}, {1, 5}, {65534, 65535}};
  // 3 lies in the second range, so a search that stops at the first range starting above it would
  // miss it.
  EXPECT_TRUE(contains(odd, 3));
  EXPECT_TRUE(contains(odd, 65535));
  EXPECT_FALSE(contains(odd, 6));
  // 30-40 gives 11 ids. For the last range, a 16-bit counter would wrap from 65535 to 0 and never
  // pass the end.
  EXPECT_EQ(ids(odd).size(), 11u + 5u + 2u);
  EXPECT_EQ(to_text(from_ids(ids(odd))), "1-5,30-40,65534-65535");
}

}  // namespace
}  // namespace qmx
