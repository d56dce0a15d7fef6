// Saved forms of the switching, line, DHCPv6 and AAA service records.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "record/record.h"
#include "sim/services/login/aaa_service.h"
#include "sim/l2/channel_group.h"
#include "sim/ipv6/dhcp6_records.h"
#include "sim/l2/etherchannel_records.h"
#include "sim/devices/ios_config.h"
#include "sim/l2/l2_port.h"
#include "sim/l2/lldp_records.h"
#include "sim/l2/port_security.h"
#include "sim/l2/stp_records.h"
#include "sim/l2/switch_fabric.h"
#include "sim/l2/vtp_records.h"

namespace qmx {
namespace {

// Takes one value through both saved forms and expects an equal value back. The ASSERT lines leave
// this helper and not the calling test, so after one record fails the caller still goes on to its
// next record. T needs operator==, and a failed comparison prints the saved text, which shows
// which member changed.
template <typename T>
void expect_round_trip(const T& v) {
  Result<std::string> text = rec::write_file(v);
  ASSERT_TRUE(text.ok()) << text.error();
  Result<T> back = rec::read_document<T>(text.value());
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text.value();
  EXPECT_TRUE(back.value() == v) << text.value();
  // Two values can compare equal and still be written differently, so the value read back is
  // written again and the two texts must match byte for byte. This holds the writer to one fixed
  // form for a value, such as the order of map entries.
  Result<std::string> again = rec::write_file(back.value());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), text.value());
  // The same value also goes through a JSON tree, so write_value and read_tree are held to the
  // same rule as the text pair. The tree is dumped as the failure message.
  Result<nlohmann::json> tree = rec::write_value(v);
  ASSERT_TRUE(tree.ok()) << tree.error();
  Result<T> from_tree = rec::read_tree<T>(tree.value());
  ASSERT_TRUE(from_tree.ok()) << from_tree.error();
  EXPECT_TRUE(from_tree.value() == v) << tree.value().dump();
}

// Gives addresses that differ in the last byte alone. The first byte 2 marks a locally
// administered unicast address. In JSON mac(1) is [2,0,0,0,0,1], the literal spelled out in the
// tests below, so changing the bytes here means changing those literals too.
MacAddr mac(uint8_t last) { return MacAddr{{2, 0, 0, 0, 0, last}}; }
// Takes the parsed value without looking at ok(), so it is meant for literals that are valid IPv6
// text.
Ipv6Addr v6(const char* text) { return Ipv6Addr::parse(text).value(); }

// Builds a fabric with values in nearly all of its parts. A member that the writer or reader
// dropped would come back at its default, and the comparison can notice that just where the value
// set here is not the default. A new member of SwitchFabric therefore needs a non-default value
// here to be covered.
SwitchFabric busy_switch() {
  SwitchFabric f;
  // The key is the VLAN and the address, the value is port, last-seen time and kind. VLAN 10 is
  // put in before VLAN 1 on purpose of the key order: the map holds VLAN 1 first whatever the
  // order of insertion.
  f.mac_table[{10, mac(1)}] = MacEntry{3, 1'000'000, MacKind::Dynamic};
  f.mac_table[{1, mac(9)}] = MacEntry{0, 0, MacKind::Secure};
  // This constant is saved as 18446744073709551615, the largest unsigned 64-bit value. It fits
  // neither a signed 64-bit integer nor a double exactly, so it also checks that the number keeps
  // its full width on the way out and back.
  f.aging = kMacAgingNever;
  f.vlans[10] = Vlan{"staff"};
  f.stp.priority = {{1, 24576}, {10, 4096}};
  f.stp.rapid = true;
  PortChannel pc;
  pc.description = "uplink";
  pc.rep = 2;
  // The list is out of order and names 5 twice. It has to come back as 5, 2, 5, so neither side
  // may sort it or remove duplicates.
  pc.bundled = {5, 2, 5};
  pc.l2.mode = SwitchportMode::Trunk;
  // Puts a ChannelGroup inside the L2Port of a PortChannel, which itself sits in a numbered map of
  // the fabric, so records nested several levels deep are written and read in one go.
  pc.l2.channel = ChannelGroup{1, ChannelMode::Active};
  f.channels[1] = pc;
  // An untouched channel beside the filled one: its rep is empty and is saved as null, while
  // channel 1 saves the number 2.
  f.channels[12] = PortChannel{};
  f.load_balance = LoadBalance::SrcDstIp;
  f.vtp = VtpState{VtpMode::Client, "lab", "pw", 2, 7, Ipv4Addr::from_octets(10, 0, 0, 1), 5};
  f.snooping.enabled = true;
  f.snooping.vlans = {{10, 20}};
  f.dai.validate_ip = true;
  return f;
}

// Types with an optional or defaulted member are worth testing both ways, since the default value
// takes the null and empty paths and a filled one takes the others. MacEntry, Vlan, ChannelGroup,
// PortChannel, StpState and VtpState appear alone just as defaults, because busy_switch already
// carries filled ones.
TEST(SwitchingSavedForms, DefaultAndFilledRecordsRoundTrip) {
  expect_round_trip(SwitchFabric{});
  expect_round_trip(busy_switch());
  L2Port port;
  port.stp_cost = 19;
  port.err_cause = ErrCause::DhcpRateLimit;
  port.voice_vlan = 100;
  // The largest unsigned 32-bit value. A signed or narrower type anywhere between writing and
  // reading would change it or refuse it.
  port.dai_rate = 4294967295u;
  // The values stand in member order, the same order as the array form: enabled, maximum,
  // violation, sticky, static addresses, sticky addresses, violation count, last source. The last
  // source pairs an address with a VLAN, and uint16_t{10} keeps the pair from being deduced with
  // an int.
  port.security = PortSecurity{
      true, 3, Violation::Restrict, true, {mac(1)}, {mac(2), mac(3)}, 4, std::pair{mac(4), uint16_t{10}}};
  expect_round_trip(L2Port{});
  expect_round_trip(port);
  expect_round_trip(PortSecurity{});
  expect_round_trip(MacEntry{});
  expect_round_trip(Vlan{});
  expect_round_trip(ChannelGroup{});
  expect_round_trip(PortChannel{});
  expect_round_trip(StpState{});
  expect_round_trip(VtpState{});
  expect_round_trip(LldpGlobal{});
  // The order is run, timer, holdtime, reinit. 65535 and 255 are the top of the 16-bit timer and
  // the 8-bit reinit. The holdtime of 0 must come back as 0 and not as 120, the value that an
  // absent holdtime takes.
  expect_round_trip(LldpGlobal{true, 65535, 0, 255});
  expect_round_trip(LldpPort{});
  expect_round_trip(LineConfig{});
  // All nine members are set, in the order of the array form, so the optional ones at the end are
  // saved as values here and not as null.
  expect_round_trip(LineConfig{
      "lab42", LoginMode::Local, {"ssh", "telnet"}, std::pair{10u, 0u}, true, "10", 15, 256, "VTY"});
  expect_round_trip(User{});
  expect_round_trip(User{"admin", 15, "$1$x", true});
  expect_round_trip(Dhcp6Pool{});
  expect_round_trip(Dhcp6Pool{"P", Ipv6Cidr{v6("2001:db8::"), 64}, {v6("2001:db8::53")}, "lab.test"});
  // A default binding still holds a client address, two IPv6 addresses and an interface name. The
  // writer must put even these unset values in a form that the reader accepts.
  expect_round_trip(Dhcp6Binding{});
  expect_round_trip(Dhcp6Binding{mac(7), v6("fe80::1"), v6("2001:db8::9"), "P",
                                 IfName{IfKind::GigabitEthernet, {0, 0}, std::nullopt}});
  expect_round_trip(AaaService{});
  expect_round_trip(
      AaaService{true,
                 {AaaClient{"R1", Ipv4Addr::from_octets(10, 0, 0, 1), "k", AaaProtocol::Tacacs}},
                 {AaaUser{"bob", "pw"}}});
}

// Four members of the fabric are given and five are left out: channels, load balancing, VTP,
// snooping and DAI. The stp object is partial too, and its missing rapid and portfast_default
// become false. The result has to equal a newly built SwitchFabric with two members changed.
TEST(SwitchingSavedForms, SwitchFabricAbsentMembersTakeANewSwitchsValues) {
  Result<SwitchFabric> f = rec::read_document<SwitchFabric>(
      R"({"mac_table":[],"aging":18446744073709551615,"vlans":{"10":{"name":"ten"}},
          "stp":{"enabled":true,"priority":{}}})");
  ASSERT_TRUE(f.ok()) << f.error();
  SwitchFabric want;
  want.aging = kMacAgingNever;
  // The map is assigned as a whole, as the vlans member in the JSON replaces the map as a whole.
  // Adding key 10 by index would instead keep whatever VLANs a new fabric starts with.
  want.vlans = {{10, Vlan{"ten"}}};
  EXPECT_TRUE(f.value() == want);
  // Comparing with want cannot show what the defaults are, since want gets them from the same
  // type. Two snooping members are therefore named: both are true on a new switch, so filling
  // absent members with false would be noticed.
  EXPECT_EQ(f->vtp, VtpState{});
  EXPECT_TRUE(f->snooping.option82);
  EXPECT_TRUE(f->snooping.verify_mac);

  // The array form may stop after `stp`, but not before it.
  EXPECT_TRUE(rec::read_document<SwitchFabric>(R"([[],300000000,{},[true,{}]])").ok());
  // Three elements end just before stp. The message gives the full count of 9 and not the 4 that
  // would have been enough.
  EXPECT_EQ(rec::read_document<SwitchFabric>(R"([[],300000000,{}])").error(),
            "invalid length 3, expected struct SwitchFabric with 9 elements");

  // Checks how empty containers look in the file: the MAC table is a list, because its keys are
  // pairs and cannot be JSON object keys, while the numbered channels are an object. The searched
  // texts include the space after the colon and the comma, so they depend on the file's layout and
  // on these members not coming last.
  Result<std::string> empty = rec::write_file(want);
  ASSERT_TRUE(empty.ok());
  EXPECT_NE(empty->find("\"mac_table\": [],"), std::string::npos) << empty.value();
  EXPECT_NE(empty->find("\"channels\": {},"), std::string::npos) << empty.value();
  EXPECT_NE(empty->find("\"aging\": 18446744073709551615,"), std::string::npos) << empty.value();
}

// The table comes back in key order, the later of two pairs with one key winning,
// and numbered maps are written in numeric order.
TEST(SwitchingSavedForms, MacTableAndNumberedMapsAreKeptInKeyOrder) {
  // VLAN 10 with address 1 is listed twice, first with port 1 and then with port 3. One kind is
  // written as the object {"Static":null}, which the reader takes as the plain name Static.
  Result<SwitchFabric> f = rec::read_document<SwitchFabric>(R"({
      "mac_table":[[[10,[2,0,0,0,0,1]],{"port":1,"last_seen":5,"kind":"Dynamic"}],
                   [[2,[2,0,0,0,0,9]],{"port":2,"last_seen":6,"kind":{"Static":null}}],
                   [[10,[2,0,0,0,0,1]],{"port":3,"last_seen":7,"kind":"Secure"}]],
      "aging":300000000,"vlans":{"10":{"name":"a"},"2":{"name":"b"}},
      "stp":{"enabled":true,"priority":{"10":4096,"2":8192}}})");
  ASSERT_TRUE(f.ok()) << f.error();
  ASSERT_EQ(f->mac_table.size(), 2u);
  // The VLAN is compared before the address: VLAN 2 comes first although its address ends in 9 and
  // the one in VLAN 10 ends in 1. Of the two entries for VLAN 10, port 3 with last_seen 7 is the
  // one kept, so the table has two entries and not three.
  EXPECT_EQ(f->mac_table.begin()->first, (MacTableKey{2, mac(9)}));
  EXPECT_EQ(f->mac_table.begin()->second.kind, MacKind::Static);
  EXPECT_EQ(f->mac_table.at({10, mac(1)}), (MacEntry{3, 7, MacKind::Secure}));

  // In the tree, object members come out sorted by name, so kind stands before last_seen and port
  // whatever the member order of MacEntry. The table itself is an array and keeps the order of the
  // map. The kind read from an object is written back as a plain string.
  Result<nlohmann::json> tree = rec::write_value(*f);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(tree.value()["mac_table"].dump(),
            R"([[[2,[2,0,0,0,0,9]],{"kind":"Static","last_seen":6,"port":2}],)"
            R"([[10,[2,0,0,0,0,1]],{"kind":"Secure","last_seen":7,"port":3}]])");
  Result<std::string> text = rec::write_file(*f);
  ASSERT_TRUE(text.ok());
  // Sorted as text, "10" would come before "2", so this is checked in the file text and not in the
  // tree, whose keys are sorted as strings. The pattern with a brace finds the VLAN entries, whose
  // values are objects, and the one with a number finds the STP priorities.
  EXPECT_LT(text->find("\"2\": {"), text->find("\"10\": {")) << text.value();
  EXPECT_LT(text->find("\"2\": 8192"), text->find("\"10\": 4096")) << text.value();
}

// Reads `json` as a T and shows the outcome: the value re-written as a compact
// value tree (keys sorted), or the reading error.
template <typename T>
std::string outcome(const std::string& json) {
  Result<T> r = rec::read_document<T>(json);
  if (!r.ok()) return r.error();
  Result<nlohmann::json> tree = rec::write_value(r.value());
  // The prefix keeps a failure to write apart from a reading error, so a row that expects a
  // reading error cannot match it by accident.
  if (!tree.ok()) return "write failed: " + tree.error();
  return tree.value().dump();
}

// Builds an expected value that differs from the default in what the given function sets, such as
// a VtpState with just its domain changed. T appears in no parameter, so callers have to name it,
// while F is deduced from the lambda.
template <typename T, typename F>
T with(F set) {
  T v;
  set(v);
  return v;
}

// Gives the expected side of a row in the same form as outcome. Rows that use it check the
// reading, because both sides pass through the same writer; the rows with literal JSON are the
// ones that pin the written form. The value is taken without checking for an error, so it suits
// values that can be written.
template <typename T>
std::string dumped(const T& v) {
  return rec::write_value(v).value().dump();
}

// One line of a reading table. A plain function pointer hides the record type, so outcome<L2Port>
// and outcome<Vlan> can stand in the same array; outcome must keep this exact signature for that.
// The name is printed when the row fails.
struct ReadRow {
  const char* what;
  std::string (*read)(const std::string&);
  std::string json;
  std::string expected;
};

TEST(SwitchingSavedForms, ReadingRules) {
  // A default PortSecurity as an array of its eight members. It is embedded in the port texts
  // below, so a change to the defaults of that type has to be repeated here.
  const std::string sec = R"([false,1,"Shutdown",false,[],[],0,null])";
  // The first twelve members of a default port, ending with the stp_priority of 128. That is the
  // shortest array a port can be read from: eleven elements are refused. The outer brackets are
  // left out so that rows can add more elements or wrap the text in another record.
  const std::string l2_12 =
      R"("DynamicAuto",1,1,[[1,4094]],false,false,false,false,)" + sec + ",false,null,128";
  // Adds the nine later members at their defaults, which makes the full 21. One more element is
  // refused as too many.
  const std::string l2_21 = l2_12 + ",null,null,false,null,false,null,false,null,false";
  const std::string default_l2 = dumped(L2Port{});
  PortSecurity seen;
  seen.last_source = std::pair{mac(1), uint16_t{10}};
  // Matches the six-element line array in the table, where password and login are the two values
  // that differ from a new LineConfig. The three members after the sixth are left to their
  // defaults.
  LineConfig six;
  six.password = "pw";
  six.login = LoginMode::Line;
  LineConfig exec;
  exec.exec_timeout = std::pair{10u, 0u};
  exec.transport_input = {"ssh", "telnet"};
  // Expected for keys such as "ten", "10a", " 10", "1 " and "+1". A key of digits, with or without
  // a minus sign, does count as a number and then fails on its range instead: "70000" and "-1"
  // give the u16 message. The column in that message counts within the key, 5 for "70000" and 2
  // for "-1".
  const std::string key_msg = "invalid value: expected key to be a number in quotes";
  // A channel as an object with l2 as its one member, so description, rep and bundled must all
  // come from the defaults.
  const std::string l2_obj = "{\"l2\":[" + l2_12 + "]}";

  // Too short an array is reported with the full member count, too long a one with "expected fewer
  // elements". When two members are wrong, the one whose name sorts first is reported, wherever it
  // stands in the text: bundled before description, enabled before rapid. A null is accepted where
  // the member is optional, such as rep, and refused where it merely has a default, such as rapid.
  // Unknown members are ignored, and enum names must match in case.
  const ReadRow rows[] = {
      // L2Port
      {"l2 array of 12", outcome<L2Port>, "[" + l2_12 + "]", default_l2},
      {"l2 array of 21", outcome<L2Port>, "[" + l2_21 + "]", default_l2},
      {"l2 array of 11", outcome<L2Port>,
       R"(["DynamicAuto",1,1,[[1,4094]],false,false,false,false,)" + sec + ",false,null]",
       "invalid length 11, expected struct L2Port with 21 elements"},
      {"l2 array of 22", outcome<L2Port>, "[" + l2_21 + ",false]",
       "invalid length 22, expected fewer elements in array"},
      {"l2 object without the later members", outcome<L2Port>,
       R"({"mode":"DynamicAuto","access_vlan":1,"native_vlan":1,"allowed":[[1,4094]],"routed":false,
           "nonegotiate":false,"portfast":false,"bpduguard":false,"security":)" +
           sec + R"(,"err_disabled":false,"stp_priority":128,"voice_vlan":null,"unknown":{"x":[1]}})",
       default_l2},
      {"l2 without stp_priority", outcome<L2Port>,
       R"({"mode":"Access","access_vlan":1,"native_vlan":1,"allowed":[],"routed":false,"nonegotiate":false,
           "portfast":false,"bpduguard":false,"security":)" +
           sec + R"(,"err_disabled":false})",
       "missing field `stp_priority`"},
      {"l2 mode as text of another case", outcome<L2Port>, "[\"trunk\"]",
       "unknown variant `trunk`, expected one of `DynamicAuto`, `DynamicDesirable`, `Access`, `Trunk`"},
      // PortSecurity
      {"security without last_source", outcome<PortSecurity>,
       R"({"enabled":false,"maximum":1,"violation":"Shutdown","sticky":false,"static_macs":[],"sticky_macs":[],
           "violations":0})",
       dumped(PortSecurity{})},
      {"security last_source", outcome<PortSecurity>,
       R"([false,1,"Shutdown",false,[],[],0,[[2,0,0,0,0,1],10]])", dumped(seen)},
      {"security array of 7", outcome<PortSecurity>, R"([false,1,"Shutdown",false,[],[],0])",
       "invalid length 7, expected struct PortSecurity with 8 elements"},
      {"security mac of five", outcome<PortSecurity>, R"([false,1,"Shutdown",false,[[1,2,3,4,5]],[],0,null])",
       "invalid length 5, expected an array of length 6"},
      // MacEntry and Vlan
      {"mac entry negative port", outcome<MacEntry>, R"({"port":-1,"last_seen":0,"kind":"Dynamic"})",
       "invalid value: integer `-1`, expected u64"},
      {"mac entry kind in lower case", outcome<MacEntry>, R"([0,0,"static"])",
       "unknown variant `static`, expected one of `Dynamic`, `Static`, `Secure`"},
      {"mac entry array of 2", outcome<MacEntry>, "[0,0]",
       "invalid length 2, expected struct MacEntry with 3 elements"},
      {"vlan array", outcome<Vlan>, R"(["x"])", R"({"name":"x"})"},
      {"vlan empty array", outcome<Vlan>, "[]", "invalid length 0, expected struct Vlan with 1 element"},
      // SwitchFabric vlans keys
      {"vlan key ten", outcome<SwitchFabric>, R"({"vlans":{"ten":{"name":"x"}}})", key_msg},
      {"vlan key 10a", outcome<SwitchFabric>, R"({"vlans":{"10a":{"name":"x"}}})", key_msg},
      {"vlan key with a space", outcome<SwitchFabric>, R"({"vlans":{" 10":{"name":"x"}}})", key_msg},
      {"vlan key 70000", outcome<SwitchFabric>, R"({"vlans":{"70000":{"name":"x"}}})",
       "invalid value: integer `70000`, expected u16 at line 1 column 5"},
      {"vlan key -1", outcome<SwitchFabric>, R"({"vlans":{"-1":{"name":"x"}}})",
       "invalid value: integer `-1`, expected u16 at line 1 column 2"},
      {"vlans as a list", outcome<SwitchFabric>, R"({"vlans":[]})", "invalid type: sequence, expected a map"},
      {"mac table pair of one", outcome<SwitchFabric>, R"({"mac_table":[[[1,[2,0,0,0,0,1]]]]})",
       "invalid length 1, expected a tuple of size 2"},
      // ChannelGroup
      {"group object", outcome<ChannelGroup>, R"({"id":1,"mode":"Active"})", R"({"id":1,"mode":"Active"})"},
      {"group array", outcome<ChannelGroup>, R"([1,"Active"])", R"({"id":1,"mode":"Active"})"},
      {"group extra key", outcome<ChannelGroup>, R"({"mode":"On","id":64,"extra":null})",
       R"({"id":64,"mode":"On"})"},
      {"group empty", outcome<ChannelGroup>, "{}", "missing field `id`"},
      {"group without id", outcome<ChannelGroup>, R"({"mode":"On"})", "missing field `id`"},
      {"group without mode", outcome<ChannelGroup>, R"({"id":3})", "missing field `mode`"},
      {"group id 65536", outcome<ChannelGroup>, R"({"id":65536,"mode":"On"})",
       "invalid value: integer `65536`, expected u16"},
      {"group id 0", outcome<ChannelGroup>, R"({"id":0,"mode":"On"})", R"({"id":0,"mode":"On"})"},
      {"group mode null", outcome<ChannelGroup>, R"({"id":1,"mode":null})",
       "invalid type: null, expected string or map"},
      {"group mode lower case", outcome<ChannelGroup>, R"({"id":1,"mode":"active"})",
       "unknown variant `active`, expected one of `On`, `Active`, `Passive`, `Desirable`, `Auto`"},
      {"group array of 1", outcome<ChannelGroup>, "[1]",
       "invalid length 1, expected struct ChannelGroup with 2 elements"},
      {"group array of 3", outcome<ChannelGroup>, R"([1,"On",2])",
       "invalid length 3, expected fewer elements in array"},
      // PortChannel
      {"channel only l2", outcome<PortChannel>, l2_obj, dumped(PortChannel{})},
      {"channel array of l2", outcome<PortChannel>, "[[" + l2_12 + "]]", dumped(PortChannel{})},
      {"channel description null", outcome<PortChannel>, "[[" + l2_12 + "],null]",
       "invalid type: null, expected a string"},
      {"channel rep null", outcome<PortChannel>, "[[" + l2_12 + "],\"\",null]", dumped(PortChannel{})},
      {"channel bundled null", outcome<PortChannel>, "[[" + l2_12 + "],\"\",null,null]",
       "invalid type: null, expected a sequence"},
      {"channel l2 null", outcome<PortChannel>, R"({"l2":null})",
       "invalid type: null, expected struct L2Port"},
      {"channel rep -1", outcome<PortChannel>, "[[" + l2_12 + "],\"\",-1]",
       "invalid value: integer `-1`, expected usize"},
      {"channel rep 2.0", outcome<PortChannel>, "[[" + l2_12 + "],\"\",2.0]",
       "invalid type: floating point `2.0`, expected usize"},
      {"channel bundled kept as written", outcome<PortChannel>, "[[" + l2_12 + "],\"\",null,[5,2,5]]",
       R"({"bundled":[5,2,5],"description":"","l2":)" + default_l2 + R"(,"rep":null})"},
      {"channel bad bundled before bad description", outcome<PortChannel>,
       "{\"description\":1,\"bundled\":{},\"l2\":[" + l2_12 + "]}", "invalid type: map, expected a sequence"},
      {"channel empty array", outcome<PortChannel>, "[]",
       "invalid length 0, expected struct PortChannel with 4 elements"},
      {"channel array of 5", outcome<PortChannel>, "[[" + l2_12 + "],\"\",null,[],1]",
       "invalid length 5, expected fewer elements in array"},
      // StpState
      {"stp minimal", outcome<StpState>, R"({"enabled":true,"priority":{}})",
       R"({"enabled":true,"portfast_default":false,"priority":{},"rapid":false})"},
      {"stp without enabled", outcome<StpState>, R"({"priority":{}})", "missing field `enabled`"},
      {"stp without priority", outcome<StpState>, R"({"enabled":false})", "missing field `priority`"},
      {"stp two priorities", outcome<StpState>, R"([true,{"20":61440,"1":4096}])",
       R"({"enabled":true,"portfast_default":false,"priority":{"1":4096,"20":61440},"rapid":false})"},
      {"stp key x", outcome<StpState>, R"([true,{"x":1}])", key_msg},
      {"stp key trailing space", outcome<StpState>, R"([true,{"1 ":1}])", key_msg},
      {"stp key plus", outcome<StpState>, R"([true,{"+1":1}])", key_msg},
      {"stp key 70000", outcome<StpState>, R"([true,{"70000":1}])",
       "invalid value: integer `70000`, expected u16 at line 1 column 5"},
      {"stp value 70000", outcome<StpState>, R"([true,{"1":70000}])",
       "invalid value: integer `70000`, expected u16"},
      {"stp priority null", outcome<StpState>, R"([true,null])", "invalid type: null, expected a map"},
      {"stp priority list", outcome<StpState>, R"([true,[]])", "invalid type: sequence, expected a map"},
      {"stp rapid null", outcome<StpState>, R"([true,{},null])", "invalid type: null, expected a boolean"},
      {"stp array of 1", outcome<StpState>, "[true]",
       "invalid length 1, expected struct StpState with 4 elements"},
      {"stp array of 5", outcome<StpState>, "[true,{},false,false,1]",
       "invalid length 5, expected fewer elements in array"},
      {"stp bad enabled before bad rapid", outcome<StpState>, R"({"rapid":1,"enabled":1,"priority":{}})",
       "invalid type: integer `1`, expected a boolean"},
      // VtpState
      {"vtp empty object", outcome<VtpState>, "{}", dumped(VtpState{})},
      {"vtp empty array", outcome<VtpState>, "[]", dumped(VtpState{})},
      {"vtp domain only", outcome<VtpState>, R"({"domain":"lab"})",
       dumped(with<VtpState>([](auto& v) { v.domain = "lab"; }))},
      {"vtp mode only", outcome<VtpState>, R"(["Client"])",
       dumped(with<VtpState>([](auto& v) { v.mode = VtpMode::Client; }))},
      {"vtp array of 8", outcome<VtpState>, R"(["Client","","",1,0,"0.0.0.0",null,1])",
       "invalid length 8, expected fewer elements in array"},
      {"vtp mode null", outcome<VtpState>, R"({"mode":null})", "invalid type: null, expected string or map"},
      {"vtp mode lower case", outcome<VtpState>, R"({"mode":"server"})",
       "unknown variant `server`, expected one of `Server`, `Client`, `Transparent`"},
      {"vtp domain null", outcome<VtpState>, R"({"domain":null})", "invalid type: null, expected a string"},
      {"vtp modified at 0", outcome<VtpState>, R"({"modified_at":0})",
       dumped(with<VtpState>([](auto& v) { v.modified_at = 0; }))},
      {"vtp version 256", outcome<VtpState>, R"({"version":256})",
       "invalid value: integer `256`, expected u8"},
      {"vtp version 0", outcome<VtpState>, R"({"version":0})",
       dumped(with<VtpState>([](auto& v) { v.version = 0; }))},
      {"vtp revision beyond u32", outcome<VtpState>, R"({"revision":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {"vtp updater", outcome<VtpState>, R"({"updater":"10.0.0.1"})",
       dumped(with<VtpState>([](auto& v) { v.updater = Ipv4Addr::from_octets(10, 0, 0, 1); }))},
      {"vtp updater 256", outcome<VtpState>, R"({"updater":"10.0.0.256"})", "invalid IPv4 address syntax"},
      {"vtp updater null", outcome<VtpState>, R"({"updater":null})",
       "invalid type: null, expected IPv4 address"},
      // LLDP
      {"lldp global empty object", outcome<LldpGlobal>, "{}",
       R"({"holdtime":120,"reinit":2,"run":false,"timer":30})"},
      {"lldp global empty array", outcome<LldpGlobal>, "[]",
       R"({"holdtime":120,"reinit":2,"run":false,"timer":30})"},
      {"lldp global run only", outcome<LldpGlobal>, "[true]",
       R"({"holdtime":120,"reinit":2,"run":true,"timer":30})"},
      {"lldp global full", outcome<LldpGlobal>, "[true,60,180,3]",
       R"({"holdtime":180,"reinit":3,"run":true,"timer":60})"},
      {"lldp global array of 5", outcome<LldpGlobal>, "[true,60,180,3,0]",
       "invalid length 5, expected fewer elements in array"},
      {"lldp global widths", outcome<LldpGlobal>, R"({"timer":65535,"reinit":255})",
       R"({"holdtime":120,"reinit":255,"run":false,"timer":65535})"},
      {"lldp timer 65536", outcome<LldpGlobal>, R"({"timer":65536})",
       "invalid value: integer `65536`, expected u16"},
      {"lldp reinit 256", outcome<LldpGlobal>, R"({"reinit":256})",
       "invalid value: integer `256`, expected u8"},
      {"lldp holdtime -1", outcome<LldpGlobal>, R"({"holdtime":-1})",
       "invalid value: integer `-1`, expected u16"},
      {"lldp timer null", outcome<LldpGlobal>, R"({"timer":null})", "invalid type: null, expected u16"},
      {"lldp run null", outcome<LldpGlobal>, "[null]", "invalid type: null, expected a boolean"},
      {"lldp run 1", outcome<LldpGlobal>, R"({"run":1})", "invalid type: integer `1`, expected a boolean"},
      {"lldp unknown key", outcome<LldpGlobal>, R"({"run":true,"interval":5})",
       R"({"holdtime":120,"reinit":2,"run":true,"timer":30})"},
      {"lldp as a number", outcome<LldpGlobal>, "5", "invalid type: integer `5`, expected struct LldpGlobal"},
      {"lldp port empty", outcome<LldpPort>, "{}", R"({"receive":true,"transmit":true})"},
      {"lldp port transmit off", outcome<LldpPort>, "[false]", R"({"receive":true,"transmit":false})"},
      {"lldp port array of 3", outcome<LldpPort>, "[true,true,true]",
       "invalid length 3, expected fewer elements in array"},
      // LineConfig and User
      {"line login Line", outcome<LineConfig>,
       R"({"login":"Line","transport_input":[],"logging_synchronous":false})",
       dumped(with<LineConfig>([](auto& v) { v.login = LoginMode::Line; }))},
      {"line login one-key object", outcome<LineConfig>,
       R"({"login":{"Local":null},"transport_input":[],"logging_synchronous":false})",
       dumped(with<LineConfig>([](auto& v) { v.login = LoginMode::Local; }))},
      {"line login lower case", outcome<LineConfig>, R"({"login":"local"})",
       "unknown variant `local`, expected one of `None`, `Line`, `Local`"},
      {"line exec timeout and transports", outcome<LineConfig>,
       R"({"login":"None","transport_input":["ssh","telnet"],"exec_timeout":[10,0],"logging_synchronous":false})",
       dumped(exec)},
      {"line exec timeout of one", outcome<LineConfig>, R"({"exec_timeout":[10]})",
       "invalid length 1, expected a tuple of size 2"},
      {"line exec timeout of three", outcome<LineConfig>, R"({"exec_timeout":[10,0,0]})",
       "invalid length 3, expected fewer elements in array"},
      {"line transport null", outcome<LineConfig>, R"({"login":"None","transport_input":null})",
       "invalid type: null, expected a sequence"},
      {"line without logging_synchronous", outcome<LineConfig>, R"({"login":"None","transport_input":[]})",
       "missing field `logging_synchronous`"},
      {"line array of 6", outcome<LineConfig>, R"(["pw","Line",[],null,false,null])", dumped(six)},
      {"line array of 5", outcome<LineConfig>, R"(["pw","Line",[],null,false])",
       "invalid length 5, expected struct LineConfig with 9 elements"},
      {"line array of 10", outcome<LineConfig>, R"([null,"None",[],null,false,null,null,null,null,1])",
       "invalid length 10, expected fewer elements in array"},
      {"user privilege 300", outcome<User>,
       R"({"name":"a","privilege":300,"password":"p","is_secret":false})",
       "invalid value: integer `300`, expected u8"},
      {"user privilege 200", outcome<User>, R"(["a",200,"p",false])",
       R"({"is_secret":false,"name":"a","password":"p","privilege":200})"},
      {"user array of 3", outcome<User>, R"(["a",200,"p"])",
       "invalid length 3, expected struct User with 4 elements"},
      {"user as a string", outcome<User>, R"("a")", "invalid type: string \"a\", expected struct User"},
      // DHCPv6
      {"pool without prefix and domain", outcome<Dhcp6Pool>, R"({"name":"P","dns":[]})",
       R"({"dns":[],"domain":null,"name":"P","prefix":null})"},
      {"pool without dns", outcome<Dhcp6Pool>, R"({"name":"P"})", "missing field `dns`"},
      {"pool array of 3", outcome<Dhcp6Pool>, R"(["P",null,[]])",
       "invalid length 3, expected struct Dhcp6Pool with 4 elements"},
      {"binding client of five", outcome<Dhcp6Binding>, R"({"client":[1,2,3,4,5]})",
       "invalid length 5, expected an array of length 6"},
      {"binding array of 4", outcome<Dhcp6Binding>, R"([[1,2,3,4,5,6],"fe80::1","2001:db8::1","P"])",
       "invalid length 4, expected struct Dhcp6Binding with 5 elements"},
      // AAA
      {"client without kind", outcome<AaaClient>, R"({"name":"R1","ip":"10.0.0.1","secret":"k"})",
       R"({"ip":"10.0.0.1","kind":"Radius","name":"R1","secret":"k"})"},
      {"client array of 3", outcome<AaaClient>, R"(["R1","10.0.0.1","k"])",
       R"({"ip":"10.0.0.1","kind":"Radius","name":"R1","secret":"k"})"},
      {"client tacacs", outcome<AaaClient>, R"(["R1","10.0.0.1","k","Tacacs"])",
       R"({"ip":"10.0.0.1","kind":"Tacacs","name":"R1","secret":"k"})"},
      {"client display text", outcome<AaaClient>, R"(["R1","10.0.0.1","k","TACACS+"])",
       "unknown variant `TACACS+`, expected `Radius` or `Tacacs`"},
      {"client leading zero", outcome<AaaClient>, R"(["R1","010.0.0.1","k"])", "invalid IPv4 address syntax"},
      {"client array of 2", outcome<AaaClient>, R"(["R1","10.0.0.1"])",
       "invalid length 2, expected struct AaaClient with 4 elements"},
      {"service without users", outcome<AaaService>, R"({"on":true,"clients":[],"x":[1]})",
       "missing field `users`"},
      {"service array of 2", outcome<AaaService>, "[true,[]]",
       "invalid length 2, expected struct AaaService with 3 elements"},
      {"user array of 1", outcome<AaaUser>, R"(["bob"])",
       "invalid length 1, expected struct AaaUser with 2 elements"},
  };
  // EXPECT lets the remaining rows run after a mismatch, so one run shows all rows that changed.
  for (const ReadRow& row : rows) EXPECT_EQ(row.read(row.json), row.expected) << row.what;
}

// The configuration's reading rules: which members may be absent, which may
// be left off the end of the array, and that a present null is no absence.
TEST(SwitchingSavedForms, IosConfigReadingRules) {
  IosConfig full;
  full.hostname = "R1";
  full.enable_secret = "$1$abc";
  full.banner_motd = "Keep out";
  full.console.password = "con";
  full.vty.login = LoginMode::Local;
  full.vty_count = 16;
  full.users = {User{"admin", 15, "pw", false}};
  full.ssh_timeout = 60;
  // Holds a line break, which JSON does not allow raw inside a string, so the text must be escaped
  // when written and restored when read.
  full.startup_config = "hostname R1\nend";
  full.lldp.run = true;
  full.no_service_dhcp = true;
  expect_round_trip(IosConfig{});
  expect_round_trip(full);

  // The shortest line object used here: three members, with password, exec_timeout and the rest
  // left to the defaults of LineConfig.
  const std::string line = R"({"login":"None","transport_input":[],"logging_synchronous":false})";
  // The eight members that a configuration object gives in these tests, without the outer braces,
  // so that a row can append one more member and see its effect alone.
  const std::string required = R"("hostname":"R","service_password_encryption":false,"console":)" + line +
                               R"(,"vty":)" + line +
                               R"(,"vty_count":5,"users":[],"domain_lookup":false,"cdp_run":false)";
  IosConfig want;
  want.hostname = "R";
  want.vty_count = 5;
  Result<IosConfig> only_required = rec::read_document<IosConfig>("{" + required + "}");
  ASSERT_TRUE(only_required.ok()) << only_required.error();
  EXPECT_TRUE(only_required.value() == want);
  // The numbers are spelled out because want would follow a change of the defaults unnoticed: not
  // running, timer 30, holdtime 120, reinit 2.
  EXPECT_EQ(only_required->lldp, (LldpGlobal{false, 30, 120, 2}));
  // ssh_timeout is optional, so null means the same as leaving it out. The rows for aux, lldp and
  // no_service_dhcp show the other case: these may be left out too, but a null there is a type
  // error.
  Result<IosConfig> null_timeout = rec::read_document<IosConfig>("{" + required + R"(,"ssh_timeout":null})");
  ASSERT_TRUE(null_timeout.ok()) << null_timeout.error();
  EXPECT_TRUE(null_timeout.value() == want);

  // The first 19 of the 25 members as JSON texts, in the order of the array form. The entries must
  // stay in that order, since the row results below depend on the position of each one.
  std::vector<std::string> elems = {R"("R")", "null", "null", "false", "null",  line,   line,
                                    line,     "5",    "[]",   "null",  "false", "null", "null",
                                    "null",   "null", "null", "null",  "false"};
  // Joins the first n texts into an array, so array_of(2) gives ["R",null]. n may be at most 19,
  // the size of elems, as the index is not checked.
  auto array_of = [&](std::size_t n) {
    std::string out = "[";
    for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + elems[i];
    return out + "]";
  };
  // In the array rows the reported length is the position, counted from 0, of the first missing
  // element that has no default to fall back on. With 6 elements, position 6 is filled in and 7 is
  // reported; with 14 or 15, positions up to 15 are filled in and 16 is reported; with 18 it is 18
  // itself. An array of 19 is enough, and the last six members take their defaults.
  const ReadRow rows[] = {
      {"array of 19", outcome<IosConfig>, array_of(19), dumped(want)},
      {"array of 6", outcome<IosConfig>, array_of(6),
       "invalid length 7, expected struct IosConfig with 25 elements"},
      {"array of 14", outcome<IosConfig>, array_of(14),
       "invalid length 16, expected struct IosConfig with 25 elements"},
      {"array of 15", outcome<IosConfig>, array_of(15),
       "invalid length 16, expected struct IosConfig with 25 elements"},
      {"array of 18", outcome<IosConfig>, array_of(18),
       "invalid length 18, expected struct IosConfig with 25 elements"},
      {"aux null", outcome<IosConfig>, "{" + required + R"(,"aux":null})",
       "invalid type: null, expected struct LineConfig"},
      {"lldp null", outcome<IosConfig>, "{" + required + R"(,"lldp":null})",
       "invalid type: null, expected struct LldpGlobal"},
      {"lldp a number", outcome<IosConfig>, "{" + required + R"(,"lldp":5})",
       "invalid type: integer `5`, expected struct LldpGlobal"},
      {"no_service_dhcp null", outcome<IosConfig>, "{" + required + R"(,"no_service_dhcp":null})",
       "invalid type: null, expected a boolean"},
      {"without cdp_run and hostname", outcome<IosConfig>,
       R"({"service_password_encryption":false,"console":)" + line + R"(,"vty":)" + line +
           R"(,"vty_count":5,"users":[],"domain_lookup":false})",
       "missing field `hostname`"},
      {"aux and hostname both wrong", outcome<IosConfig>, R"({"hostname":1,"aux":1})",
       "invalid type: integer `1`, expected struct LineConfig"},
      {"unknown members skipped", outcome<IosConfig>, "{" + required + R"(,"zz":{"a":[null]},"Hostname":1})",
       dumped(want)},
  };
  // Two rows show that wrong and missing members are ordered differently. With aux and hostname
  // both wrong, aux is reported, as the name that sorts first; with cdp_run and hostname both
  // missing, hostname is reported, although cdp_run sorts before it.
  for (const ReadRow& row : rows) EXPECT_EQ(row.read(row.json), row.expected) << row.what;
}

}  // namespace
}  // namespace qmx
