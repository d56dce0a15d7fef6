// The saved forms of the services, DHCP, DNS, logging, firewall, snooping,
// wireless, mail and cloud records, through the real reading and writing path.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "record/record.h"
#include "sim/devices/cloud_records.h"
#include "sim/services/dhcp/dhcp_records.h"
#include "sim/services/dns/dns_records.h"
#include "sim/firewall/firewall_records.h"
#include "sim/services/logging_records.h"
#include "sim/services/applications/mail_records.h"
#include "sim/services/services_records.h"
#include "sim/l2/snooping_records.h"
#include "sim/wireless/wireless_records.h"

namespace qmx {
namespace {

// Dereferences the parse result unchecked, so pass only well-formed literals; malformed addresses
// belong in the JSON texts of the fault tables.
Ipv4Addr ip(std::string_view text) { return *Ipv4Addr::parse(text); }

// Sets the one saved field of a Lap. The others keep their fresh values, which is what a record
// read back from a file has, so equality holds after a round trip.
Lap lap_to(std::string_view controller) {
  Lap lap;
  lap.controller = ip(controller);
  return lap;
}

// Writes v in both forms, reads each back, and writes the file form again:
// a saved record must come back equal and save to the same bytes.
template <typename T>
void expect_round_trip(const T& v) {
  Result<std::string> text = rec::write_file(v);
  // An ASSERT here leaves this helper but not the test that called it, so later round trips in the
  // same test still run. It also needs the helper to return void.
  ASSERT_TRUE(text.ok()) << text.error();
  Result<T> back = rec::read_document<T>(text.value());
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text.value();
  // This comparison sees no more than the type's own == does. The second writing below backs it
  // up: a saved field that came back changed would alter the bytes even if == passed over it.
  EXPECT_EQ(back.value(), v) << text.value();
  Result<std::string> again = rec::write_file(back.value());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), text.value());

  // The tree form has its own pair of functions, so it is checked by itself and not inferred from
  // the text form. Reading here starts from JSON values already in memory.
  Result<nlohmann::json> tree = rec::write_value(v);
  ASSERT_TRUE(tree.ok()) << tree.error();
  Result<T> from_tree = rec::read_tree<T>(tree.value());
  ASSERT_TRUE(from_tree.ok()) << from_tree.error();
  EXPECT_EQ(from_tree.value(), v);
}

// "ok" when the text reads as a T, else the reading message.
template <typename T>
std::string outcome(std::string_view json) {
  // The error is returned as it stands, so a table row pins its exact wording. A record that reads
  // successfully is discarded, which means an "ok" row says nothing about the values it holds.
  Result<T> r = rec::read_document<T>(json);
  return r.ok() ? "ok" : r.error();
}

// The function pointer refers to one instance of outcome, which lets a single table mix record
// types: outcome<DhcpPool> and outcome<Lease> have the same signature.
struct Row {
  std::string json;
  std::string (*read)(std::string_view);
  const char* want;
};

void run_rows(const std::vector<Row>& rows) {
  // EXPECT rather than ASSERT lets the rest of the table run after a mismatch, and the printed
  // JSON identifies the row.
  for (const Row& row : rows) EXPECT_EQ(row.read(row.json), row.want) << row.json;
}

// Fills all eleven fields with distinct values, so that swapped or dropped fields show up. The
// array text in AbsentKeysAndShortArraysReadTheirDefaults repeats these values by hand; change
// both together.
DhcpPool full_pool() {
  DhcpPool p;
  p.name = "LAN";
  p.network = Ipv4Cidr{ip("192.168.1.0"), 24};
  p.default_router = ip("192.168.1.1");
  p.dns = ip("192.168.1.2");
  p.domain = "example.net";
  p.start = ip("192.168.1.100");
  p.max_users = 50;
  p.wlc = ip("10.0.0.5");
  p.more_routers = {ip("192.168.1.3")};
  p.more_dns = {ip("8.8.8.8"), ip("9.9.9.9")};
  // Days, hours and minutes, in that order.
  p.lease = PoolLeaseTime{1, 2, 3};
  return p;
}

TEST(ServicesRecordSchema, RecordsRoundTrip) {
  expect_round_trip(DhcpPool{});
  expect_round_trip(full_pool());
  // A lease is either a time or infinite, and it may also be unset. The fresh pool, the full pool
  // and this one cover the three states.
  DhcpPool infinite = full_pool();
  infinite.lease = PoolLeaseInfinite{};
  expect_round_trip(infinite);
  expect_round_trip(Lease{});
  // The expiry is 2^64 - 1, which a reader going through double or a signed integer would spoil.
  // The 255 likewise tries the top of a MAC byte.
  expect_round_trip(Lease{ip("10.0.0.9"), MacAddr{{0, 1, 2, 3, 4, 255}}, "LAN", 18446744073709551615u, true});
  expect_round_trip(DhcpClient{});
  expect_round_trip(
      DhcpClient{DhcpState::Bound, 3, 77, std::pair{ip("10.0.0.9"), ip("10.0.0.1")}, 2, ip("10.0.0.1")});
  expect_round_trip(DnsRecord{});
  expect_round_trip(DnsRecord{"www.example.net", ip("10.0.0.80")});
  expect_round_trip(WebPage{});
  // The line break and the quotes have to be escaped in the JSON text and restored on reading.
  expect_round_trip(WebPage{"index.html", "<html>\n\"hi\"</html>"});
  expect_round_trip(LoggingConfig{});
  expect_round_trip(LoggingConfig{{ip("10.0.0.7"), ip("10.0.0.8")}, 7, true});
  expect_round_trip(SyslogEntry{});
  expect_round_trip(SyslogEntry{"1993-03-01 00:00:00", ip("10.0.0.1"), "%LINK-3-UPDOWN"});

  FirewallConfig fw;
  // One object for each mix of the optional parts used here: a network with static NAT, a network
  // with interface NAT, and a bare name with neither network nor NAT.
  fw.objects = {NetObject{"web", Ipv4Cidr{ip("192.0.2.10"), 32},
                          ObjectNatRule{"inside", "outside", ObjNatStatic{ip("203.0.113.5")}}},
                NetObject{"lan", Ipv4Cidr{ip("192.168.1.0"), 24},
                          ObjectNatRule{"inside", "outside", ObjNatDynamicInterface{}}},
                NetObject{"bare", std::nullopt, std::nullopt}};
  fw.access_groups = {AccessGroup{"OUTSIDE_IN", "outside"}};
  fw.inspect_icmp = true;
  fw.dhcpd = {Dhcpd{"inside", ip("192.168.1.10"), ip("192.168.1.40"), true}};
  fw.dhcpd_dns = ip("8.8.8.8");
  expect_round_trip(FirewallConfig{});
  expect_round_trip(fw);
  // The connection table is not saved: a read record starts without it.
  FirewallConfig tracked = fw;
  tracked.connections.push_back(
      FwConnection{"inside", "outside", 5, ip("1.1.1.1"), 1, ip("2.2.2.2"), 2, FwProtocol::Tcp});
  Result<FirewallConfig> reread = rec::read_document<FirewallConfig>(rec::write_file(tracked).value());
  ASSERT_TRUE(reread.ok()) << reread.error();
  // Compared with fw and not with tracked: the connection has to be gone while the other settings
  // come through.
  EXPECT_EQ(reread.value(), fw);

  expect_round_trip(SnoopingConfig{});
  // The range 20 to 10 runs backwards and comes back that way: reading neither sorts nor rejects
  // ranges. The DAI record below uses 0 and 65535, the two ends of a 16-bit number.
  expect_round_trip(SnoopingConfig{true, {{20, 10}, {5, 5}}, false, false});
  expect_round_trip(DaiConfig{});
  expect_round_trip(DaiConfig{{{0, 65535}}, true, false, true});

  expect_round_trip(MailUser{});
  expect_round_trip(FtpUser{});
  // The flags alternate, so a reader or writer that swapped two neighbouring ones would fail.
  expect_round_trip(FtpUser{"ruvel", "pw", true, false, true, false, true});
  expect_round_trip(Lap{});
  expect_round_trip(lap_to("10.0.0.2"));
}

TEST(ServicesRecordSchema, MailAndCloudRecordsRoundTrip) {
  const Mail hello{"ana@example.net", "bo@example.net", "hi", "line one\nline two"};
  expect_round_trip(MailService{});
  // Two mailboxes share the name bo. They are kept as a list of pairs, so both must come back, in
  // order; a map keyed by name would lose one of them.
  expect_round_trip(
      MailService{false, true, "example.net", {{"bo", "pw"}}, {{"bo", {hello, hello}}, {"bo", {}}}});
  expect_round_trip(MailClient{});
  expect_round_trip(MailClient{"Ana", "ana@example.net", "10.0.0.5", "mail", "ana", "pw", {hello}});

  const IfName modem0 = IfName::make(IfKind::Modem, {0});
  const IfName eth6 = IfName::make(IfKind::Ethernet, {6});
  expect_round_trip(CloudPair{});
  expect_round_trip(CloudConfig{});
  // The table is taken as stored: two pairs for one line port both survive.
  expect_round_trip(CloudConfig{{{modem0, eth6}, {modem0, IfName::make(IfKind::Ethernet, {7})}}});

  // Each mailbox is an array of name, then mails. The repeated x and the empty domain are both
  // accepted, as reading checks the shape of the data and not its meaning.
  Result<MailService> empty =
      rec::read_document<MailService>(R"({"smtp_on": true, "pop3_on": false, "domain": "", "users": [],
                                          "mailboxes": [["x", []], ["x", []]]})");
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty->mailboxes, (std::vector<Mailbox>{{"x", {}}, {"x", {}}}));
  // The outer array is the CloudConfig and the inner one its single field, pairs. So [[]] is a
  // configuration with no pairs, while the row [] below is one field short.
  EXPECT_EQ(rec::read_document<CloudConfig>("[[]]").value(), CloudConfig{});
  // One interface name is written as an object and the other as an array, inside a pair that is
  // itself an array: each struct accepts either form independently of what encloses it.
  Result<CloudPair> pair = rec::read_document<CloudPair>(
      R"([{"kind": "Modem", "path": [0], "sub": null}, ["Ethernet", [6], null]])");
  ASSERT_TRUE(pair.ok()) << pair.error();
  EXPECT_EQ(pair.value(), (CloudPair{modem0, eth6}));

  // A struct may be given as an object or as an array, but a tuple such as a mailbox only as an
  // array, hence the refusal of {"bo": []}. With several keys absent, the earliest in record order
  // is reported: the first row has neither smtp_on nor domain, and smtp_on is named. An array that
  // is too short reports the length it had and the struct's full field count.
  run_rows({
      {R"({"pop3_on": true, "users": [], "mailboxes": []})", outcome<MailService>, "missing field `smtp_on`"},
      {R"({"smtp_on": true, "pop3_on": true, "domain": "d", "users": [], "mailboxes": [["bo"]]})",
       outcome<MailService>, "invalid length 1, expected a tuple of size 2"},
      {R"({"smtp_on": true, "pop3_on": true, "domain": "d", "users": [], "mailboxes": [["bo", [], 3]]})",
       outcome<MailService>, "invalid length 3, expected fewer elements in array"},
      {R"({"smtp_on": true, "pop3_on": true, "domain": "d", "users": [], "mailboxes": [{"bo": []}]})",
       outcome<MailService>, "invalid type: map, expected a tuple of size 2"},
      {R"({"smtp_on": true, "pop3_on": true, "domain": "d", "users": [], "mailboxes": {"bo": []}})",
       outcome<MailService>, "invalid type: map, expected a sequence"},
      {R"({"smtp_on": true, "pop3_on": true, "domain": "d", "users": [], "mailboxes": [[1, []]]})",
       outcome<MailService>, "invalid type: integer `1`, expected a string"},
      {R"([true, true, "d", []])", outcome<MailService>,
       "invalid length 4, expected struct MailService with 5 elements"},
      {R"(["", "", "", "", "", "", []])", outcome<MailClient>, "ok"},
      {R"(["", "", "", "", "", ""])", outcome<MailClient>,
       "invalid length 6, expected struct MailClient with 7 elements"},
      {R"({"name": "", "address": "", "incoming": "", "outgoing": "", "user": "", "password": ""})",
       outcome<MailClient>, "missing field `inbox`"},
      {R"({"pairs": []})", outcome<CloudConfig>, "ok"},
      {R"({})", outcome<CloudConfig>, "missing field `pairs`"},
      {R"([])", outcome<CloudConfig>, "invalid length 0, expected struct CloudConfig with 1 element"},
      {R"({"pairs": null})", outcome<CloudConfig>, "invalid type: null, expected a sequence"},
      {R"({"pairs": [], "owner": 1})", outcome<CloudConfig>, "ok"},
      {R"([["Modem", [0], null]])", outcome<CloudPair>,
       "invalid length 1, expected struct CloudPair with 2 elements"},
      {R"({"ethernet": ["Ethernet", [6], null]})", outcome<CloudPair>, "missing field `line`"},
      {R"({"line": ["Modem", [0], null]})", outcome<CloudPair>, "missing field `ethernet`"},
  });
}

// The fields of a fresh Services in saved order, as JSON element texts.
std::vector<std::string> fresh_services_elements() {
  // The elements come from a real save, so a field added to Services finds its way into the array
  // texts by itself.
  const std::string text = rec::write_file(Services{}).value();
  std::vector<std::string> out;
  // ordered_json keeps the keys as written. The plain json type sorts them by name, which would
  // put aaa first and give the array form its fields in the wrong places.
  const nlohmann::ordered_json tree = nlohmann::ordered_json::parse(text);
  for (const auto& [key, value] : tree.items()) out.push_back(value.dump());
  return out;
}

// A Services array form holding the first n fields of a fresh record, then
// `extra` elements of null.
std::string services_array(std::size_t n, std::size_t extra = 0) {
  // at() throws when n exceeds the number of saved fields, so surplus elements are asked for
  // through extra: services_array(24, 1) gives the 24 fields and one null.
  const std::vector<std::string> all = fresh_services_elements();
  std::string s = "[";
  for (std::size_t i = 0; i < n + extra; ++i) {
    if (i) s += ", ";
    s += i < n ? all.at(i) : "null";
  }
  return s + "]";
}

// The keys a Services object cannot do without, kept free of braces so that services_with can add
// more after them.
const std::string kRequiredServices =
    R"("ip_hosts": [], "dhcp_on": false, "dhcp_pools": [], "dhcp_excluded": [], "dns_on": false,
       "dns_records": [], "http_on": false, "pages": [])";

std::string services_with(std::string_view more) {
  // The comma is added only when something follows, as a trailing one is not valid JSON. Keys in
  // more come after the required ones, and the later of a repeated key wins, so a caller can
  // override dns_on or ip_hosts.
  return "{" + kRequiredServices + (more.empty() ? "" : ", ") + std::string(more) + "}";
}

TEST(ServicesRecordSchema, ServicesRoundTripAndDefaults) {
  expect_round_trip(Services{});
  // Every saved Services carries all 24 keys, in this order.
  const std::string text = rec::write_file(Services{}).value();
  std::vector<std::string> keys;
  const nlohmann::ordered_json tree = nlohmann::ordered_json::parse(text);
  for (const auto& [key, value] : tree.items()) keys.push_back(key);
  // The order matters because the array form goes by position: moving a key would make an existing
  // array read into other fields. Adding a field changes this list and also the count of 24 used
  // elsewhere in these tests.
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "ip_hosts",       "dhcp_on",   "dhcp_pools",  "dhcp_excluded", "leases",     "dhcp6_pools",
                "dhcp6_bindings", "dns_on",    "dns_records", "http_on",       "pages",      "aaa",
                "ntp_on",         "syslog_on", "syslog",      "tftp_on",       "tftp_files", "ftp_on",
                "ftp_users",      "mail",      "mail_client", "files",         "firewall",   "iot"}));
  Services s;
  s.ip_hosts = {{"srv", ip("10.0.0.5")}, {"", ip("10.0.0.6")}};
  s.dhcp_on = true;
  s.dhcp_pools = {full_pool()};
  // The second range runs from .9 down to .3 and is to be kept that way. The empty host name above
  // is likewise stored as given.
  s.dhcp_excluded = {{ip("10.0.0.1"), ip("10.0.0.1")}, {ip("10.0.0.9"), ip("10.0.0.3")}};
  s.leases = {Lease{ip("10.0.0.100"), MacAddr{{2, 0, 0, 0, 0, 1}}, "LAN", 60000000, false}};
  s.dns_on = true;
  s.dns_records = {{"www", ip("10.0.0.80")}};
  s.http_on = true;
  s.pages = {{"index.html", "<p>hi</p>"}};
  s.ntp_on = false;
  s.syslog = {{"1993-03-01 00:00:00", ip("10.0.0.1"), "msg"}};
  // A fresh Services has entries in this list and in ftp_users, so an emptied list must be saved
  // as an empty array. If it were left out, reading would bring the default files and users back.
  s.tftp_files = {};
  s.ftp_users = {};
  s.mail.domain = "example.net";
  s.mail_client.name = "Ana";
  s.files = {FileData::text_file("a.txt", "x")};
  expect_round_trip(s);

  // Only the eight required keys: everything else is a fresh device's.
  Result<Services> minimal = rec::read_document<Services>(services_with(""));
  ASSERT_TRUE(minimal.ok()) << minimal.error();
  EXPECT_EQ(minimal.value(), Services{});
  // Eleven elements reach as far as pages, the last required field in saved order; those after it
  // take fresh values. The three fields between dhcp_excluded and dns_on are optional as keys but
  // still need their places in an array.
  EXPECT_EQ(rec::read_document<Services>(services_array(11)).value(), Services{});
  EXPECT_EQ(rec::read_document<Services>(services_array(24)).value(), Services{});

  // A present field keeps its value, an empty list included.
  Result<Services> given = rec::read_document<Services>(
      services_with(R"("ntp_on": false, "tftp_files": [], "ftp_users": [], "ip_hosts": [["h", "1.2.3.4"]],
                       "dhcp_excluded": [["10.0.0.9", "10.0.0.3"]], "dns_on": false, "dns_on": true)"));
  ASSERT_TRUE(given.ok()) << given.error();
  // A fresh ntp_on is true and both lists start filled, so these three checks pass only if the
  // given values were used.
  EXPECT_FALSE(given->ntp_on);
  EXPECT_TRUE(given->tftp_files.empty());
  EXPECT_TRUE(given->ftp_users.empty());
  EXPECT_TRUE(given->dns_on);  // the later of a repeated key
  EXPECT_EQ(given->ip_hosts, (std::vector<std::pair<std::string, Ipv4Addr>>{{"h", ip("1.2.3.4")}}));
  EXPECT_EQ(given->dhcp_excluded,
            (std::vector<std::pair<Ipv4Addr, Ipv4Addr>>{{ip("10.0.0.9"), ip("10.0.0.3")}}));
}

TEST(ServicesRecordSchema, ServicesReadingFaults) {
  const std::vector<std::pair<std::string, const char*>> rows = {
      {services_with(R"("leases": null)"), "invalid type: null, expected a sequence"},
      {services_with(R"("ntp_on": null)"), "invalid type: null, expected a boolean"},
      {R"({"ip_hosts": [], "dhcp_pools": [], "dhcp_excluded": [], "dns_on": false, "dns_records": [],
           "http_on": false})",
       "missing field `dhcp_on`"},
      {services_with(R"("zz": {"ip_hosts": 5}, "aaa_": [1, 2, 3])"), "ok"},
      {services_with(R"("ip_hosts": [["a"]])"), "invalid length 1, expected a tuple of size 2"},
      {services_with(R"("ip_hosts": [[]])"), "invalid length 0, expected a tuple of size 2"},
      {services_with(R"("ip_hosts": [["a", "1.1.1.1", "x"]])"),
       "invalid length 3, expected fewer elements in array"},
      {services_with(R"("ip_hosts": [[5, "1.1.1.1"]])"), "invalid type: integer `5`, expected a string"},
      {services_with(R"("ip_hosts": ["a"])"), "invalid type: string \"a\", expected a tuple of size 2"},
      {services_with(R"("dhcp_excluded": [["1.1.1.1", "1.1.1"]])"), "invalid IPv4 address syntax"},
      {services_with(R"("dhcp_on": 1)"), "invalid type: integer `1`, expected a boolean"},
      {services_with(R"("mail": 5)"), "invalid type: integer `5`, expected struct MailService"},
      {"7", "invalid type: integer `7`, expected struct Services"},
      {services_array(0), "invalid length 0, expected struct Services with 24 elements"},
      {services_array(3), "invalid length 3, expected struct Services with 24 elements"},
      {services_array(4), "invalid length 7, expected struct Services with 24 elements"},
      {services_array(5), "invalid length 7, expected struct Services with 24 elements"},
      {services_array(7), "invalid length 7, expected struct Services with 24 elements"},
      {services_array(8), "invalid length 8, expected struct Services with 24 elements"},
      {services_array(10), "invalid length 10, expected struct Services with 24 elements"},
      {services_array(24, 1), "invalid length 25, expected fewer elements in array"},
  };
}

Wlan open_wlan(std::string ssid) {
  Wlan w;
  w.ssid = std::move(ssid);
  return w;
}

TEST(ServicesRecordSchema, WirelessRecords) {
  expect_round_trip(Wireless{});
  expect_round_trip(ApRadio{});
  expect_round_trip(Station{});
  expect_round_trip(Controller{});
  Wireless full;
  // 12.5 has an exact binary form, so it survives the trip through text and can be compared with
  // ==.
  full.ap = ApRadio{true, open_wlan("cafe"), 11, 12.5f};
  full.station = Station{"cafe", WlanSecurity::Wpa2Enterprise, "pp", "ana", "pw"};
  full.lap = lap_to("10.0.0.2");
  full.controller = Controller{{open_wlan("a"), open_wlan("b")}, {}};
  full.home = HomeSettings{};
  expect_round_trip(full);

  // What the wireless simulation keeps beside the saved parts is not saved.
  Wireless busy = full;
  // The four changes touch fields that saving leaves out: accepted stations, the RADIUS id, a
  // learned controller address and the joined access points. lap and controller are optional
  // parts, so full must have set them before they are reached through the arrows.
  busy.accepted.push_back(AcceptedStation{MacAddr{{2, 0, 0, 0, 0, 9}}, "cafe"});
  busy.radius_id = 7;
  busy.lap->learned_controller = ip("10.0.0.3");
  busy.controller->aps.push_back(JoinedAp{"ap1", 5, ip("10.0.0.4"), MacAddr{}});
  Result<Wireless> reread = rec::read_document<Wireless>(rec::write_file(busy).value());
  ASSERT_TRUE(reread.ok()) << reread.error();
  EXPECT_EQ(reread.value(), full);

  EXPECT_EQ(rec::read_document<Wireless>("{}").value(), Wireless{});
  // In the array form the five parts go by position and must all be there, as null if unset; in an
  // object they may simply be left out.
  EXPECT_EQ(rec::read_document<Wireless>("[null, null, null, null, null]").value(), Wireless{});
  EXPECT_EQ(rec::read_document<Wireless>(R"({"ap": null, "mesh": [1]})").value(), Wireless{});

  const std::string wlan = rec::write_file(open_wlan("cafe")).value();
  // The text in more is pasted straight after the wlan value, so it has to bring its own leading
  // comma.
  auto radio = [&](std::string_view more) {
    return R"({"enabled": true, "channel": 6, "wlan": )" + wlan + std::string(more) + "}";
  };
  // range_m may be left out and then becomes 50. A whole number such as 75 is taken for this float
  // field, though the reverse, 6.0 for the channel, is refused below.
  EXPECT_EQ(rec::read_document<ApRadio>(radio("")).value().range_m, 50.0f);
  EXPECT_EQ(rec::read_document<ApRadio>(radio(R"(, "range_m": 75)")).value().range_m, 75.0f);
  // The array order is enabled, wlan, channel, range_m, which differs from the key order used in
  // radio. Channel 0 is accepted: reading checks that the number fits, not that such a channel
  // exists.
  EXPECT_EQ(rec::read_document<ApRadio>("[false, " + wlan + ", 0]").value(),
            (ApRadio{false, open_wlan("cafe"), 0, 50.0f}));

  // For a u8 the message depends on what is wrong: 256 and -1 are integers out of range and give
  // "invalid value", while 6.0 is of the wrong type even though it is whole. An enum is matched by
  // its variant names, and the refusal of Wep lists the ones it knows.
  run_rows({
      {"[null, null, null, null]", outcome<Wireless>,
       "invalid length 4, expected struct Wireless with 5 elements"},
      {"[null, null, null, null, null, null]", outcome<Wireless>,
       "invalid length 6, expected fewer elements in array"},
      {"null", outcome<Wireless>, "invalid type: null, expected struct Wireless"},
      {radio(R"(, "range_m": "far")"), outcome<ApRadio>, "invalid type: string \"far\", expected f32"},
      {"[true, " + wlan + "]", outcome<ApRadio>, "invalid length 2, expected struct ApRadio with 4 elements"},
      {"[true, " + wlan + ", 6, 50, 1]", outcome<ApRadio>,
       "invalid length 5, expected fewer elements in array"},
      {R"({"enabled": true, "channel": 256, "wlan": )" + wlan + "}", outcome<ApRadio>,
       "invalid value: integer `256`, expected u8"},
      {R"({"enabled": true, "channel": -1, "wlan": )" + wlan + "}", outcome<ApRadio>,
       "invalid value: integer `-1`, expected u8"},
      {R"({"enabled": true, "channel": 6.0, "wlan": )" + wlan + "}", outcome<ApRadio>,
       "invalid type: floating point `6.0`, expected u8"},
      {R"({"enabled": 1, "channel": 6, "wlan": )" + wlan + "}", outcome<ApRadio>,
       "invalid type: integer `1`, expected a boolean"},
      {R"({"enabled": true, "channel": 6, "wlan": null})", outcome<ApRadio>,
       "invalid type: null, expected struct Wlan"},
      {R"({"enabled": true, "wlan": )" + wlan + "}", outcome<ApRadio>, "missing field `channel`"},
      {R"({"ssid": "a", "security": "Open", "passphrase": "", "username": ""})", outcome<Station>,
       "missing field `password`"},
      {R"({"ssid": "a", "security": "Open", "passphrase": null, "username": "", "password": ""})",
       outcome<Station>, "invalid type: null, expected a string"},
      {R"({"ssid": "a", "security": "Wep", "passphrase": "", "username": "", "password": ""})",
       outcome<Station>, "unknown variant `Wep`, expected one of `Open`, `Wpa2Psk`, `Wpa2Enterprise`"},
      {R"(["a", "Wpa2Psk", "", "", ""])", outcome<Station>, "ok"},
      {R"(["a", "Wpa2Psk", "", ""])", outcome<Station>,
       "invalid length 4, expected struct Station with 5 elements"},
      {"{}", outcome<Controller>, "missing field `wlans`"},
      {R"({"wlans": []})", outcome<Controller>, "ok"},
      {R"({"wlans": null})", outcome<Controller>, "invalid type: null, expected a sequence"},
      {R"({"wlans": [5]})", outcome<Controller>, "invalid type: integer `5`, expected struct Wlan"},
      {"[]", outcome<Controller>, "invalid length 0, expected struct Controller with 1 element"},
  });
}

// FtpUser's `delete_` goes by the key "delete"; a file never says "delete_".
TEST(ServicesRecordSchema, FtpUserKeys) {
  // delete_ is the only flag set, so the match on true cannot belong to another permission. The
  // text searched for includes the space after the colon and so depends on how the file form is
  // laid out.
  Result<std::string> text = rec::write_file(FtpUser{"a", "b", false, false, true, false, false});
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text->find("\"delete\": true"), std::string::npos) << text.value();
  EXPECT_EQ(text->find("delete_"), std::string::npos);
}

TEST(ServicesRecordSchema, AbsentKeysAndShortArraysReadTheirDefaults) {
  DhcpPool named;
  named.name = "LAN";
  // The same pool in three spellings: keys left out, keys given as null, and an array of seven.
  // Seven elements, up to max_users, are the least the array form takes; wlc, the two lists and
  // the lease after it may be left off. An array of six is refused in ReadingFaults.
  EXPECT_EQ(rec::read_document<DhcpPool>(R"({"name": "LAN"})").value(), named);
  EXPECT_EQ(rec::read_document<DhcpPool>(R"({"name": "LAN", "lease": null, "wlc": null})").value(), named);
  EXPECT_EQ(rec::read_document<DhcpPool>(R"(["LAN", null, null, null, null, null, null])").value(), named);
  // Ten elements stop just before the lease, so the expected pool is the full one without it.
  DhcpPool ten = full_pool();
  ten.lease.reset();
  EXPECT_EQ(rec::read_document<DhcpPool>(
                R"(["LAN", {"addr": "192.168.1.0", "len": 24}, "192.168.1.1", "192.168.1.2", "example.net",
                    "192.168.1.100", 50, "10.0.0.5", ["192.168.1.3"], ["8.8.8.8", "9.9.9.9"]])")
                .value(),
            ten);

  // offer and server are the optional parts. As keys they can be left out; the array form puts
  // offer fourth, before tries, and wants both places filled, here with null.
  DhcpClient client{DhcpState::Selecting, 1, 9, std::nullopt, 2, std::nullopt};
  EXPECT_EQ(
      rec::read_document<DhcpClient>(R"({"state": "Selecting", "iface": 1, "xid": 9, "tries": 2})").value(),
      client);
  EXPECT_EQ(rec::read_document<DhcpClient>(R"(["Selecting", 1, 9, null, 2, null])").value(), client);
  // Compared with "ok" and not with a message, so the wording for a negative iface is left open.
  EXPECT_NE(outcome<DhcpClient>(R"({"state": "Idle", "iface": -1, "xid": 0, "tries": 0})"), "ok");

  EXPECT_EQ(rec::read_document<NetObject>(R"({"name": "web"})").value(), (NetObject{"web", {}, {}}));
  EXPECT_EQ(rec::read_document<NetObject>(R"(["web", null, null])").value(), (NetObject{"web", {}, {}}));
  // nat is a tuple of inside name, outside name and rule. A rule that carries data is an object
  // with the variant as its key, here Static with its address; one without data can be the bare
  // string "DynamicInterface".
  Result<NetObject> host = rec::read_document<NetObject>(
      R"({"name": "web", "net": {"addr": "192.0.2.10", "len": 32},
          "nat": ["inside", "outside", {"Static": "203.0.113.5"}]})");
  ASSERT_TRUE(host.ok()) << host.error();
  EXPECT_EQ(host->net, (Ipv4Cidr{ip("192.0.2.10"), 32}));
  EXPECT_EQ(host->nat, (ObjectNatRule{"inside", "outside", ObjNatStatic{ip("203.0.113.5")}}));
  // dhcpd_dns is left out and reads as unset. The array form is stricter: it needs the sixth
  // element, if only as null, as two rows in ReadingFaults show.
  Result<FirewallConfig> fw = rec::read_document<FirewallConfig>(
      R"({"objects": [], "access_groups": [], "inspect_icmp": true, "same_security": false,
          "dhcpd": [["in", "10.0.0.9", "10.0.0.1", true], ["in", "10.0.0.1", "10.0.0.2", false]]})");
  ASSERT_TRUE(fw.ok()) << fw.error();
  EXPECT_FALSE(fw->dhcpd_dns.has_value());
  ASSERT_EQ(fw->dhcpd.size(), 2u);
  EXPECT_EQ(fw->dhcpd[0], (Dhcpd{"in", ip("10.0.0.9"), ip("10.0.0.1"), true}));  // as stored, unchecked

  EXPECT_EQ(rec::read_document<SnoopingConfig>(R"([true, [[1, 1]], true, true])").value(),
            (SnoopingConfig{true, {{1, 1}}, true, true}));
  EXPECT_EQ(rec::read_document<SnoopingConfig>(
                R"({"enabled": true, "vlans": [[20, 10], [5, 5]], "option82": false, "verify_mac": true})")
                .value(),
            (SnoopingConfig{true, {{20, 10}, {5, 5}}, false, true}));

  // An empty object is a valid Lap because controller is optional, but an empty array is refused
  // in ReadingFaults, since the array form still counts that field.
  EXPECT_EQ(rec::read_document<Lap>("{}").value(), Lap{});
  EXPECT_EQ(rec::read_document<Lap>(R"({"controller": "10.0.0.2"})").value(), lap_to("10.0.0.2"));
  // A key written twice reaches the record once, with its later value.
  EXPECT_EQ(rec::read_document<DnsRecord>(R"({"name": "a", "ip": "1.1.1.1", "name": "b"})").value(),
            (DnsRecord{"b", ip("1.1.1.1")}));
  // A key the record does not know is skipped, not written back.
  EXPECT_EQ(rec::read_document<MailUser>(R"({"name": "a", "password": "b", "address": "x@y"})").value(),
            (MailUser{"a", "b"}));
}

// The rows are grouped by record, and a few rules come back from group to group. A required key
// that is absent is reported by name. An array that is too short gives its own length and the full
// field count, even where fewer would do: a DhcpPool of six elements is told 11 although seven
// suffice. An array with a surplus element is told to have fewer.
TEST(ServicesRecordSchema, ReadingFaults) {
  // Number limits are tried from both sides: max_users reads at 4294967295, which is 2^32 - 1, and
  // fails one higher; trap takes 255 and refuses 256; a VLAN bound of 65536 is one too large for
  // 16 bits. The "ok" rows mark what reading lets through: a time of "yesterday", an unknown key
  // with nested content, and "Infinite" written as an object holding null.
  run_rows({
      // DhcpPool
      {R"({"name": "p", "more_dns": null})", outcome<DhcpPool>, "invalid type: null, expected a sequence"},
      {R"({"network": null, "dns": "1.2.3.4"})", outcome<DhcpPool>, "missing field `name`"},
      {R"(["p", null, null, null, null, null])", outcome<DhcpPool>,
       "invalid length 6, expected struct DhcpPool with 11 elements"},
      {R"(["p", null, null, null, null, null, null, null, [], [], null, 1])", outcome<DhcpPool>,
       "invalid length 12, expected fewer elements in array"},
      {R"({"name": "p", "max_users": 4294967295})", outcome<DhcpPool>, "ok"},
      {R"({"name": "p", "max_users": 4294967296})", outcome<DhcpPool>,
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"name": "p", "max_users": -1})", outcome<DhcpPool>, "invalid value: integer `-1`, expected u32"},
      {R"({"name": "p", "network": "10.0.0.0/8"})", outcome<DhcpPool>,
       "invalid type: string \"10.0.0.0/8\", expected struct Ipv4Cidr"},
      {R"({"name": "p", "start": "10.0.0.256"})", outcome<DhcpPool>, "invalid IPv4 address syntax"},
      {R"({"name": "p", "lease": {"Time": {"days": 1, "hours": 2}}})", outcome<DhcpPool>,
       "missing field `mins`"},
      {R"({"name": "p", "lease": {"Infinite": null}})", outcome<DhcpPool>, "ok"},
      {R"({"name": "p", "lease": "Forever"})", outcome<DhcpPool>,
       "unknown variant `Forever`, expected `Time` or `Infinite`"},
      {R"({"name": "p", "unknown": {"deep": [1, 2]}})", outcome<DhcpPool>, "ok"},
      // Lease
      {R"({"ip": "1.2.3.4", "mac": [1, 2, 3, 4, 5], "pool": "p", "expires": 0, "bound": false})",
       outcome<Lease>, "invalid length 5, expected an array of length 6"},
      {R"({"ip": "1.2.3.4", "mac": [1, 2, 3, 4, 5, 256], "pool": "p", "expires": 0, "bound": false})",
       outcome<Lease>, "invalid value: integer `256`, expected u8"},
      {R"({"ip": "1.2.3.4", "mac": [1, 2, 3, 4, 5, 6], "pool": "p", "expires": 18446744073709551615,
           "bound": true})",
       outcome<Lease>, "ok"},
      {R"({"ip": "1.2.3.4", "mac": [1, 2, 3, 4, 5, 6], "pool": "p", "bound": true})", outcome<Lease>,
       "missing field `expires`"},
      {R"(["1.2.3.4", [1, 2, 3, 4, 5, 6], "p", 0])", outcome<Lease>,
       "invalid length 4, expected struct Lease with 5 elements"},
      // DhcpClient
      {R"({"state": "Idle", "iface": 0, "xid": 0})", outcome<DhcpClient>, "missing field `tries`"},
      {R"({"state": "Idle", "iface": 0})", outcome<DhcpClient>, "missing field `xid`"},
      {R"({"state": "Idle", "iface": 0, "xid": 0, "tries": 0, "offer": []})", outcome<DhcpClient>,
       "invalid length 0, expected a tuple of size 2"},
      {R"({"state": "Idle", "iface": 0, "xid": 0, "tries": 0, "offer": ["1.1.1.1"]})", outcome<DhcpClient>,
       "invalid length 1, expected a tuple of size 2"},
      {R"({"state": "Idle", "iface": 0, "xid": 0, "tries": 0, "offer": ["1.1.1.1", "1.1.1.2", "1.1.1.3"]})",
       outcome<DhcpClient>, "invalid length 3, expected fewer elements in array"},
      {R"({"state": "Idle", "iface": 0, "xid": 0, "tries": 0, "offer": "1.1.1.1"})", outcome<DhcpClient>,
       "invalid type: string \"1.1.1.1\", expected a tuple of size 2"},
      {R"({"state": "Idle", "iface": 0, "xid": 4294967295, "tries": 255})", outcome<DhcpClient>, "ok"},
      {R"({"state": "Idle", "iface": 0, "xid": 4294967296, "tries": 0})", outcome<DhcpClient>,
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"state": "Idle", "iface": 0, "xid": 0, "tries": 256})", outcome<DhcpClient>,
       "invalid value: integer `256`, expected u8"},
      {R"({"state": "Asleep", "iface": 0, "xid": 0, "tries": 0})", outcome<DhcpClient>,
       "unknown variant `Asleep`, expected one of `Idle`, `Selecting`, `Requesting`, `Bound`, `Failed`"},
      {R"(["Idle", 0, 0, null, 0])", outcome<DhcpClient>,
       "invalid length 5, expected struct DhcpClient with 6 elements"},
      // DnsRecord and WebPage
      {R"({"ip": "1.2.3.4"})", outcome<DnsRecord>, "missing field `name`"},
      {R"({})", outcome<DnsRecord>, "missing field `name`"},
      {R"({"name": "a", "ip": null})", outcome<DnsRecord>, "invalid type: null, expected IPv4 address"},
      {R"(["", ""])", outcome<WebPage>, "ok"},
      {R"(["index.html"])", outcome<WebPage>, "invalid length 1, expected struct WebPage with 2 elements"},
      {R"(["a", "b", "c"])", outcome<WebPage>, "invalid length 3, expected fewer elements in array"},
      {R"({"path": "a", "body": "b", "title": 3})", outcome<WebPage>, "ok"},
      // LoggingConfig and SyslogEntry
      {R"({"hosts": [], "trap": 255, "timestamps": true})", outcome<LoggingConfig>, "ok"},
      {R"({"hosts": [], "trap": 256, "timestamps": true})", outcome<LoggingConfig>,
       "invalid value: integer `256`, expected u8"},
      {R"({"hosts": [], "trap": -1, "timestamps": true})", outcome<LoggingConfig>,
       "invalid value: integer `-1`, expected u8"},
      {R"({"hosts": null, "trap": 6, "timestamps": true})", outcome<LoggingConfig>,
       "invalid type: null, expected a sequence"},
      {R"({"hosts": ["1.1.1.1", "x"], "trap": 6, "timestamps": true})", outcome<LoggingConfig>,
       "invalid IPv4 address syntax"},
      {R"({"hosts": [], "timestamps": true})", outcome<LoggingConfig>, "missing field `trap`"},
      {R"({"time": 5, "host": "1.1.1.1", "message": "m"})", outcome<SyslogEntry>,
       "invalid type: integer `5`, expected a string"},
      {R"({"time": "yesterday", "host": "1.1.1.1", "message": "m"})", outcome<SyslogEntry>, "ok"},
      {R"(["t", "1.1.1.1"])", outcome<SyslogEntry>,
       "invalid length 2, expected struct SyslogEntry with 3 elements"},
      {R"(["t", "1.1.1.1", "m", "x"])", outcome<SyslogEntry>,
       "invalid length 4, expected fewer elements in array"},
      // Firewall appliance
      {R"({"name": "web", "net": "192.0.2.10/32"})", outcome<NetObject>,
       "invalid type: string \"192.0.2.10/32\", expected struct Ipv4Cidr"},
      {R"({"name": "web", "nat": ["inside", "outside", "DynamicInterface"]})", outcome<NetObject>, "ok"},
      {R"({"name": "web", "nat": ["inside", "outside"]})", outcome<NetObject>,
       "invalid length 2, expected a tuple of size 3"},
      {R"({"name": "web", "nat": ["inside", "outside", "DynamicInterface", "x"]})", outcome<NetObject>,
       "invalid length 4, expected fewer elements in array"},
      {R"({"name": "web", "nat": {"inside": "outside"}})", outcome<NetObject>,
       "invalid type: map, expected a tuple of size 3"},
      {R"({"name": "web", "nat": ["a", "b", "Static"]})", outcome<NetObject>,
       "invalid type: unit variant, expected newtype variant"},
      {R"({"name": "web", "nat": ["a", "b", {"DynamicInterface": 1}]})", outcome<NetObject>,
       "invalid type: integer `1`, expected unit"},
      {R"(["web", null])", outcome<NetObject>, "invalid length 2, expected struct NetObject with 3 elements"},
      {R"({"objects": [], "access_groups": [], "inspect_icmp": true, "same_security": false})",
       outcome<FirewallConfig>, "missing field `dhcpd`"},
      {R"({"objects": null, "access_groups": [], "inspect_icmp": true, "same_security": false, "dhcpd": []})",
       outcome<FirewallConfig>, "invalid type: null, expected a sequence"},
      {R"({"objects": [5], "access_groups": [], "inspect_icmp": true, "same_security": false, "dhcpd": []})",
       outcome<FirewallConfig>, "invalid type: integer `5`, expected struct NetObject"},
      {R"([[], [], false, false, []])", outcome<FirewallConfig>,
       "invalid length 5, expected struct FirewallConfig with 6 elements"},
      {R"([[], [], false, false, [], null])", outcome<FirewallConfig>, "ok"},
      {R"(["in", "10.0.0.256", "10.0.0.1", true])", outcome<Dhcpd>, "invalid IPv4 address syntax"},
      {R"({"acl": "A"})", outcome<AccessGroup>, "missing field `nameif`"},
      {"7", outcome<FirewallConfig>, "invalid type: integer `7`, expected struct FirewallConfig"},
      // Snooping and ARP inspection
      {R"({"enabled": true, "vlans": [[10, 20]], "option82": false})", outcome<SnoopingConfig>,
       "missing field `verify_mac`"},
      {R"({"enabled": true, "vlans": [], "option82": false, "verify_mac": true})", outcome<SnoopingConfig>,
       "ok"},
      {R"({"enabled": true, "vlans": null, "option82": false, "verify_mac": true})", outcome<SnoopingConfig>,
       "invalid type: null, expected a sequence"},
      {R"({"enabled": true, "vlans": [10, 20], "option82": false, "verify_mac": true})",
       outcome<SnoopingConfig>, "invalid type: integer `10`, expected a tuple of size 2"},
      {R"({"enabled": true, "vlans": [[10]], "option82": false, "verify_mac": true})",
       outcome<SnoopingConfig>, "invalid length 1, expected a tuple of size 2"},
      {R"({"enabled": true, "vlans": [[10, 20, 30]], "option82": false, "verify_mac": true})",
       outcome<SnoopingConfig>, "invalid length 3, expected fewer elements in array"},
      {R"([true, [[1, 65536]], true, true])", outcome<SnoopingConfig>,
       "invalid value: integer `65536`, expected u16"},
      {R"([true, [[1, -1]], true, true])", outcome<SnoopingConfig>,
       "invalid value: integer `-1`, expected u16"},
      {R"([true, [[1.5, 2]], true, true])", outcome<SnoopingConfig>,
       "invalid type: floating point `1.5`, expected u16"},
      {R"([true, [[1, 1]], true])", outcome<SnoopingConfig>,
       "invalid length 3, expected struct SnoopingConfig with 4 elements"},
      {R"({"vlans": [[1, 1]], "validate_src_mac": true, "validate_dst_mac": false, "validate_ip": false,
           "extra": null})",
       outcome<DaiConfig>, "ok"},
      {R"({"vlans": [[1, 1]], "validate_src_mac": true, "validate_dst_mac": false})", outcome<DaiConfig>,
       "missing field `validate_ip`"},
      {R"("on")", outcome<DaiConfig>, "invalid type: string \"on\", expected struct DaiConfig"},
      // Lap
      {R"({"controller": ""})", outcome<Lap>, "invalid IPv4 address syntax"},
      {R"({"controller": "10.0.0.300"})", outcome<Lap>, "invalid IPv4 address syntax"},
      {R"([])", outcome<Lap>, "invalid length 0, expected struct Lap with 1 element"},
      {R"([null, null])", outcome<Lap>, "invalid length 2, expected fewer elements in array"},
      // MailUser and FtpUser
      {R"({"name": "a"})", outcome<MailUser>, "missing field `password`"},
      {R"({})", outcome<MailUser>, "missing field `name`"},
      {R"(["a"])", outcome<MailUser>, "invalid length 1, expected struct MailUser with 2 elements"},
      {R"(["a", "b", "c"])", outcome<MailUser>, "invalid length 3, expected fewer elements in array"},
      {R"({"name": "a", "password": null})", outcome<MailUser>, "invalid type: null, expected a string"},
      {R"({"name": "a", "password": "b", "write": "yes", "read": true, "delete": true, "rename": true,
           "list": true})",
       outcome<FtpUser>, "invalid type: string \"yes\", expected a boolean"},
      {R"({"name": "a", "password": "b", "write": true, "read": true, "delete_": true, "rename": true,
           "list": true})",
       outcome<FtpUser>, "missing field `delete`"},
      {R"(["a", "b", true, true, true, true])", outcome<FtpUser>,
       "invalid length 6, expected struct FtpUser with 7 elements"},
      {R"(["a", "b", true, true, true, true, true, true])", outcome<FtpUser>,
       "invalid length 8, expected fewer elements in array"},
  });
}

}  // namespace
}  // namespace qmx
