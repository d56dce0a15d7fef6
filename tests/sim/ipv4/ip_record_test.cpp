// Saved forms of the IP stack and the records it holds, and of the login,
// AAA, NTP, host firewall, home router and IoT records: written, read back
// and written again, and read from hand-made documents with their faults.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"
#include "sim/services/login/aaa_records.h"
#include "sim/wireless/home_router_records.h"
#include "sim/firewall/host_firewall_records.h"
#include "sim/iot/iot_service_records.h"
#include "sim/iot/iot_thing_records.h"
#include "sim/ipv4/ip_stack.h"
#include "sim/services/login/login_security_records.h"
#include "sim/services/ntp/ntp_records.h"

namespace qmx {
namespace {

// Both writers, then reading each back: equal to `v` once its runtime state
// is dropped (`saved`), and the file form written again byte for byte.
template <typename T>
void expect_round_trip(const T& v, const T& saved) {
  // A failed ASSERT returns from this helper alone, not from the calling test, so the next round
  // trips in the same test still run. Each Result is checked with ok() before value() is taken
  // from it.
  Result<std::string> text = rec::write_file(v);
  ASSERT_TRUE(text.ok()) << text.error();
  // The text is read as a whole document of type T. If that fails, the message carries both the
  // reader's error and the text, since the text is built here and appears nowhere else.
  Result<T> back = rec::read_document<T>(text.value());
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text.value();
  // The comparison is with `saved`, not `v`: a member that is not written cannot come back, so a
  // record holding run-time state differs from its own reread form.
  EXPECT_TRUE(back.value() == saved) << text.value();
  // Writing the reread record must give the first text again. As `back` has lost its run-time
  // state and `v` may still have it, equal texts also show that this state leaves no trace in the
  // file form.
  Result<std::string> again = rec::write_file(back.value());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), text.value());

  // The second pair of functions goes through a JSON tree instead of text. It is checked on its
  // own because the two writers could differ on a member; here one read back is enough and the
  // tree is not written again.
  Result<nlohmann::json> tree = rec::write_value(v);
  ASSERT_TRUE(tree.ok()) << tree.error();
  Result<T> from_tree = rec::read_tree<T>(tree.value());
  ASSERT_TRUE(from_tree.ok()) << from_tree.error();
  EXPECT_TRUE(from_tree.value() == saved);
}

// For records with no run-time state set, where what is saved is the whole value. A record with
// such state needs the two-argument form, or the comparison after reading fails on the dropped
// members.
template <typename T>
void expect_round_trip(const T& v) {
  expect_round_trip(v, v);
}

// The fold over the comma operator runs one round trip for each type in the list, left to right,
// on a value-initialised record. A type added to a list must therefore be default constructible
// and comparable with ==.
template <typename... Ts>
void expect_defaults_round_trip() {
  (expect_round_trip(Ts{}), ...);
}

// Default records are where optional members are empty and lists have no elements, so this covers
// how absence is written and read. The filled records in the next test cover the opposite side.
TEST(IpRecordForms, DefaultRecordsRoundTrip) {
  // The list mixes outer records with the ones they contain, such as AclTable, Acl and AclEntry.
  // An empty outer record has no elements to write, so an inner type is exercised only if it is
  // listed itself.
  expect_defaults_round_trip<IpStack, L3If, StaticRoute, Route, ArpEntry, Pending, AclTable, Acl, AclEntry,
                             NatConfig, NatRule, StaticPort, NatPool, Rip, TcpTable, TcpConn, HostFirewall,
                             FwRule, Fw6Rule, PortRange, HomeSettings, LoginSecurity, BlockFor, AaaConfig,
                             AaaServer, NtpConfig, IotThing, IotServerSetting, IotService, IotAccount,
                             RegisteredThing, IotRule>();
}

// Builds a record from literal JSON and fails the test if it does not read. Callers use the result
// directly, so a value has to come back even after a failure.
template <typename T>
T read_ok(std::string_view json) {
  // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
  // function that returns T. After a failed read the caller goes on with T{}, and the first
  // message, with the JSON and the error, is the one to look at.
  Result<T> r = rec::read_document<T>(json);
  EXPECT_TRUE(r.ok()) << json << "\n" << r.error();
  return r.ok() ? r.value() : T{};
}

// Values whose every variant and optional member is set, so that each
// alternative goes through both writers.
TEST(IpRecordForms, FilledRecordsRoundTrip) {
  // The starting value comes from the reader itself. Keys it does not know are skipped, as the
  // `Name` row in ip_cases shows, so a misspelt optional key here would leave its member at the
  // default and the round trip would still pass. Check the spelling when adding a member, or
  // compare the member separately as AbsentFieldsTakeTheirDefaults does.
  expect_round_trip(read_ok<L3If>(
      R"({"name":{"kind":"GigabitEthernet","path":[0,1],"sub":10},"bind":{"Sub":{"port":1,"vlan":10,"native":true}},
          "mac":[0,1,2,3,4,255],"v4":{"addr":"10.0.0.1","len":24},"dhcp":true,"admin_up":true,"description":"up",
          "helpers":["10.0.9.9"],"acl_in":"IN","acl_out":"10","nat":"Inside",
          "v6":{"enabled":true,"addrs":[{"cidr":{"addr":"2001:db8::1","len":64},"kind":"Eui64"}],
                "link_local":"fe80::1","autoconfig":true,"dhcp6":true,"dhcp6_server":"P"},
          "ospf":{"cost":5,"priority":0,"hello":1,"dead":4,"area":[1,0]},
          "eigrp":{"delay":10,"hello":[100,3],"hold":[100,9]},"ospf6":{"area":[2,1],"cost":3,"priority":7},
          "bandwidth_kbps":64,"nameif":"inside","security_level":100,
          "hsrp":{"version":2,"groups":[{"group":1,"ip":"10.0.0.254","enabled":true,"priority":110,
                  "preempt":true,"hello":3,"hold":10,"tracks":[{"iface":["Serial",[0,0],null],"decrement":20}]}]}})"));
  // The interface above is bound as a Sub; these are the Port, Svi and Loopback alternatives. Port
  // and Svi carry a value and are objects with one key, while Loopback carries nothing and is
  // plain text.
  for (const char* bind : {R"({"Port":3})", R"({"Svi":20})", R"("Loopback")"}) {
    L3If i;
    i.bind = read_ok<Bind>(bind);
    expect_round_trip(i);
  }
  // Local and Gateway are plain text, while Ospf and Eigrp are objects whose single key holds
  // their flags. The flags are true so that one lost on the way would differ from the false it
  // defaults to.
  for (const char* src : {R"("Local")", R"({"Ospf":{"external":true,"inter_area":true}})",
                          R"({"Eigrp":{"external":true}})", R"("Gateway")"}) {
    Route r;
    r.source = read_ok<RouteSource>(src);
    // iface and next_hop may both be null in the saved form, as the six-element Route row shows,
    // so both are set here to put a real value through the writers.
    r.iface = 2;
    r.next_hop = Ipv4Addr::from_octets(10, 0, 0, 2);
    expect_round_trip(r);
  }
  // The two addresses and the two ports each use a different alternative: Wild and Host, Range and
  // Eq. A non-zero hits value matters because an absent hits reads as 0, so a writer that skipped
  // it would go unnoticed with 0.
  expect_round_trip(read_ok<AclEntry>(
      R"({"seq":10,"permit":true,"proto":"Tcp","src":{"Wild":["10.0.0.0","0.0.0.255"]},"src_port":{"Range":[1,9]},
          "dst":{"Host":"10.0.0.1"},"dst_port":{"Eq":80},"established":true,"icmp":"echo","remark":"r",
          "hits":7,"source":"permit tcp any any"})"));
  // The two rules cover both target alternatives, Pool and Interface, and both values of the
  // overload flag. The inner records are given as arrays in declaration order, so the positional
  // form is read here while the writers choose their own form.
  expect_round_trip(read_ok<NatConfig>(
      R"({"statics":[["10.0.0.1","1.1.1.1"]],"static_ports":[["Tcp",["10.0.0.2",80],["1.1.1.2",8080]]],
          "pools":[["P","1.1.1.10","1.1.1.20","255.255.255.0"]],
          "rules":[["1",{"Pool":"P"},false],["2",{"Interface":["Serial",[0,0],null]},true]]})"));
  // Static is the WAN alternative that carries data; the Dhcp one appears as plain text in the
  // ip_cases rows. dhcp_max is 0 to show that zero is kept as a value and not taken for a missing
  // field.
  expect_round_trip(read_ok<HomeSettings>(
      R"({"wan":{"Static":{"ip":{"addr":"1.1.1.2","len":30},"gateway":"1.1.1.1","dns":"8.8.8.8"}},
          "lan":{"addr":"192.168.1.1","len":24},"dhcp_on":false,"dhcp_start":"192.168.1.50","dhcp_max":0})"));
  // The radius server is given as an object and the tacacs server as an array, which reach the
  // same AaaServer record. The array has null for name and key, so an entry with just an address
  // goes through too.
  expect_round_trip(read_ok<AaaConfig>(
      R"({"new_model":true,"login_lists":[["default",["GroupRadius","Local"]]],
          "radius":[{"name":"R","ip":"10.0.0.5","key":"k"}],"tacacs":[[null,"10.0.0.6",null]],
          "radius_key":"","tacacs_key":"t"})"));
}

// Members that live only at run time are neither written nor read: a loaded
// record has them at their initial values.
TEST(IpRecordForms, RuntimeStateIsNotSaved) {
  // A translation and the two counters are put in a configuration that is otherwise at its
  // defaults. What remains after saving is therefore exactly NatConfig{}, and a counter that
  // reached the file would break the comparison.
  NatConfig nat;
  nat.translations.push_back(NatTranslation{});
  nat.hit_count = 4;
  nat.miss_count = 2;
  expect_round_trip(nat, NatConfig{});

  // Here the loss is inside a list element: the connection itself is saved and only its job is
  // dropped. Comparing with an empty TcpTable would be wrong, since conns must still have one
  // entry.
  TcpTable tcp;
  tcp.conns.push_back(TcpConn{});
  tcp.conns[0].job = JobKey{3, 1};
  // The expected value is copied from the live table before job is cleared, so other members of
  // the table and of its connection are required to survive unchanged.
  TcpTable tcp_saved = tcp;
  tcp_saved.conns[0].job.reset();
  expect_round_trip(tcp, tcp_saved);

  // learned, next_update and sources are the run-time side of Rip. None of the six saved elements
  // is touched, so the expected value is a default Rip.
  Rip rip;
  rip.learned.push_back(RipRoute{});
  rip.next_update = 9;
  rip.sources[Ipv4Addr::from_octets(10, 0, 0, 1)] = 5;
  expect_round_trip(rip, Rip{});

  // sent_traffic is dropped on writing. The reading side is covered in
  // AbsentFieldsTakeTheirDefaults, where a document that does contain this key is still accepted
  // and the key has no effect.
  HostFirewall fw;
  fw.sent_traffic.push_back(SentTraffic{});
  expect_round_trip(fw, HostFirewall{});

  // Each of the four members is given a value other than its initial one. If one of them were left
  // at its default, its being saved by mistake would not show.
  IotThing thing;
  thing.status = iot_status::Registered{};
  thing.connection = JobKey{1, 1};
  thing.retry_at = 5;
  thing.dirty = true;
  expect_round_trip(thing, IotThing{});

  // Two levels are mixed: sessions belongs to the service and vanishes whole, while things is
  // saved and loses endpoint and last_heard inside each element.
  IotService svc;
  svc.sessions.emplace_back("cookie", "admin");
  svc.things.push_back(RegisteredThing{});
  svc.things[0].endpoint = std::make_pair(Ipv4Addr{1}, uint16_t{1025});
  svc.things[0].last_heard = 12;
  // The expected service keeps one registered thing at its defaults and no session. Leaving the
  // thing out would ask for the saved registration itself to disappear.
  IotService svc_saved;
  svc_saved.things.push_back(RegisteredThing{});
  expect_round_trip(svc, svc_saved);
}

// Turns success and failure into one string, so a table row can expect either with the same
// comparison. It says nothing about the value that was read; what a row that reads turns into is
// checked in AbsentFieldsTakeTheirDefaults.
template <typename T>
std::string read_error(std::string_view json) {
  Result<T> r = rec::read_document<T>(json);
  return r.ok() ? "reads" : r.error();
}

// One row of the fault table. The record type is hidden behind a function pointer, which lets rows
// for different types stand in the same vector.
struct ReadCase {
  std::string what;
  // Set to an instance such as read_error<L3If>. The template argument picks the record the JSON
  // is read as, so it must agree with the type named in `what`, which is just a label.
  std::string (*read)(std::string_view);
  std::string json;
  std::string want;  // "reads", or the error text
};

// Saved forms of the parts of an interface, shared by l3if_object and l3if_array so that both
// describe the same interface. AbsentFieldsTakeTheirDefaults compares the two results and depends
// on this.
const std::string kIfName = R"({"kind":"GigabitEthernet","path":[0,1],"sub":null})";
const std::string kV6If = R"({"enabled":false,"addrs":[],"autoconfig":false})";
// cost and area are left out on purpose. The rows that expect an interface to read with this text
// also show that these two may be absent.
const std::string kOspfIf = R"({"priority":1,"hello":10,"dead":40})";
// Each key is present but null, and the result must equal a default EigrpIf. That differs from
// null in place of the whole eigrp record, which the table expects to be refused.
const std::string kEigrpIf = R"({"delay":null,"hello":null,"hold":null})";
const std::string kOspf6If = R"({"area":null,"cost":null,"priority":null})";

// Builds an interface object with the required keys and then appends `extra`, which must be empty
// or start with a comma. When `extra` repeats a key that is already there, the later one counts:
// the rows with `"mac":[0,0,0,0,1]` expect the fault of the five-element list, although a good mac
// stands before it.
std::string l3if_object(const std::string& extra, bool with_name = true, bool with_ospf = true) {
  std::string s = "{";
  // The name brings its comma behind it and ospf brings its comma in front, so leaving out either
  // or both still gives well-formed JSON. The row then meets a missing field rather than a syntax
  // error.
  if (with_name) s += R"("name":)" + kIfName + ",";
  s += R"("bind":{"Port":0},"mac":[0,0,0,0,0,1],"dhcp":false,"admin_up":true,"description":"","helpers":[],)";
  s += R"("nat":"None","v6":)" + kV6If;
  if (with_ospf) s += R"(,"ospf":)" + kOspfIf;
  return s + extra + "}";
}

// The first n elements of a complete L3If array form.
std::string l3if_array(std::size_t n) {
  // Twenty entries for a record of nineteen, the last being a surplus for the row that is one too
  // long; n must not exceed 20, since all[i] is not checked. A short array fails at its first
  // missing place without a default. With 13 entries, places 13 and 14 (eigrp, ospf6) take
  // defaults and place 15 (bandwidth_kbps) does not, so the error says 15. With 12, place 12
  // (ospf) is missing and the error says 12.
  const std::vector<std::string> all{kIfName,
                                     R"({"Port":0})",
                                     "[0,0,0,0,0,1]",
                                     "null",
                                     "false",
                                     "true",
                                     R"("")",
                                     "[]",
                                     "null",
                                     "null",
                                     R"("None")",
                                     kV6If,
                                     kOspfIf,
                                     kEigrpIf,
                                     kOspf6If,
                                     "null",
                                     "null",
                                     "0",
                                     R"({"version":1,"groups":[]})",
                                     "0"};
  std::string s = "[";
  // The comma goes before each element except the first, so n = 1 has none and n = 0 gives an
  // empty array.
  for (std::size_t i = 0; i < n; ++i) s += (i ? "," : "") + all[i];
  return s + "]";
}

// The closing bracket is left off so that rows can add to it. These are the first ten of twelve
// elements, and the eleventh and twelfth are hits and source: adding `]` reads, adding `,null]`
// puts null in hits, and adding `,0,null,1]` makes thirteen, one too many.
const std::string kAclEntry10 = R"([10,true,"Ip","Any","Any",{"Host":"10.0.0.1"},"Any",false,null,null)";

// The wanted texts fix which fault wins. In an object, the values present are read in sorted key
// order, and missing fields are looked for afterwards in declaration order: bad pools is reported
// before bad statics, and bad statics before missing pools. In an array, elements go by place, and
// the length in the error is the first place that has no default: `[[]]` for NatConfig says 2,
// because static_ports at place 1 may be absent and pools at place 2 may not.
std::vector<ReadCase> ip_cases() {
  return {
      // L3If
      {"L3If: only the required keys", read_error<L3If>, l3if_object(""), "reads"},
      {"L3If: no ospf", read_error<L3If>, l3if_object("", true, false), "missing field `ospf`"},
      {"L3If: no name, no ospf", read_error<L3If>, l3if_object("", false, false), "missing field `name`"},
      {"L3If: name in other case", read_error<L3If>, l3if_object(R"(,"Name":)" + kIfName, false),
       "missing field `name`"},
      {"L3If: null v4", read_error<L3If>, l3if_object(R"(,"v4":null)"), "reads"},
      {"L3If: null eigrp", read_error<L3If>, l3if_object(R"(,"eigrp":null)"),
       "invalid type: null, expected struct EigrpIf"},
      {"L3If: null hsrp", read_error<L3If>, l3if_object(R"(,"hsrp":null)"),
       "invalid type: null, expected struct HsrpIf"},
      {"L3If: security_level 256", read_error<L3If>, l3if_object(R"(,"security_level":256)"),
       "invalid value: integer `256`, expected u8"},
      {"L3If: bandwidth 2^32", read_error<L3If>, l3if_object(R"(,"bandwidth_kbps":4294967296)"),
       "invalid value: integer `4294967296`, expected u32"},
      {"L3If: bandwidth float", read_error<L3If>, l3if_object(R"(,"bandwidth_kbps":100.0)"),
       "invalid type: floating point `100.0`, expected u32"},
      {"L3If: mac of 5", read_error<L3If>, l3if_object(R"(,"mac":[0,0,0,0,1])"),
       "invalid length 5, expected an array of length 6"},
      {"L3If: mac of 7", read_error<L3If>, l3if_object(R"(,"mac":[0,0,0,0,0,0,1])"),
       "invalid length 7, expected fewer elements in array"},
      {"L3If: mac byte 256", read_error<L3If>, l3if_object(R"(,"mac":[0,0,0,0,0,256])"),
       "invalid value: integer `256`, expected u8"},
      {"L3If: bad helper", read_error<L3If>, l3if_object(R"(,"helpers":["10.0.0.1","10.0.0.300"])"),
       "invalid IPv4 address syntax"},
      {"L3If: null helpers", read_error<L3If>, l3if_object(R"(,"helpers":null)"),
       "invalid type: null, expected a sequence"},
      {"L3If: array of 16", read_error<L3If>, l3if_array(16), "reads"},
      {"L3If: array of 15", read_error<L3If>, l3if_array(15),
       "invalid length 15, expected struct L3If with 19 elements"},
      {"L3If: array of 13", read_error<L3If>, l3if_array(13),
       "invalid length 15, expected struct L3If with 19 elements"},
      {"L3If: array of 12", read_error<L3If>, l3if_array(12),
       "invalid length 12, expected struct L3If with 19 elements"},
      {"L3If: array of 20", read_error<L3If>, l3if_array(20),
       "invalid length 20, expected fewer elements in array"},
      {"L3If: not a record", read_error<L3If>, "5", "invalid type: integer `5`, expected struct L3If"},
      {"Bind: Sub without vlan", read_error<Bind>, R"({"Sub":{"port":1,"native":false}})", "reads"},
      {"Bind: Sub without native", read_error<Bind>, R"({"Sub":{"port":1,"vlan":5}})",
       "missing field `native`"},
      {"Bind: bare Port", read_error<Bind>, R"("Port")",
       "invalid type: unit variant, expected newtype variant"},

      // StaticRoute, Route, ArpEntry
      {"StaticRoute: three elements", read_error<StaticRoute>, R"([{"addr":"10.0.0.0","len":8},null,null])",
       "invalid length 3, expected struct StaticRoute with 4 elements"},
      {"StaticRoute: ad 256", read_error<StaticRoute>, R"({"net":["10.0.0.0",8],"ad":256})",
       "invalid value: integer `256`, expected u8"},
      {"Route: six elements", read_error<Route>, R"(["Static",["10.0.0.0",8],1,0,null,null])", "reads"},
      {"Route: five elements", read_error<Route>, R"(["Static",["10.0.0.0",8],1,0,null])",
       "invalid length 5, expected struct Route with 7 elements"},
      {"Route: null updated", read_error<Route>,
       R"({"source":"Static","net":["10.0.0.0",8],"ad":1,"metric":0,"updated":null})",
       "invalid type: null, expected u64"},
      {"Route: metric 2^32", read_error<Route>,
       R"({"source":"Static","net":["10.0.0.0",8],"ad":1,"metric":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {"Route: no metric", read_error<Route>, R"({"source":"Static","net":["10.0.0.0",8],"ad":1})",
       "missing field `metric`"},
      {"RouteSource: Ospf without external", read_error<RouteSource>, R"({"Ospf":{"inter_area":true}})",
       "missing field `external`"},
      {"RouteSource: bare Eigrp", read_error<RouteSource>, R"("Eigrp")",
       "invalid type: unit variant, expected struct variant"},
      {"RouteSource: lower case", read_error<RouteSource>, R"("ospf")",
       "unknown variant `ospf`, expected one of `Connected`, `Local`, `Static`, `Ospf`, `Rip`, `Eigrp`, "
       "`Gateway`"},
      {"ArpEntry: no is_static", read_error<ArpEntry>, R"({"mac":[0,0,0,0,0,1],"iface":0,"learned":0})",
       "missing field `is_static`"},
      {"ArpEntry: empty", read_error<ArpEntry>, "{}", "missing field `mac`"},
      {"ArpEntry: learned u64 max", read_error<ArpEntry>,
       R"({"mac":[0,0,0,0,0,1],"iface":0,"learned":18446744073709551615,"is_static":true})", "reads"},
      {"ArpEntry: learned float", read_error<ArpEntry>,
       R"({"mac":[0,0,0,0,0,1],"iface":0,"learned":1.5,"is_static":true})",
       "invalid type: floating point `1.5`, expected u64"},
      {"ArpEntry: five elements", read_error<ArpEntry>, R"([[0,0,0,0,0,1],0,0,false,1])",
       "invalid length 5, expected fewer elements in array"},
      {"Pending: null next hop", read_error<Pending>, R"({"iface":0,"next_hop":null,"pkt":null,"since":0})",
       "invalid type: null, expected IPv4 address"},
      {"Pending: null packet", read_error<Pending>,
       R"({"iface":0,"next_hop":"10.0.0.1","pkt":null,"since":0})",
       "invalid type: null, expected struct Ipv4Packet"},

      // Access lists
      {"AclEntry: ten elements", read_error<AclEntry>, kAclEntry10 + "]", "reads"},
      {"AclEntry: nine elements", read_error<AclEntry>,
       R"([10,true,"Ip","Any","Any","Any","Any",false,null])",
       "invalid length 9, expected struct AclEntry with 12 elements"},
      {"AclEntry: thirteen elements", read_error<AclEntry>, kAclEntry10 + R"(,0,null,1])",
       "invalid length 13, expected fewer elements in array"},
      {"AclEntry: null hits", read_error<AclEntry>, kAclEntry10 + R"(,null])",
       "invalid type: null, expected u64"},
      {"AclEntry: seq 2^32", read_error<AclEntry>,
       R"([4294967296,true,"Ip","Any","Any","Any","Any",false,null,null])",
       "invalid value: integer `4294967296`, expected u32"},
      {"AclEntry: short Wild", read_error<AclEntry>,
       R"([1,true,"Ip",{"Wild":["10.0.0.0"]},"Any","Any","Any",false,null,null])",
       "invalid length 1, expected tuple variant AddrMatch::Wild with 2 elements"},
      {"AclEntry: long Range", read_error<AclEntry>,
       R"([1,true,"Tcp","Any",{"Range":[1,2,3]},"Any","Any",false,null,null])",
       "invalid length 3, expected fewer elements in array"},
      {"AclEntry: empty object", read_error<AclEntry>, "{}", "missing field `seq`"},
      {"AclTable: acls as array", read_error<AclTable>, R"({"acls":[]})",
       "invalid type: sequence, expected a map"},
      {"AclTable: empty array form", read_error<AclTable>, "[]",
       "invalid length 0, expected struct AclTable with 1 element"},
      {"AclTable: array form of one map", read_error<AclTable>, "[{}]", "reads"},
      {"AclTable: array form of two maps", read_error<AclTable>, "[{},{}]",
       "invalid length 2, expected fewer elements in array"},
      {"AclTable: null list", read_error<AclTable>, R"({"acls":{"":null}})",
       "invalid type: null, expected struct Acl"},
      {"Acl: two elements", read_error<Acl>, "[true,false]",
       "invalid length 2, expected struct Acl with 3 elements"},

      // NAT
      {"NatConfig: no static_ports", read_error<NatConfig>, R"({"statics":[],"pools":[],"rules":[]})",
       "reads"},
      {"NatConfig: null static_ports", read_error<NatConfig>,
       R"({"statics":[],"static_ports":null,"pools":[],"rules":[]})",
       "invalid type: null, expected a sequence"},
      {"NatConfig: empty", read_error<NatConfig>, "{}", "missing field `statics`"},
      {"NatConfig: statics only", read_error<NatConfig>, R"({"statics":[]})", "missing field `pools`"},
      {"NatConfig: no rules", read_error<NatConfig>, R"({"statics":[],"pools":[]})", "missing field `rules`"},
      {"NatConfig: bad pools sorts first", read_error<NatConfig>,
       R"({"statics":[["10.0.0.1"]],"pools":null})", "invalid type: null, expected a sequence"},
      {"NatConfig: bad statics before missing pools", read_error<NatConfig>, R"({"statics":[["10.0.0.1"]]})",
       "invalid length 1, expected a tuple of size 2"},
      {"NatConfig: array of 0", read_error<NatConfig>, "[]",
       "invalid length 0, expected struct NatConfig with 4 elements"},
      {"NatConfig: array of 1", read_error<NatConfig>, "[[]]",
       "invalid length 2, expected struct NatConfig with 4 elements"},
      {"NatConfig: array of 3", read_error<NatConfig>, "[[],[],[]]",
       "invalid length 3, expected struct NatConfig with 4 elements"},
      {"NatConfig: array of 5", read_error<NatConfig>, "[[],[],[],[],[]]",
       "invalid length 5, expected fewer elements in array"},
      {"NatConfig: static of three", read_error<NatConfig>,
       R"({"statics":[["10.0.0.1","10.0.0.2","10.0.0.3"]],"pools":[],"rules":[]})",
       "invalid length 3, expected fewer elements in array"},
      {"NatConfig: static as map", read_error<NatConfig>, R"({"statics":[{}],"pools":[],"rules":[]})",
       "invalid type: map, expected a tuple of size 2"},
      {"StaticPort: port 0 and 65535", read_error<StaticPort>, R"(["None",["10.0.0.1",0],["1.1.1.1",65535]])",
       "reads"},
      {"StaticPort: port 65536", read_error<StaticPort>, R"(["Tcp",["10.0.0.1",65536],["1.1.1.1",1]])",
       "invalid value: integer `65536`, expected u16"},
      {"StaticPort: port as text", read_error<StaticPort>, R"(["Tcp",["10.0.0.1","80"],["1.1.1.1",1]])",
       "invalid type: string \"80\", expected u16"},
      {"NatRule: numeric acl", read_error<NatRule>, R"({"acl":1,"target":{"Pool":"P"},"overload":false})",
       "invalid type: integer `1`, expected a string"},
      {"NatRule: bare Pool", read_error<NatRule>, R"({"acl":"1","target":"Pool","overload":false})",
       "invalid type: unit variant, expected newtype variant"},
      {"NatRule: numeric pool name", read_error<NatRule>,
       R"({"acl":"1","target":{"Pool":5},"overload":false})", "invalid type: integer `5`, expected a string"},
      {"NatRule: unknown target", read_error<NatRule>, R"({"acl":"1","target":{"Ifc":5},"overload":false})",
       "unknown variant `Ifc`, expected `Pool` or `Interface`"},
      {"NatRule: numeric overload", read_error<NatRule>, R"({"acl":"1","target":{"Pool":"P"},"overload":1})",
       "invalid type: integer `1`, expected a boolean"},
      {"NatPool: mask as length", read_error<NatPool>, R"(["P","1.1.1.1","1.1.1.9",24])",
       "invalid type: integer `24`, expected IPv4 address"},

      // RIP and TCP
      {"Rip: no version", read_error<Rip>,
       R"({"networks":[],"passive":[],"passive_default":false,"auto_summary":true,"default_originate":false})",
       "reads"},
      {"Rip: version 256", read_error<Rip>,
       R"({"version":256,"networks":[],"passive":[],"passive_default":false,"auto_summary":true,"default_originate":false})",
       "invalid value: integer `256`, expected u8"},
      {"Rip: five elements", read_error<Rip>, "[null,[],[],false,true]",
       "invalid length 5, expected struct Rip with 6 elements"},
      {"Rip: bad network", read_error<Rip>, R"([null,["10.0.0.01"],[],false,true,false])",
       "invalid IPv4 address syntax"},
      {"TcpConn: seven elements", read_error<TcpConn>, R"(["10.0.0.1",1025,"10.0.0.2",80,"Established",1,2])",
       "reads"},
      {"TcpConn: six elements", read_error<TcpConn>, R"(["10.0.0.1",1025,"10.0.0.2",80,"Established",1])",
       "invalid length 6, expected struct TcpConn with 9 elements"},
      {"TcpConn: null ftp_logged_in", read_error<TcpConn>,
       R"(["10.0.0.1",1025,"10.0.0.2",80,"Established",1,2,null,null])",
       "invalid type: null, expected a boolean"},
      {"TcpConn: port 65536", read_error<TcpConn>, R"(["10.0.0.1",65536,"10.0.0.2",80,"Established",1,2])",
       "invalid value: integer `65536`, expected u16"},
      {"TcpConn: snd 2^32", read_error<TcpConn>, R"(["10.0.0.1",1,"10.0.0.2",80,"Established",4294967296,2])",
       "invalid value: integer `4294967296`, expected u32"},
      {"TcpConn: unknown state", read_error<TcpConn>, R"(["10.0.0.1",1,"10.0.0.2",80,"Listen",1,2])",
       "unknown variant `Listen`, expected one of `SynSent`, `SynReceived`, `Established`, `Closed`"},
      {"TcpConn: empty", read_error<TcpConn>, "{}", "missing field `local_ip`"},
      {"TcpTable: no next_port", read_error<TcpTable>, R"({"conns":[]})", "missing field `next_port`"},

      // Host firewall
      {"HostFirewall: two elements", read_error<HostFirewall>, "[true,[]]", "reads"},
      {"HostFirewall: one element", read_error<HostFirewall>, "[true]",
       "invalid length 1, expected struct HostFirewall with 4 elements"},
      {"HostFirewall: five elements", read_error<HostFirewall>, "[true,[],false,[],1]",
       "invalid length 5, expected fewer elements in array"},
      {"HostFirewall: null v6_on", read_error<HostFirewall>, R"({"on":true,"rules":[],"v6_on":null})",
       "invalid type: null, expected a boolean"},
      {"FwRule: port as number", read_error<FwRule>,
       R"({"action":"Allow","proto":"Tcp","remote":"0.0.0.0","wildcard":"255.255.255.255","remote_port":80})",
       "invalid type: integer `80`, expected struct PortRange"},
      {"FwRule: four elements", read_error<FwRule>, R"(["Deny","Ip","10.0.0.0","0.0.0.255"])",
       "invalid length 4, expected struct FwRule with 6 elements"},
      {"FwRule: leading zero", read_error<FwRule>, R"(["Deny","Ip","192.168.001.1","0.0.0.0",null,null])",
       "invalid IPv4 address syntax"},
      {"FwRule: lower-case action", read_error<FwRule>, R"(["allow","Ip","10.0.0.1","0.0.0.0",null,null])",
       "unknown variant `allow`, expected `Allow` or `Deny`"},
      {"Fw6Rule: prefix as one text", read_error<Fw6Rule>, R"(["Allow","Ip","2001:db8::/64",null,null])",
       "invalid type: string \"2001:db8::/64\", expected struct Ipv6Cidr"},
      {"PortRange: lo alone", read_error<PortRange>, R"({"lo":90})", "missing field `hi`"},
      {"PortRange: lo 65536", read_error<PortRange>, R"({"lo":65536,"hi":1})",
       "invalid value: integer `65536`, expected u16"},

      // Home router
      {"HomeSettings: empty", read_error<HomeSettings>, "{}", "missing field `wan`"},
      {"HomeSettings: no dhcp_max", read_error<HomeSettings>,
       R"({"wan":"Dhcp","lan":["192.168.0.1",24],"dhcp_on":true,"dhcp_start":"192.168.0.100"})",
       "missing field `dhcp_max`"},
      {"HomeSettings: Static as array", read_error<HomeSettings>,
       R"(["Static",["192.168.0.1",24],true,"192.168.0.100",50])",
       "invalid type: unit variant, expected struct variant"},
      {"HomeSettings: Static payload array", read_error<HomeSettings>,
       R"([{"Static":[["1.1.1.2",30],"1.1.1.1",null]},["192.168.0.1",24],true,"192.168.0.100",50])",
       "invalid type: sequence, expected struct variant"},
      {"HomeSettings: Static without gateway", read_error<HomeSettings>,
       R"([{"Static":{"ip":["1.1.1.2",30]}},["192.168.0.1",24],true,"192.168.0.100",50])",
       "missing field `gateway`"},
      {"HomeSettings: float dhcp_max", read_error<HomeSettings>,
       R"(["Dhcp",["192.168.0.1",24],true,"192.168.0.100",2.0])",
       "invalid type: floating point `2.0`, expected u32"},

      // Login security, AAA, NTP
      {"LoginSecurity: empty", read_error<LoginSecurity>, "{}", "missing field `on_failure_log`"},
      {"LoginSecurity: no on_success_log", read_error<LoginSecurity>, R"({"on_failure_log":true})",
       "missing field `on_success_log`"},
      {"LoginSecurity: block as number", read_error<LoginSecurity>,
       R"({"block":5,"on_failure_log":true,"on_success_log":true})",
       "invalid type: integer `5`, expected struct BlockFor"},
      {"LoginSecurity: empty block", read_error<LoginSecurity>, "[[],null,false,false]",
       "invalid length 0, expected struct BlockFor with 3 elements"},
      {"LoginSecurity: block without within", read_error<LoginSecurity>,
       R"([{"block":120,"attempts":3},null,false,false])", "missing field `within`"},
      {"LoginSecurity: three elements", read_error<LoginSecurity>, "[null,null,false]",
       "invalid length 3, expected struct LoginSecurity with 4 elements"},
      {"LoginSecurity: bad acl and bad flag", read_error<LoginSecurity>,
       R"({"quiet_acl":10,"on_failure_log":1,"on_success_log":true})",
       "invalid type: integer `1`, expected a boolean"},
      {"BlockFor: float", read_error<BlockFor>, "[120,3,60.0]",
       "invalid type: floating point `60.0`, expected u32"},
      {"AaaServer: null array of 3", read_error<AaaServer>, "[null,null,null]", "reads"},
      {"AaaServer: null array of 2", read_error<AaaServer>, "[null,null]",
       "invalid length 2, expected struct AaaServer with 3 elements"},
      {"AaaServer: empty ip", read_error<AaaServer>, R"({"ip":""})", "invalid IPv4 address syntax"},
      {"AaaServer: numeric ip", read_error<AaaServer>, R"({"ip":5})",
       "invalid type: integer `5`, expected IPv4 address"},
      {"AaaConfig: four elements", read_error<AaaConfig>, "[false,[],[],[]]",
       "invalid length 4, expected struct AaaConfig with 6 elements"},
      {"AaaConfig: empty", read_error<AaaConfig>, "{}", "missing field `new_model`"},
      {"AaaConfig: no login_lists", read_error<AaaConfig>, R"({"new_model":true,"radius":[],"tacacs":[]})",
       "missing field `login_lists`"},
      {"AaaConfig: list of one", read_error<AaaConfig>, R"([false,[["default"]],[],[],null,null])",
       "invalid length 1, expected a tuple of size 2"},
      {"AaaConfig: list of three", read_error<AaaConfig>, R"([false,[["default",[],1]],[],[],null,null])",
       "invalid length 3, expected fewer elements in array"},
      {"AaaConfig: list as map", read_error<AaaConfig>, R"([false,[{"default":[]}],[],[],null,null])",
       "invalid type: map, expected a tuple of size 2"},
      {"AaaConfig: lower-case method", read_error<AaaConfig>,
       R"([false,[["default",["local"]]],[],[],null,null])",
       "unknown variant `local`, expected one of `Local`, `None`, `GroupRadius`, `GroupTacacs`"},
      {"AaaConfig: null radius", read_error<AaaConfig>,
       R"({"new_model":true,"login_lists":[],"radius":null,"tacacs":[]})",
       "invalid type: null, expected a sequence"},
      {"AaaConfig: bad tacacs and bad radius_key", read_error<AaaConfig>,
       R"({"new_model":true,"login_lists":[],"radius":[],"tacacs":5,"radius_key":5})",
       "invalid type: integer `5`, expected a string"},
      {"NtpConfig: no servers", read_error<NtpConfig>, R"({"update_calendar":true})",
       "missing field `servers`"},
      {"NtpConfig: no update_calendar", read_error<NtpConfig>, R"({"servers":[]})",
       "missing field `update_calendar`"},
      {"NtpConfig: master 256", read_error<NtpConfig>, "[[],256,false]",
       "invalid value: integer `256`, expected u8"},
      {"NtpConfig: master -1", read_error<NtpConfig>, "[[],-1,false]",
       "invalid value: integer `-1`, expected u8"},
      {"NtpConfig: master float", read_error<NtpConfig>, "[[],8.0,false]",
       "invalid type: floating point `8.0`, expected u8"},
      {"NtpConfig: two elements", read_error<NtpConfig>, "[[],null]",
       "invalid length 2, expected struct NtpConfig with 3 elements"},
      {"NtpConfig: one bad server", read_error<NtpConfig>, R"([["10.0.0.1","10.0.0.256"],null,false])",
       "invalid IPv4 address syntax"},

      // IoT
      {"IotThing: no server", read_error<IotThing>, R"({"thing":"Lamp","state":[0]})", "reads"},
      {"IotThing: null server", read_error<IotThing>, R"({"thing":"Lamp","state":[0],"server":null})",
       "invalid type: null, expected struct IotServerSetting"},
      {"IotThing: one element", read_error<IotThing>, R"(["Lamp"])",
       "invalid length 1, expected struct IotThing with 3 elements"},
      {"IotThing: four elements", read_error<IotThing>, R"(["Lamp",[],[false,null,"",""],1])",
       "invalid length 4, expected fewer elements in array"},
      {"IotThing: state above i32", read_error<IotThing>, R"(["Fan",[-5,2147483648]])",
       "invalid value: integer `2147483648`, expected i32"},
      {"IotThing: float state", read_error<IotThing>, R"(["Fan",[1.0]])",
       "invalid type: floating point `1.0`, expected i32"},
      {"IotThing: null state", read_error<IotThing>, R"(["Fan",null])",
       "invalid type: null, expected a sequence"},
      {"IotServerSetting: no user", read_error<IotServerSetting>, R"({"on":true,"password":""})",
       "missing field `user`"},
      {"IotServerSetting: three elements", read_error<IotServerSetting>, R"([true,null,""])",
       "invalid length 3, expected struct IotServerSetting with 4 elements"},
      {"IotServerSetting: address 256", read_error<IotServerSetting>, R"([true,"10.0.0.256","",""])",
       "invalid IPv4 address syntax"},
      {"IotService: no rules", read_error<IotService>, R"({"on":false,"accounts":[],"things":[]})",
       "missing field `rules`"},
      {"IotService: no on, no accounts", read_error<IotService>, R"({"things":[],"rules":[]})",
       "missing field `on`"},
      {"IotService: null accounts", read_error<IotService>,
       R"({"on":false,"accounts":null,"things":[],"rules":[]})", "invalid type: null, expected a sequence"},
      {"IotAccount: three elements", read_error<IotAccount>, R"(["a","b","c"])",
       "invalid length 3, expected fewer elements in array"},
      {"RegisteredThing: serial -1", read_error<RegisteredThing>, R"([-1,"n","Door","o",[]])",
       "invalid value: integer `-1`, expected u32"},
      {"IotRule: lower-case op", read_error<IotRule>, R"(["o","n",1,"p","is","1",2,"q","0"])",
       "unknown variant `is`, expected one of `Is`, `IsNot`, `Below`, `Above`"},
      {"IotRule: numeric value", read_error<IotRule>, R"(["o","n",1,"p","Is",5,2,"q","0"])",
       "invalid type: integer `5`, expected a string"},
      {"IotRule: eight elements", read_error<IotRule>, R"(["o","n",1,"p","Is","1",2,"q"])",
       "invalid length 8, expected struct IotRule with 9 elements"},
  };
}

// The rows are independent, and EXPECT lets the run go on after a mismatch, so one change in the
// reader shows its effect on the whole table at once.
TEST(IpRecordForms, ReadingFaults) {
  // The row's label and its JSON are printed on a mismatch. They are needed to find the row, since
  // each one fails at this same line.
  for (const ReadCase& c : ip_cases()) EXPECT_EQ(c.read(c.json), c.want) << c.what << "\n" << c.json;
}

// What absent keys and short arrays become.
TEST(IpRecordForms, AbsentFieldsTakeTheirDefaults) {
  // The object holds just the required keys, so the checks that follow are about members it never
  // mentions. The row table proves that such a document reads; this proves what it reads as.
  const L3If i = read_ok<L3If>(l3if_object(""));
  EXPECT_EQ(i.v4, std::nullopt);
  EXPECT_EQ(i.eigrp, EigrpIf{});
  EXPECT_EQ(i.ospf6, Ospf6If{});
  // The default version is 1, not zero, so an absent hsrp has to come from the record's own
  // initial value and not from cleared memory.
  EXPECT_EQ(i.hsrp.version, 1);
  EXPECT_TRUE(i.hsrp.groups.empty());
  EXPECT_EQ(i.security_level, 0);
  // Both documents describe one interface. The array stops after bandwidth_kbps, so nameif,
  // security_level and hsrp take defaults, and its null entries must equal the keys the object
  // leaves out. The null for v4 is spelt out in the object and changes nothing.
  EXPECT_EQ(read_ok<L3If>(l3if_array(16)), read_ok<L3If>(l3if_object(R"(,"v4":null)")));

  // An absent vlan becomes an empty optional rather than 0, which would be a different value. The
  // native flag is not optional; a row in ip_cases expects its absence to be an error.
  EXPECT_EQ(read_ok<Bind>(R"({"Sub":{"port":1,"native":true}})"), Bind(bind::Sub{1, std::nullopt, true}));
  // inter_area may be missing and is then false, while external is required. The second
  // initialiser of Ospf is inter_area.
  EXPECT_EQ(read_ok<RouteSource>(R"({"Ospf":{"external":true}})"),
            RouteSource(route_source::Ospf{true, false}));
  // Six of the seven elements are given, ending with null for next_hop and iface. The seventh,
  // updated, becomes 0; writing null in its place is refused by a row in ip_cases.
  EXPECT_EQ(read_ok<Route>(R"(["Static",["10.0.0.0",8],1,0,null,null])").updated, 0u);

  // Elements eleven and twelve are missing, so hits is 0 and source is empty.
  const AclEntry e = read_ok<AclEntry>(kAclEntry10 + "]");
  EXPECT_EQ(e.hits, 0u);
  EXPECT_EQ(e.source, std::nullopt);
  // The Host stands at the sixth place of the array. Finding it in dst confirms the order src,
  // src_port, dst, dst_port; with the two middle members swapped it would land elsewhere.
  EXPECT_EQ(e.dst, AddrMatch(addr_match::Host{Ipv4Addr::from_octets(10, 0, 0, 1)}));

  // The lists are deliberately out of order in the document, and some are numbered while one is
  // named, so that the order of the map can be told from the order of reading.
  const AclTable t = read_ok<AclTable>(R"({"acls":{"BLOCK":[false,false,[]],"2":[false,true,[]],
                                                    "101":[true,true,[]],"10":[false,true,[]]}})");
  std::vector<std::string> keys;
  for (const auto& [k, acl] : t.acls) keys.push_back(k);
  // Names are ordered as text, not as numbers: "101" comes before "2" because '1' is less than
  // '2', and "BLOCK" is last because digits sort before letters. Code that walks the lists gets
  // them in this order.
  EXPECT_EQ(keys, (std::vector<std::string>{"10", "101", "2", "BLOCK"}));

  // Eight of nine elements: ftp_user is present and ftp_logged_in is not. The user name alone must
  // not count as a login, so the flag has to be false.
  const TcpConn c = read_ok<TcpConn>(R"(["10.0.0.1",1025,"10.0.0.2",21,"Established",1,2,"anna"])");
  EXPECT_EQ(c.ftp_user, "anna");
  EXPECT_FALSE(c.ftp_logged_in);

  // sent_traffic belongs to the run-time state, so its content is not looked at: the number in the
  // list is no traffic record, yet the document reads. The absent IPv6 part comes back switched
  // off and without rules.
  const HostFirewall fw = read_ok<HostFirewall>(R"({"on":true,"rules":[],"sent_traffic":[1]})");
  EXPECT_FALSE(fw.v6_on);
  EXPECT_TRUE(fw.v6_rules.empty());

  EXPECT_EQ(read_ok<LoginSecurity>(R"({"on_failure_log":false,"on_success_log":false})"), LoginSecurity{});
  // An array and an object of the same three numbers must give equal records, which fixes the
  // element order as block, attempts, within.
  EXPECT_EQ(read_ok<LoginSecurity>(R"([[120,3,60],"",false,false])").block,
            read_ok<BlockFor>(R"({"block":120,"attempts":3,"within":60})"));
  // Null in the places of the two keys means no key, the same as in a new record. The empty lists
  // have to be written out, because those fields are required.
  EXPECT_EQ(read_ok<AaaConfig>(R"([false,[],[],[],null,null])"), AaaConfig{});
  EXPECT_EQ(read_ok<NtpConfig>(R"([[],null,false])"), NtpConfig{});
  // A third element is missing, so server takes its default. Null in that place would not do the
  // same: the table expects `"server":null` to be refused.
  EXPECT_EQ(read_ok<IotThing>(R"(["Lamp",[]])").server, IotServerSetting{});
}

// The IP stack's own rows start from the saved form of an empty stack and
// change one thing.
struct StackCase {
  // Printed when the row fails, together with the edited document.
  std::string what;
  // Changes the saved form in place. Lambdas without captures and plain functions such as
  // drop_optional_keys both convert to this pointer, so a row's edit cannot carry state of its
  // own.
  void (*edit)(nlohmann::json&);
  std::string want;  // "reads", or the error text
};

// The saved keys in declaration order: the array form's elements.
const std::vector<std::string> kStackKeys{"ifaces",        "ospf_dotted_areas",
                                          "host",          "ip_routing",
                                          "static_routes", "default_gateway",
                                          "dns_server",    "arp",
                                          "pending",       "arp_outstanding",
                                          "next_id",       "dynamic_routes",
                                          "rip",           "eigrp",
                                          "ospf6",         "acls",
                                          "nat",           "v6",
                                          "ospf",          "tcp",
                                          "dhcp_client"};

// Starts from the writer's own output, so the rows need no hand-written stack. As the function
// returns a value it uses EXPECT, and after a failed write it hands back a null document.
nlohmann::json empty_stack() {
  Result<nlohmann::json> tree = rec::write_value(IpStack{});
  EXPECT_TRUE(tree.ok());
  return tree.ok() ? tree.value() : nlohmann::json{};
}

// Turns the object into the positional form by taking the values in the order of kStackKeys. That
// list must match the declaration order, or values land in the wrong members.
void to_array(nlohmann::json& j) {
  nlohmann::json a = nlohmann::json::array();
  // On a non-const object, operator[] adds a null for a key that is not there. An optional member
  // that was not written therefore still fills its place, and the array has 21 elements in either
  // case.
  for (const std::string& k : kStackKeys) a.push_back(j[k]);
  j = a;
}

// Cuts the array form down to its first n places; n may be 0, which leaves an empty array, and
// must not be above 21.
void keep_first(nlohmann::json& j, std::size_t n) {
  to_array(j);
  // The reported length is the first place without a default, as for the interface array. Keeping
  // 1 gives 2, since ospf_dotted_areas at place 1 may be absent but host at 2 may not. Keeping 12
  // or 14 gives 15, since rip, eigrp and ospf6 at 12 to 14 may be absent and acls at 15 may not.
  j.erase(j.begin() + static_cast<std::ptrdiff_t>(n), j.end());
}

// Removes the seven keys a saved stack may lack. Erasing a key that is not there does nothing, so
// this works whether or not the writer put out the empty ones. A new required member must not be
// added here, or the rows that expect a read would fail.
void drop_optional_keys(nlohmann::json& j) {
  for (const char* k :
       {"ospf_dotted_areas", "default_gateway", "dns_server", "rip", "eigrp", "ospf6", "ospf"})
    j.erase(k);
}

// Each row starts from a document that reads, so the edit is the only source of the fault. Where
// two faults are made at once, the row is there to fix which of them is reported.
std::vector<StackCase> stack_cases() {
  return {
      {"only the other required keys",
       [](nlohmann::json& j) {
         // With the optional keys gone as well, the error must still name a required field. They
         // are skipped in silence, and ifaces is the first missing one in declaration order.
         drop_optional_keys(j);
         for (const char* k : {"ifaces", "arp", "pending", "arp_outstanding"}) j.erase(k);
       },
       "missing field `ifaces`"},
      {"no arp, pending, arp_outstanding",
       [](nlohmann::json& j) {
         // Three required fields are missing and the first declared is named. The next two rows
         // give back one key at a time, so the error moves on to pending and then to
         // arp_outstanding.
         for (const char* k : {"arp", "pending", "arp_outstanding"}) j.erase(k);
       },
       "missing field `arp`"},
      {"no pending, arp_outstanding",
       [](nlohmann::json& j) {
         for (const char* k : {"pending", "arp_outstanding"}) j.erase(k);
       },
       "missing field `pending`"},
      {"no arp_outstanding", [](nlohmann::json& j) { j.erase("arp_outstanding"); },
       "missing field `arp_outstanding`"},
      {"required keys only", drop_optional_keys, "reads"},
      {"dotted area -1", [](nlohmann::json& j) { j["ospf_dotted_areas"] = {-1}; },
       "invalid value: integer `-1`, expected u32"},
      {"dotted area 2^32", [](nlohmann::json& j) { j["ospf_dotted_areas"] = {4294967296u}; },
       "invalid value: integer `4294967296`, expected u32"},
      {"ARP key with a leading zero",
       [](nlohmann::json& j) {
         // The entry itself is complete, so the key is the only fault. Map keys go through the
         // same address syntax as address values, where a part with a leading zero is refused.
         j["arp"] = nlohmann::json::parse(
             R"({"10.0.0.01":{"mac":[0,0,0,0,0,1],"iface":0,"learned":0,"is_static":false}})");
       },
       "invalid IPv4 address syntax"},
      {"ARP as array", [](nlohmann::json& j) { j["arp"] = nlohmann::json::array(); },
       "invalid type: sequence, expected a map"},
      {"outstanding -1",
       [](nlohmann::json& j) {
         // A braced list of pairs that start with text becomes a JSON object, here with one key.
         // The single braces in the dotted area rows make an array instead.
         j["arp_outstanding"] = {{"10.0.0.1", -1}};
       },
       "invalid value: integer `-1`, expected u64"},
      {"next_id 65535", [](nlohmann::json& j) { j["next_id"] = 65535; }, "reads"},
      {"next_id 65536", [](nlohmann::json& j) { j["next_id"] = 65536; },
       "invalid value: integer `65536`, expected u16"},
      {"null next_id", [](nlohmann::json& j) { j["next_id"] = nullptr; }, "invalid type: null, expected u16"},
      {"null host", [](nlohmann::json& j) { j["host"] = nullptr; }, "invalid type: null, expected a boolean"},
      {"null acls", [](nlohmann::json& j) { j["acls"] = nullptr; },
       "invalid type: null, expected struct AclTable"},
      {"null dhcp_client", [](nlohmann::json& j) { j["dhcp_client"] = nullptr; },
       "invalid type: null, expected struct DhcpClient"},
      {"gateway with a length", [](nlohmann::json& j) { j["default_gateway"] = "192.168.1.1/24"; },
       "invalid IPv4 address syntax"},
      {"bad acls sorts before bad ifaces",
       [](nlohmann::json& j) {
         // Both values have the wrong type. ifaces is declared first, but acls sorts first as a
         // key, and the wanted text names AclTable, which shows that the document's sorted order
         // decides.
         j["acls"] = 1;
         j["ifaces"] = 1;
       },
       "invalid type: integer `1`, expected struct AclTable"},
      {"bad v6 before missing ifaces",
       [](nlohmann::json& j) {
         // Values that are present are read before missing fields are looked for, so the wrong v6
         // is reported although ifaces, the first declared field, is absent.
         j["v6"] = 1;
         j.erase("ifaces");
       },
       "invalid type: integer `1`, expected struct V6Stack"},
      {"array of 21 with the optional places null",
       [](nlohmann::json& j) {
         // The conversion has to come first: the numeric places used below exist in the array form
         // only.
         to_array(j);
         // The places are those of default_gateway, dns_server, rip, eigrp, ospf6 and ospf in
         // kStackKeys, counted from 0. They have to be renumbered if a member is inserted before
         // them.
         for (int i : {5, 6, 12, 13, 14, 18}) j[i] = nullptr;
       },
       "reads"},
      {"array with null dotted areas",
       [](nlohmann::json& j) {
         to_array(j);
         // Place 1 is ospf_dotted_areas. It may be left out of an object, but it is a list and not
         // an optional value, so null is no substitute for absence.
         j[1] = nullptr;
       },
       "invalid type: null, expected a sequence"},
      {"empty array", [](nlohmann::json& j) { keep_first(j, 0); },
       "invalid length 0, expected struct IpStack with 21 elements"},
      {"array of 1", [](nlohmann::json& j) { keep_first(j, 1); },
       "invalid length 2, expected struct IpStack with 21 elements"},
      {"array of 12", [](nlohmann::json& j) { keep_first(j, 12); },
       "invalid length 15, expected struct IpStack with 21 elements"},
      {"array of 14", [](nlohmann::json& j) { keep_first(j, 14); },
       "invalid length 15, expected struct IpStack with 21 elements"},
      {"array of 20", [](nlohmann::json& j) { keep_first(j, 20); },
       "invalid length 20, expected struct IpStack with 21 elements"},
      {"array of 22",
       [](nlohmann::json& j) {
         to_array(j);
         // A twenty-second element makes the array too long. What it holds plays no part, because
         // the error is about the count.
         j.push_back(0);
       },
       "invalid length 22, expected fewer elements in array"},
      {"null stack", [](nlohmann::json& j) { j = nullptr; }, "invalid type: null, expected struct IpStack"},
  };
}

TEST(IpRecordForms, StackReadingFaults) {
  for (const StackCase& c : stack_cases()) {
    // The edit works in place, so each row needs its own fresh copy; with a shared one, faults
    // from earlier rows would pile up.
    nlohmann::json j = empty_stack();
    c.edit(j);
    // The edited tree is turned back into text so that it takes the same path as a document from a
    // file, and the rows can use read_error like the other table.
    EXPECT_EQ(read_error<IpStack>(j.dump()), c.want) << c.what << "\n" << j.dump();
  }
}

TEST(IpRecordForms, StackContents) {
  nlohmann::json j = empty_stack();
  drop_optional_keys(j);
  // Without its seven optional keys the stack must equal a new one. This is more than the matching
  // row in stack_cases, which checks just that it reads.
  EXPECT_EQ(read_ok<IpStack>(j.dump()), IpStack{});

  // The duplicate 5 is accepted and falls away, as the areas are kept in a set: 5, 1, 5 becomes 1,
  // 5.
  j["ospf_dotted_areas"] = {5, 1, 5};
  j["arp"] = nlohmann::json::parse(R"({"10.0.0.10":[[0,0,0,0,0,2],0,5,false],
                                        "10.0.0.2":{"mac":[0,0,0,0,0,1],"iface":1,"learned":7,"is_static":true}})");
  j["arp_outstanding"] = {{"10.0.0.3", 1000000}};
  j["default_gateway"] = "192.168.1.1";
  const IpStack s = read_ok<IpStack>(j.dump());
  EXPECT_EQ(s.ospf_dotted_areas, (std::set<uint32_t>{1, 5}));
  ASSERT_EQ(s.arp.size(), 2u);
  EXPECT_EQ(s.arp.begin()->first, Ipv4Addr::from_octets(10, 0, 0, 2));
  EXPECT_TRUE(s.arp.begin()->second.is_static);
  EXPECT_EQ(s.arp_outstanding.at(Ipv4Addr::from_octets(10, 0, 0, 3)), 1000000u);
  EXPECT_EQ(s.default_gateway, Ipv4Addr::from_octets(192, 168, 1, 1));

  // Builds on the stack just read, so its areas, ARP entries, outstanding request and gateway take
  // part in the round trip along with what is added below.
  IpStack filled = s;
  filled.ifaces.push_back(read_ok<L3If>(l3if_object("")));
  filled.static_routes.push_back(
      read_ok<StaticRoute>(R"([["0.0.0.0",0],"10.0.0.1",["Serial",[0,0],null],1])"));
  // Seven elements, with null for next_hop, 0 for iface and 5 for updated. An interface position
  // of 0 must stay distinct from none at all.
  filled.dynamic_routes.push_back(read_ok<Route>(R"(["Connected",["10.0.0.0",24],0,0,null,0,5])"));
  // A queued packet is part of the saved stack, unlike the run-time state tested earlier. The
  // non-default next hop and ttl give the comparison something to find if the nested packet were
  // lost.
  Pending p;
  p.next_hop = Ipv4Addr::from_octets(10, 0, 0, 9);
  p.pkt.ttl = 64;
  filled.pending.push_back(p);
  // The four protocols are switched on with default contents. They must come back as present,
  // which is not the same as the absent ones in the empty stack.
  filled.rip = Rip{};
  filled.eigrp = Eigrp{};
  filled.ospf6 = Ospf6{};
  filled.ospf = Ospf{};
  // The one-argument form fits, because none of the members filled above is run-time state and the
  // whole stack has to return unchanged.
  expect_round_trip(filled);
}

}  // namespace
}  // namespace qmx
