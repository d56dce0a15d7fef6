// Defaults of the routing, IPv6, HSRP and IoT records: a new record must hold
// what a freshly configured process, interface or device holds, since the
// commands and the readers both start from these values.
#include <gtest/gtest.h>

#include <string_view>
#include <variant>

#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/routing/hsrp/hsrp_records.h"
#include "sim/iot/iot_service_records.h"
#include "sim/iot/iot_thing_records.h"
#include "sim/ipv6/ipv6_records.h"
#include "sim/routing/ospf6/ospf6_records.h"
#include "sim/routing/ospf/ospf_records.h"

namespace qmx {
namespace {

// The records are declared without initialisers, so each number below comes from the struct's own
// member defaults. A scalar member that lost its default would hold an indeterminate value here,
// not zero.
TEST(RoutingRecords, NewRecordsHoldTheConfiguredDefaults) {
  HsrpIf hsrp;
  EXPECT_EQ(hsrp.version, 1);
  EXPECT_TRUE(hsrp.groups.empty());

  HsrpGroup group;
  EXPECT_FALSE(group.enabled);
  EXPECT_FALSE(group.ip.has_value());
  // Priority 100 is the middle ground of HSRP: a router configured higher wins the election, one
  // configured lower loses it. The hold time of 10 outlasts three hellos of 3 seconds, so one or
  // two lost hellos do not end a neighbour.
  EXPECT_EQ(group.priority, 100);
  EXPECT_FALSE(group.preempt);
  EXPECT_EQ(group.hello, 3);
  EXPECT_EQ(group.hold, 10);
  EXPECT_EQ(group.state, HsrpState::Init);
  EXPECT_EQ(HsrpTrack{}.decrement, 10);

  V6If v6if;
  // The flags are joined into one check, so a failure says that some flag starts on, but not
  // which.
  EXPECT_FALSE(v6if.enabled || v6if.autoconfig || v6if.dhcp6 || v6if.nd_managed || v6if.nd_other ||
               v6if.nd_no_autoconfig);
  EXPECT_FALSE(v6if.link_local.has_value());
  EXPECT_FALSE(v6if.dhcp6_server.has_value());
  // The one defaulted distance that is not the type's empty value.
  EXPECT_EQ(V6Static{}.ad, 1);
  V6Stack v6;
  EXPECT_FALSE(v6.unicast_routing);
  EXPECT_FALSE(v6.gateway.has_value());
  EXPECT_EQ(v6.dhcp6_client.phase, Dhcp6ClientPhase::Idle);

  Ospf ospf;
  // OSPF derives an interface's cost by dividing this reference by the bandwidth: with 100 Mbit/s
  // a 10 Mbit/s link costs 10 and a 100 Mbit/s link costs 1.
  EXPECT_EQ(ospf.ref_bw_mbps, 100u);
  EXPECT_TRUE(ospf.ranges.empty());
  EXPECT_FALSE(ospf.chosen_router_id.has_value());
  OspfIf ospf_if;
  EXPECT_FALSE(ospf_if.cost.has_value());
  EXPECT_EQ(ospf_if.priority, 1);
  // OSPF neighbours must agree on both timers, so a changed default would part new interfaces from
  // ones saved with 10 and 40. The dead time is four hellos.
  EXPECT_EQ(ospf_if.hello, 10);
  EXPECT_EQ(ospf_if.dead, 40);
  EXPECT_FALSE(ospf_if.area.has_value());

  Eigrp eigrp;
  EXPECT_EQ(eigrp.variance, 1);
  EXPECT_FALSE(eigrp.auto_summary);
  EXPECT_FALSE(eigrp.redistribute_static);
  EXPECT_EQ(EigrpIf{}, (EigrpIf{std::nullopt, std::nullopt, std::nullopt}));
  EigrpTopologyEntry entry;
  // Both distances start at infinity so that a real path compares as better. Zero would look like
  // the best path there is.
  EXPECT_EQ(entry.feasible_distance, kEigrpInfinity);
  EXPECT_EQ(entry.distance, kEigrpInfinity);
  EXPECT_FALSE(entry.active.has_value());

  EXPECT_EQ(Ospf6{}.ref_bw_mbps, 100u);
  EXPECT_EQ(Ospf6If{}, (Ospf6If{std::nullopt, std::nullopt, std::nullopt}));
}

TEST(RoutingRecords, IotRecordsStartUnconfiguredAndUnregistered) {
  IotServerSetting setting;
  EXPECT_FALSE(setting.on);
  EXPECT_FALSE(setting.address.has_value());
  EXPECT_TRUE(setting.user.empty());
  EXPECT_TRUE(setting.password.empty());

  IotThing thing;
  EXPECT_EQ(thing.server, IotServerSetting{});
  EXPECT_TRUE(std::holds_alternative<iot_status::NotSet>(thing.status));
  EXPECT_FALSE(thing.connection.has_value());
  EXPECT_EQ(thing.retry_at, 0u);
  EXPECT_EQ(thing.last_report, 0u);
  EXPECT_FALSE(thing.dirty);

  IotService service;
  EXPECT_FALSE(service.on);
  EXPECT_TRUE(service.accounts.empty() && service.things.empty() && service.rules.empty());
  EXPECT_TRUE(service.sessions.empty());
  EXPECT_FALSE(RegisteredThing{}.endpoint.has_value());
}

// The name tables are the saved texts: each must sit at its variant's place.
TEST(RoutingRecords, NameTablesFollowVariantOrder) {
  struct Case {
    std::string_view got;
    std::string_view want;
  };
  // Enum rows index by the enumerator's number, the last row by the variant's index(). An entry
  // inserted in the middle of an enum but not of its table shifts the later names, which is why
  // the rows mostly pick entries past the first.
  const Case cases[] = {
      {kThingTypeNames[static_cast<size_t>(ThingType::MotionSensor)], "MotionSensor"},
      {kThingTypeNames[static_cast<size_t>(ThingType::SmokeDetector)], "SmokeDetector"},
      {kIotOpNames[static_cast<size_t>(IotOp::IsNot)], "IsNot"},
      {kIotOpNames[static_cast<size_t>(IotOp::Above)], "Above"},
      {kV6KindNames[static_cast<size_t>(V6Kind::Slaac)], "Slaac"},
      {kV6KindNames[static_cast<size_t>(V6Kind::Dhcp)], "Dhcp"},
      {kHsrpStateNames[static_cast<size_t>(HsrpState::Standby)], "Standby"},
      {kOspfNeighborStateNames[static_cast<size_t>(OspfNeighborState::TwoWay)], "TwoWay"},
      {kDhcp6ClientPhaseNames[static_cast<size_t>(Dhcp6ClientPhase::GaveUp)], "GaveUp"},
      {kIotThingStatusNames[IotThingStatus{iot_status::Refused{"x"}}.index()], "Refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace qmx
