// Saved forms of the HSRP, IPv6, OSPF, EIGRP and OSPFv3 records: written,
// read back and written again, and read from hand-made documents with their
// faults.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"
#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/routing/hsrp/hsrp_records.h"
#include "sim/ipv6/ipv6_records.h"
#include "sim/routing/ospf6/ospf6_records.h"
#include "sim/routing/ospf/ospf_records.h"

namespace qmx {
namespace {

// Both writers, then reading each back: equal to `saved`, and the file form
// written again byte for byte.
template <typename T>
void expect_round_trip(const T& v, const T& saved) {
  // The ASSERT lines in this helper return only from the helper. The calling test goes on with its
  // next record, so one run can report several broken types.
  Result<std::string> text = rec::write_file(v);
  ASSERT_TRUE(text.ok()) << text.error();
  Result<T> back = rec::read_document<T>(text.value());
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text.value();
  // The comparison is wrapped in EXPECT_TRUE, so a failure shows the written text instead of two
  // printed records.
  EXPECT_TRUE(back.value() == saved) << text.value();
  Result<std::string> again = rec::write_file(back.value());
  ASSERT_TRUE(again.ok());
  // Equal records are not enough: the second text must match the first byte for byte, so that
  // loading and saving an unchanged document leaves it unchanged.
  EXPECT_EQ(again.value(), text.value());

  // The second writer yields a JSON tree, and read_tree takes that tree directly with no text
  // between. Both paths must arrive at the same `saved` record.
  Result<nlohmann::json> tree = rec::write_value(v);
  ASSERT_TRUE(tree.ok()) << tree.error();
  Result<T> from_tree = rec::read_tree<T>(tree.value());
  ASSERT_TRUE(from_tree.ok()) << from_tree.error();
  EXPECT_TRUE(from_tree.value() == saved);
}

// The short form is for records in which everything set is also saved. A record carrying protocol
// state needs the two-argument form, since what comes back differs from what went in.
template <typename T>
void expect_round_trip(const T& v) {
  expect_round_trip(v, v);
}

// A failed read is recorded here and a default record returned, so the caller can go on. That
// default would itself pass a round trip, so the EXPECT in this helper is the sign that the
// document was refused.
template <typename T>
T read_ok(std::string_view json) {
  Result<T> r = rec::read_document<T>(json);
  EXPECT_TRUE(r.ok()) << json << "\n" << r.error();
  return r.ok() ? r.value() : T{};
}

TEST(RoutingRecordForms, DefaultRecordsRoundTrip) {
  // The generic lambda takes the records as a pack, and the comma fold calls the helper once for
  // each, left to right, with T deduced anew every time. A new record type joins by being added to
  // the argument list.
  [](auto... v) { (expect_round_trip(v), ...); }(HsrpIf{}, HsrpGroup{}, HsrpTrack{}, V6If{}, V6Addr{},
                                                 V6Static{}, V6Stack{}, Ospf{}, OspfIf{}, Eigrp{}, EigrpIf{},
                                                 Ospf6{}, Ospf6If{});
}

TEST(RoutingRecordForms, FilledRecordsRoundTrip) {
  // The object form of an interface name, spliced into the documents below wherever one is needed.
  // The array form of the same name is kGi.
  const std::string gi = R"({"kind":"GigabitEthernet","path":[0,1],"sub":null})";
  // The values sit at edges or away from the defaults: group 4096 needs more than eight bits,
  // priority 0 must not be taken for absent, and decrement 255 is the largest a u8 holds. A field
  // the writer forgot would come back as its default and fail the comparison.
  expect_round_trip(read_ok<HsrpIf>(R"({"version":2,"groups":[{"group":4096,"ip":"10.0.0.254","enabled":true,
      "priority":0,"preempt":true,"hello":1,"hold":300,"tracks":[[)" +
                                    gi + R"(,255]]}]})"));
  // The distance 0 matters: the default is 1, so a writer or reader that treated 0 as "not set"
  // would bring the route back with distance 1.
  expect_round_trip(read_ok<V6Stack>(R"({"unicast_routing":true,"gateway":"fe80::1","statics":[
      {"prefix":{"addr":"::","len":0},"next_hop":"2001:db8::1","iface":)" +
                                     gi + R"(,"ad":0}]})"));
  // The record itself is an object, while its networks and ranges are lists of tuples written as
  // arrays. Each network holds address, wildcard and area in that order.
  expect_round_trip(read_ok<Ospf>(R"({"pid":1,"router_id":"1.1.1.1","networks":[["10.0.0.0","0.0.0.255",0]],
      "passive":[)" + gi + R"(],"passive_default":true,"default_originate":true,"ref_bw_mbps":1000,
      "ranges":[[1,"10.1.0.0","255.255.0.0"]]})"));
  // One network has a null wildcard and the other a real one, so both states of the optional go
  // through the writer. Variance 2 and the two true flags differ from a new record's 1 and false.
  expect_round_trip(
      read_ok<Eigrp>(R"({"asn":100,"router_id":null,"networks":[["10.0.0.0",null],["10.1.0.0","0.0.0.255"]],
      "passive":[],"passive_default":false,"auto_summary":true,"redistribute_static":true,"variance":2})"));
  // This document uses the array form, where position alone tells the fields apart: pid, router
  // id, passive list, the two flags, then the reference bandwidth.
  expect_round_trip(read_ok<Ospf6>(R"([1,"2.2.2.2",[)" + gi + R"(],false,false,100])"));
}

// The protocol state beside the settings is neither written nor read.
TEST(RoutingRecordForms, RuntimeStateIsNotSaved) {
  // Only protocol state is touched here and every setting keeps its default. What is read back
  // must therefore equal a new group, and state that slipped into the document would show as a
  // difference or as a read error.
  HsrpGroup g;
  g.state = HsrpState::Active;
  g.active = HsrpPeer{};
  g.learned_ip = Ipv4Addr::from_octets(10, 0, 0, 1);
  g.state_changes = 3;
  g.history.push_back(HsrpStateChange{});
  expect_round_trip(g, HsrpGroup{});

  V6Stack v6;
  v6.learned_router = LearnedRouter6{};
  // A default key and a default entry are enough, since the check needs the table to be non-empty
  // and not to hold anything meaningful.
  v6.neighbors[NeighborKey6{}] = NeighborEntry6{};
  v6.dhcp6_client.xid = 7;
  expect_round_trip(v6, V6Stack{});

  Ospf ospf;
  ospf.neighbors.push_back(OspfNeighbor{});
  ospf.hello_started[0] = 4;
  ospf.seq_count = 9;
  expect_round_trip(ospf, Ospf{});

  Eigrp eigrp;
  eigrp.neighbors.push_back(EigrpNeighbor{});
  eigrp.topology[Ipv4Cidr{}] = EigrpTopologyEntry{};
  // The adopted router id is state, unlike the configured router_id, which is part of the saved
  // form. Saving it would turn a value the process picked for itself into a setting.
  eigrp.adopted_router_id = Ipv4Addr::from_octets(1, 1, 1, 1);
  expect_round_trip(eigrp, Eigrp{});

  Ospf6 ospf6;
  ospf6.neighbors.push_back(Ospf6Neighbor{});
  ospf6.nortrid_logged = true;
  expect_round_trip(ospf6, Ospf6{});
}

// Success and failure are folded into one string, so a table row needs a single expected text.
// "reads" stands for a document that was accepted, whose values are then not looked at here.
template <typename T>
std::string read_error(std::string_view json) {
  Result<T> r = rec::read_document<T>(json);
  return r.ok() ? "reads" : r.error();
}

struct ReadCase {
  std::string what;
  // Every instance of read_error<T> has the same signature, so a plain function pointer lets rows
  // for different record types share one vector.
  std::string (*read)(std::string_view);
  std::string json;
  std::string want;  // "reads", or the error text
};

// The array form of an interface name: kind, path, sub-interface.
const std::string kGi = R"(["GigabitEthernet",[0,1],null])";
// Seven of a group's eight elements, with the bracket left open on purpose. Appending "]" gives an
// array one element short, and appending ",[]]" adds an empty track list and completes it.
const std::string kGroup7 = "[1,null,true,100,false,3,10";

// In object form a field that is optional or has a default may be absent, and the first required
// one missing is the one reported. With only group and preempt given, the absent ip passes without
// complaint and the error names `enabled`, although priority is missing too. Unknown keys are
// skipped and names are case-sensitive, so "Cost" in OspfIf reads without setting anything.
std::vector<ReadCase> routing_cases() {
  // In array form a field can be left out only from the end, and only if it has a default there.
  // V6If reads with four of its nine elements but not with three, because autoconfig is the
  // fourth; the error still names all nine. EigrpIf accepts {} but refuses []. Too many elements
  // give a different text, which does not name the struct. Integers are checked against the
  // field's width: 256 fails a u8, 65536 a u16. A fault inside a nested record fails the whole
  // document with the inner error.
  return {
      // HSRP
      {"HsrpGroup: no ip", read_error<HsrpGroup>,
       R"({"group":1,"enabled":true,"priority":100,"preempt":false,"hello":3,"hold":10,"tracks":[]})",
       "reads"},
      {"HsrpGroup: group but no enabled", read_error<HsrpGroup>, R"({"group":1,"preempt":false})",
       "missing field `enabled`"},
      {"HsrpGroup: seven elements", read_error<HsrpGroup>, kGroup7 + "]",
       "invalid length 7, expected struct HsrpGroup with 8 elements"},
      {"HsrpGroup: nine elements", read_error<HsrpGroup>, R"([1,null,true,100,false,3,10,[],0])",
       "invalid length 9, expected fewer elements in array"},
      {"HsrpGroup: priority 256", read_error<HsrpGroup>, R"([1,null,true,256,false,3,10,[]])",
       "invalid value: integer `256`, expected u8"},
      {"HsrpGroup: group 65536", read_error<HsrpGroup>, R"([65536,null,true,1,false,3,10,[]])",
       "invalid value: integer `65536`, expected u16"},
      {"HsrpTrack: one element", read_error<HsrpTrack>, "[" + kGi + "]",
       "invalid length 1, expected struct HsrpTrack with 2 elements"},
      {"HsrpTrack: name as text", read_error<HsrpTrack>, R"(["Gi0/1",10])",
       "invalid type: string \"Gi0/1\", expected struct IfName"},
      {"HsrpIf: empty", read_error<HsrpIf>, "{}", "missing field `version`"},
      {"HsrpIf: bad track fails the interface", read_error<HsrpIf>,
       R"([1,[[1,null,true,100,false,3,10,[[)" + kGi + R"(,256]]]]])",
       "invalid value: integer `256`, expected u8"},

      // IPv6
      {"V6If: required keys only", read_error<V6If>, R"({"enabled":true,"addrs":[],"autoconfig":false})",
       "reads"},
      {"V6If: no enabled, no addrs", read_error<V6If>, R"({"autoconfig":false})", "missing field `enabled`"},
      {"V6If: three elements", read_error<V6If>, "[true,[],null]",
       "invalid length 3, expected struct V6If with 9 elements"},
      {"V6If: four elements", read_error<V6If>, "[true,[],null,false]", "reads"},
      {"V6If: ten elements", read_error<V6If>, "[true,[],null,false,false,null,false,false,false,1]",
       "invalid length 10, expected fewer elements in array"},
      {"V6If: bad link-local", read_error<V6If>, R"([true,[],"fe80::1::2",false])",
       "invalid IPv6 address syntax"},
      {"V6Addr: empty", read_error<V6Addr>, "{}", "missing field `cidr`"},
      {"V6Addr: unknown kind", read_error<V6Addr>, R"([["2001:db8::1",64],"Static"])",
       "unknown variant `Static`, expected one of `Manual`, `Eui64`, `Slaac`, `Dhcp`"},
      {"V6Static: two elements", read_error<V6Static>, R"([["::",0],null])",
       "invalid length 2, expected struct V6Static with 4 elements"},
      {"V6Static: ad 256", read_error<V6Static>, R"([["::",0],null,null,256])",
       "invalid value: integer `256`, expected u8"},
      {"V6Stack: two elements", read_error<V6Stack>, "[true,[]]",
       "invalid length 2, expected struct V6Stack with 3 elements"},
      {"V6Stack: empty", read_error<V6Stack>, "{}", "missing field `unicast_routing`"},

      // OSPF
      {"Ospf: no pid, no ref_bw_mbps", read_error<Ospf>,
       R"({"networks":[],"passive":[],"passive_default":false,"default_originate":false})",
       "missing field `pid`"},
      {"Ospf: no passive", read_error<Ospf>,
       R"({"pid":1,"networks":[],"passive_default":false,"default_originate":false,"ref_bw_mbps":100})",
       "missing field `passive`"},
      {"Ospf: seven elements", read_error<Ospf>, "[1,null,[],[],false,false,100]", "reads"},
      {"Ospf: six elements", read_error<Ospf>, "[1,null,[],[],false,false]",
       "invalid length 6, expected struct Ospf with 8 elements"},
      {"Ospf: nine elements", read_error<Ospf>, "[1,null,[],[],false,false,100,[],0]",
       "invalid length 9, expected fewer elements in array"},
      {"Ospf: pid 65536", read_error<Ospf>, "[65536,null,[],[],false,false,100]",
       "invalid value: integer `65536`, expected u16"},
      {"Ospf: network of two", read_error<Ospf>, R"([1,null,[["10.0.0.0","0.0.0.255"]],[],false,false,100])",
       "invalid length 2, expected a tuple of size 3"},
      {"Ospf: network of four", read_error<Ospf>,
       R"([1,null,[["10.0.0.0","0.0.0.255",0,1]],[],false,false,100])",
       "invalid length 4, expected fewer elements in array"},
      {"Ospf: network as map", read_error<Ospf>, R"([1,null,[{}],[],false,false,100])",
       "invalid type: map, expected a tuple of size 3"},
      {"Ospf: dotted area", read_error<Ospf>,
       R"([1,null,[["10.0.0.0","0.0.0.255","0.0.0.0"]],[],false,false,100])",
       "invalid type: string \"0.0.0.0\", expected u32"},
      {"Ospf: passive as one name", read_error<Ospf>,
       R"([1,null,[],{"kind":"Serial","path":[0],"sub":null},false,false,100])",
       "invalid type: map, expected a sequence"},
      {"Ospf: passive name as text", read_error<Ospf>, R"([1,null,[],["Gi0/1"],false,false,100])",
       "invalid type: string \"Gi0/1\", expected struct IfName"},
      {"OspfIf: required keys only", read_error<OspfIf>, R"({"priority":1,"hello":10,"dead":40})", "reads"},
      {"OspfIf: no dead", read_error<OspfIf>, R"({"priority":1,"hello":10})", "missing field `dead`"},
      {"OspfIf: area of one", read_error<OspfIf>, "[null,1,10,40,[1]]",
       "invalid length 1, expected a tuple of size 2"},
      {"OspfIf: four elements", read_error<OspfIf>, "[null,1,10,40]",
       "invalid length 4, expected struct OspfIf with 5 elements"},
      {"OspfIf: Cost in other case", read_error<OspfIf>, R"({"Cost":5,"priority":1,"hello":10,"dead":40})",
       "reads"},
      {"OspfIf: priority 256", read_error<OspfIf>, "[null,256,10,40,null]",
       "invalid value: integer `256`, expected u8"},

      // EIGRP
      {"Eigrp: no variance", read_error<Eigrp>,
       R"({"asn":1,"networks":[],"passive":[],"passive_default":false,"auto_summary":false,"redistribute_static":false})",
       "missing field `variance`"},
      {"Eigrp: no asn, no networks", read_error<Eigrp>, R"({"variance":1})", "missing field `asn`"},
      {"Eigrp: seven elements", read_error<Eigrp>, "[1,null,[],[],false,false,false]",
       "invalid length 7, expected struct Eigrp with 8 elements"},
      {"Eigrp: nine elements", read_error<Eigrp>, "[1,null,[],[],false,false,false,1,1]",
       "invalid length 9, expected fewer elements in array"},
      {"Eigrp: variance 256", read_error<Eigrp>, "[1,null,[],[],false,false,false,256]",
       "invalid value: integer `256`, expected u8"},
      {"Eigrp: network of one", read_error<Eigrp>, R"([1,null,[["10.0.0.0"]],[],false,false,false,1])",
       "invalid length 1, expected a tuple of size 2"},
      {"Eigrp: network as text", read_error<Eigrp>, R"([1,null,["10.0.0.0"],[],false,false,false,1])",
       "invalid type: string \"10.0.0.0\", expected a tuple of size 2"},
      {"EigrpIf: empty object", read_error<EigrpIf>, "{}", "reads"},
      {"EigrpIf: empty array", read_error<EigrpIf>, "[]",
       "invalid length 0, expected struct EigrpIf with 3 elements"},
      {"EigrpIf: hold of one", read_error<EigrpIf>, R"({"hold":[100]})",
       "invalid length 1, expected a tuple of size 2"},
      {"EigrpIf: hello 70000", read_error<EigrpIf>, R"({"hello":[100,70000]})",
       "invalid value: integer `70000`, expected u16"},
      {"EigrpIf: null", read_error<EigrpIf>, "null", "invalid type: null, expected struct EigrpIf"},

      // OSPFv3
      {"Ospf6: no pid, no passive", read_error<Ospf6>,
       R"({"passive_default":false,"default_originate":false,"ref_bw_mbps":100})", "missing field `pid`"},
      {"Ospf6: no ref_bw_mbps", read_error<Ospf6>,
       R"({"pid":1,"passive":[],"passive_default":false,"default_originate":false})",
       "missing field `ref_bw_mbps`"},
      {"Ospf6: five elements", read_error<Ospf6>, "[1,null,[],false,false]",
       "invalid length 5, expected struct Ospf6 with 6 elements"},
      {"Ospf6: seven elements", read_error<Ospf6>, "[1,null,[],false,false,100,1]",
       "invalid length 7, expected fewer elements in array"},
      {"Ospf6If: empty object", read_error<Ospf6If>, "{}", "reads"},
      {"Ospf6If: empty array", read_error<Ospf6If>, "[]",
       "invalid length 0, expected struct Ospf6If with 3 elements"},
      {"Ospf6If: area of three", read_error<Ospf6If>, R"({"area":[1,0,5]})",
       "invalid length 3, expected fewer elements in array"},
      {"Ospf6If: area as number", read_error<Ospf6If>, R"({"area":1})",
       "invalid type: integer `1`, expected a tuple of size 2"},
      {"Ospf6If: dotted area", read_error<Ospf6If>, R"({"area":[1,"0.0.0.1"]})",
       "invalid type: string \"0.0.0.1\", expected u32"},
      {"Ospf6If: priority 256", read_error<Ospf6If>, R"({"priority":256})",
       "invalid value: integer `256`, expected u8"},
  };
}

TEST(RoutingRecordForms, ReadingFaults) {
  // EXPECT_EQ does not stop the loop, so all rows are tried. The row's title and its document are
  // printed because the line number is the same for every row.
  for (const ReadCase& c : routing_cases()) EXPECT_EQ(c.read(c.json), c.want) << c.what << "\n" << c.json;
}

TEST(RoutingRecordForms, AbsentFieldsTakeTheirDefaults) {
  // The ip in kGroup7 is null, and that must read as no address, not as 0.0.0.0. The next check
  // puts a real address in the same position.
  const HsrpGroup g = read_ok<HsrpGroup>(kGroup7 + ",[]]");
  EXPECT_EQ(g.ip, std::nullopt);
  EXPECT_EQ(read_ok<HsrpGroup>(R"([1,"10.0.0.1",true,100,false,3,10,[]])").ip,
            Ipv4Addr::from_octets(10, 0, 0, 1));

  // The short array form and the object form with its required keys agree.
  const V6If v = read_ok<V6If>("[true,[],null,true]");
  // The array stops after its fourth element and the object leaves out the same later fields, so
  // the two records can be equal only if both forms fill in the same defaults.
  EXPECT_EQ(v, read_ok<V6If>(R"({"enabled":true,"addrs":[],"autoconfig":true,"link_local":null})"));
  EXPECT_FALSE(v.dhcp6);
  EXPECT_EQ(v.dhcp6_server, std::nullopt);
  // The distance falls back to 1, not to the 0 a bare integer would give. The object may stop
  // after the prefix, but the array below needs its two nulls to reach the place where ad may be
  // left out.
  EXPECT_EQ(read_ok<V6Static>(R"({"prefix":["::",0]})").ad, 1);
  EXPECT_EQ(read_ok<V6Static>(R"([["::",0],null,null])").ad, 1);
  EXPECT_EQ(read_ok<V6Addr>(R"([["2001:db8::1",64],"Slaac"])").kind, V6Kind::Slaac);

  EXPECT_TRUE(read_ok<Ospf>("[1,null,[],[],false,false,100]").ranges.empty());
  // "Cost" is an unknown key and is skipped, so the lowercase cost counts as absent and stays
  // empty. The 5 must not reach the record.
  const OspfIf oi = read_ok<OspfIf>(R"({"Cost":5,"priority":1,"hello":10,"dead":40,"area":[1,0]})");
  EXPECT_EQ(oi.cost, std::nullopt);
  // The pair keeps the order of the array. With 1 and 0 a swapped reading would show.
  EXPECT_EQ(oi.area, OspfIfArea(1, 0));
  // Three explicit nulls mean the same as an empty object, whereas an empty array is refused in
  // the table above.
  EXPECT_EQ(read_ok<EigrpIf>("[null,null,null]"), EigrpIf{});
  EXPECT_EQ(read_ok<EigrpIf>(R"({"hello":[100,3]})").hello, EigrpIfTimer(100, 3));
  EXPECT_EQ(read_ok<Ospf6If>("[null,null,null]"), Ospf6If{});
}

}  // namespace
}  // namespace qmx
