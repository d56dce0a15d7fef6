// The saved form of the packet records: every payload kind is written in its
// one saved shape and survives a write and a read in both forms, and damaged
// input fails with the shared messages.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdu/file.h"
#include "pdu/ipv4.h"
#include "record/record.h"

namespace qmx {
namespace {

// The variant descriptors follow the name tables the rest of the system
// shows, position by position.
static_assert(rec::Codec<L4Payload>::names == kL4PayloadNames);
// Whole tables are compared, so a renamed, missing or moved entry stops the build instead of
// changing saved files unnoticed. Order matters as well as spelling, because a name's position
// stands for the alternative's position in the variant. When an alternative is added or moved,
// both tables have to change together.
static_assert(rec::Codec<UdpPayload>::names == kUdpPayloadNames);
static_assert(rec::Codec<TcpPayload>::names == kTcpPayloadNames);
static_assert(rec::Codec<IcmpMessage>::names == kIcmpMessageNames);
static_assert(rec::Codec<TftpMessage>::names == kTftpMessageNames);
static_assert(rec::Codec<CapwapMessage>::names == kCapwapMessageNames);
static_assert(rec::Codec<TacacsMessage>::names == kTacacsMessageNames);
static_assert(rec::Codec<FtpCommand>::names == kFtpCommandNames);
static_assert(rec::Codec<IotMessage>::names == kIotMessageNames);
static_assert(rec::Codec<OspfBody>::names == kOspfBodyNames);
// LsaBody keeps its own order: Router, Network, External, Summary. LsaType runs Router, Network,
// Summary, AsbrSummary, External, so position 2 is External in one and Summary in the other. An
// index from one must not be used in the other.
static_assert(rec::Codec<LsaBody>::names == kLsaBodyNames);
static_assert(rec::Codec<RouterLink>::names == kRouterLinkNames);
static_assert(rec::Codec<EigrpOp>::names == kEigrpOpNames);

// Both address helpers take value() without looking at the parse result, so give them only
// well-formed text. Malformed addresses belong in kReadCases, where they pass through the reader
// as JSON and come back as an error.
Ipv4Addr a4(std::string_view text) { return Ipv4Addr::parse(text).value(); }
Ipv6Addr a6(std::string_view text) { return Ipv6Addr::parse(text).value(); }
// Saved as an array of six numbers and not as text; the reader refuses the colon form.
const MacAddr kMac{{0, 26, 43, 60, 77, 94}};

// Writes `v` in the file form, reads it back, and writes it again: the record
// must come back equal and the second text must be the first byte for byte.
// The value form must give the same record.
template <typename T>
void expect_round_trip(const T& v) {
  // The ASSERT lines leave this function before value() is taken from a failed result. They leave
  // only this function, so the caller carries on with its next sample. A fatal assertion also
  // needs a void return type, so this template cannot simply be made to return the text.
  Result<std::string> text = rec::write_file(v);
  ASSERT_TRUE(text.ok()) << text.error();
  // read_document works from the text alone, so the record must be rebuilt from what the file
  // says. The text is added to the message because the error alone does not show which part of it
  // was read.
  Result<T> back = rec::read_document<T>(text.value());
  ASSERT_TRUE(back.ok()) << back.error() << "\n" << text.value();
  EXPECT_EQ(back.value(), v) << text.value();
  // Equality alone can miss a difference if a field is left out of operator==. Writing the record
  // a second time and comparing the two texts covers that, as far as the field reaches the text.
  Result<std::string> again = rec::write_file(back.value());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again.value(), text.value());
  // The value form takes another path: write_value gives a JSON tree in memory and read_tree reads
  // that tree, with no text parsed in between. A record can pass the text checks above and still
  // fail here.
  Result<nlohmann::json> tree = rec::write_value(v);
  ASSERT_TRUE(tree.ok()) << tree.error();
  Result<T> from_tree = rec::read_tree<T>(tree.value());
  ASSERT_TRUE(from_tree.ok()) << from_tree.error() << "\n" << tree.value().dump();
  // Both forms are compared with the original and not with each other, so a loss common to both
  // would still show.
  EXPECT_EQ(from_tree.value(), v);
}

// The value form of `v`, printed compactly (keys in byte order).
template <typename T>
std::string value_text(const T& v) {
  // nlohmann::json keeps object keys sorted, so the text does not depend on the order fields are
  // declared: ttl is declared before id but printed after it. A failed write becomes ordinary text
  // with a prefix, which matches no sample here and so shows the reason in the failed comparison.
  Result<nlohmann::json> tree = rec::write_value(v);
  // dump() with no argument adds no spaces or line breaks, and by default it throws on bytes that
  // are not valid UTF-8, so sample text has to be valid UTF-8.
  return tree.ok() ? tree.value().dump() : "write failed: " + tree.error();
}

// "=" and the value form of what the text reads as, or the reading error.
template <typename T>
std::string outcome(std::string_view json) {
  // A success is written back through value_text, so the expected text is in normal form whatever
  // the input looked like. Reading ["a",1,null] as FileData gives
  // ={"name":"a","size":1,"text":null}: the array became an object and the empty field is spelled
  // out. The leading = keeps a value that was read apart from an error message.
  Result<T> r = rec::read_document<T>(json);
  return r.ok() ? "=" + value_text(r.value()) : r.error();
}

// The payload is taken by value and moved into the packet, so samples in the const tables are
// copied and stay unchanged. The header fields are fixed and all differ, so two of them swapped
// would show.
Ipv4Packet ip(L4Payload payload) {
  return Ipv4Packet{a4("10.0.0.1"), a4("10.0.0.2"), 64, 7, std::move(payload)};
}
// Ports stay 1025 and 53 for each payload, DHCP and TFTP included: the saved form does not check
// that a port suits what it carries.
Ipv4Packet udp(UdpPayload payload) { return ip(UdpDatagram{1025, 53, std::move(payload)}); }
Ipv4Packet tcp(TcpPayload payload) {
  // seq is the largest u32, 4294967295, which a signed 32-bit path would turn into -1. The flags
  // are given by position, starting with syn, and mix true with false so that they do not all look
  // alike.
  return ip(
      TcpSegment{1026, 80, 4294967295u, 1, TcpFlags{false, true, false, false, true}, std::move(payload)});
}

// text_file derives the size from the text, 5 for hello, while FileData::sized gives a size with
// no text. The two saved shapes differ only in whether text is a string or null.
const FileData kFile = FileData::text_file("sampleFile.txt", "hello");
// The line break in the body is a real one; in the expected JSON it must appear as a backslash and
// n, which the raw string literals hold as two characters.
const Mail kMail{"a@lab.com", "b@lab.com", "Hi", "line 1\nline 2"};
// The passphrase is empty while radius and its secret are set, so the sample shows an empty string
// staying "" where an absent address would be null.
const Wlan kWlan{"lab", WlanSecurity::Wpa2Enterprise, "", a4("10.0.0.9"), "s3"};
// echo and ports both take an optional pair of u16, so swapping them in a descriptor or an
// initializer would still compile. This record sets only ports and the next only echo, so a swap
// would put a value under the wrong name: [1025,53] must appear under ports with echo null, and
// [1,2] the other way round.
const OrigInfo kOrigUdp{a4("10.0.0.2"), a4("10.0.0.3"), 17, std::nullopt,
                        std::pair<uint16_t, uint16_t>{1025, 53}};
const OrigInfo kOrigEcho{a4("10.0.0.2"), a4("10.0.0.3"), 1, std::pair<uint16_t, uint16_t>{1, 2},
                         std::nullopt};
// seq prints as the unsigned number 2147483649. The same header, with kind AsbrSummary, is put on
// Router, Network, External and Summary bodies below, so neither writer nor reader may insist that
// the kind fits the body.
const LsaHeader kHeader{LsaKey{LsaType::AsbrSummary, a4("10.9.0.0"), a4("2.2.2.2")}, 0x80000001u};

// T is the payload variant and not the packet, so written starts at the payload's own tag. Tests
// wrap the value in a packet when they need one.
template <typename T>
struct Sample {
  T value;
  // Points at a string literal, which lives for the whole run. Comparing it with a std::string
  // compares characters, not addresses.
  const char* written;  // the value form, compact
};

// An alternative without fields is saved as a bare string, one with fields as an object under its
// name: "DiscoveryRequest" against {"DiscoveryResponse":{"name":"WLC"}}. UdpData is the exception,
// saved as a plain number. An EchoResponse with no wlans keeps its object and an empty list.
// Absent optionals are written as null. Severity 200 and the hello time 65535 show that only the
// width of the field limits a number. These tables are built at start-up in the order they stand,
// so kMac, kWlan and kFile have to stay above them.
const std::vector<Sample<UdpPayload>> kUdpSamples = {
    {DhcpMessage{DhcpOp::Offer, 4660, kMac, a4("0.0.0.0"), a4("192.168.1.10"), a4("0.0.0.0"),
                 a4("192.168.1.1"), std::nullopt, a4("255.255.255.0"), a4("192.168.1.1"), a4("8.8.8.8"),
                 "lab.local", 86400u, a4("10.0.0.5")},
     R"({"Dhcp":{"ciaddr":"0.0.0.0","client_mac":[0,26,43,60,77,94],"dns":"8.8.8.8","domain":"lab.local",)"
     R"("giaddr":"0.0.0.0","lease_secs":86400,"mask":"255.255.255.0","op":"Offer","requested_ip":null,)"
     R"("router":"192.168.1.1","server_id":"192.168.1.1","wlc":"10.0.0.5","xid":4660,"yiaddr":"192.168.1.10"}})"},
    {DnsMessage{7, "www.lab", true, a4("10.0.0.80"), DnsRcode::NameError},
     R"({"Dns":{"answer":"10.0.0.80","id":7,"name":"www.lab","rcode":"NameError","response":true}})"},
    {RadiusMessage{RadiusCode::AccessReject, 255, "bob", "pw", "key", kMac},
     R"({"Radius":{"calling_station":[0,26,43,60,77,94],"code":"AccessReject","id":255,"password":"pw",)"
     R"("secret":"key","user":"bob"}})"},
    {CapwapMessage{CapwapDiscoveryRequest{}}, R"({"Capwap":"DiscoveryRequest"})"},
    {CapwapMessage{CapwapDiscoveryResponse{"WLC"}}, R"({"Capwap":{"DiscoveryResponse":{"name":"WLC"}}})"},
    {CapwapMessage{CapwapJoinRequest{"AccessPoint", kMac}},
     R"({"Capwap":{"JoinRequest":{"ap_name":"AccessPoint","mac":[0,26,43,60,77,94]}}})"},
    {CapwapMessage{CapwapJoinResponse{"WLC", {kWlan}}},
     R"({"Capwap":{"JoinResponse":{"name":"WLC","wlans":[{"passphrase":"","radius":"10.0.0.9",)"
     R"("radius_secret":"s3","security":"Wpa2Enterprise","ssid":"lab"}]}}})"},
    {CapwapMessage{CapwapEchoRequest{}}, R"({"Capwap":"EchoRequest"})"},
    {CapwapMessage{CapwapEchoResponse{}}, R"({"Capwap":{"EchoResponse":{"wlans":[]}}})"},
    {HsrpMessage{2, HsrpOp::Coup, HsrpState::Active, 65535, 10, 150, 4095, a4("10.0.0.254")},
     R"({"Hsrp":{"group":4095,"hello":65535,"hold":10,"op":"Coup","priority":150,"state":"Active",)"
     R"("version":2,"vip":"10.0.0.254"}})"},
    {NtpMessage{NtpMode::Server, 2, a4("10.0.0.1"), -5},
     R"({"Ntp":{"mode":"Server","reference":"10.0.0.1","stratum":2,"transmit_ms":-5}})"},
    {SyslogMessage{200, "%LINK-3-UPDOWN"}, R"({"Syslog":{"severity":200,"text":"%LINK-3-UPDOWN"}})"},
    {TftpMessage{TftpReadRequest{"a.txt"}}, R"({"Tftp":{"ReadRequest":{"name":"a.txt"}}})"},
    {TftpMessage{TftpWriteRequest{kFile}},
     R"({"Tftp":{"WriteRequest":{"file":{"name":"sampleFile.txt","size":5,"text":"hello"}}}})"},
    {TftpMessage{TftpData{FileData::sized("c2960.bin", 100)}},
     R"({"Tftp":{"Data":{"file":{"name":"c2960.bin","size":100,"text":null}}}})"},
    {TftpMessage{TftpAck{"a.txt"}}, R"({"Tftp":{"Ack":{"name":"a.txt"}}})"},
    {TftpMessage{TftpError{"File not found"}}, R"({"Tftp":{"Error":{"message":"File not found"}}})"},
    {Dhcpv6Message{Dhcpv6Kind::InformationRequest,
                   0xabcdef,
                   kMac,
                   MacAddr{{1, 2, 3, 4, 5, 6}},
                   true,
                   Ipv6Cidr{a6("2001:db8::10"), 64},
                   {a6("2001:db8::53"), a6("::ffff:10.0.0.1")},
                   "lab",
                   "NoAddrsAvail"},
     R"({"Dhcpv6":{"address":{"addr":"2001:db8::10","len":64},"client":[0,26,43,60,77,94],)"
     R"("dns":["2001:db8::53","::ffff:10.0.0.1"],"domain":"lab","kind":"InformationRequest",)"
     R"("server":[1,2,3,4,5,6],"status":"NoAddrsAvail","wants_address":true,"xid":11259375}})"},
    {RipMessage{true,
                2,
                {RipEntry{a4("10.1.0.0"), a4("255.255.0.0"), a4("0.0.0.0"), 1},
                 RipEntry{a4("10.2.0.0"), std::nullopt, a4("10.0.0.2"), 16}}},
     R"({"Rip":{"entries":[{"mask":"255.255.0.0","metric":1,"net":"10.1.0.0","next_hop":"0.0.0.0"},)"
     R"({"mask":null,"metric":16,"net":"10.2.0.0","next_hop":"10.0.0.2"}],"response":true,"version":2}})"},
    {UdpData{0}, R"({"Data":0})"},
    {UdpData{65535}, R"({"Data":65535})"},
};

// FtpCommand mixes shapes: User, Pass, Get and Delete hold a bare string, Put the file record
// itself, Rename an array of two, List and Quit nothing. User and Pass are built by index, so
// moving those alternatives would change which sample is which. Listing entries and Iot state are
// arrays of pairs, so order and repeated names survive: on appears twice, with true and false,
// which a JSON object could not keep. The size 18446744073709551615 is the u64 maximum; passing
// through a double would round it to 18446744073709551616.
const std::vector<Sample<TcpPayload>> kTcpSamples = {
    {TcpNone{}, R"("None")"},
    {HttpRequest{"www", "/login", "u=1", std::nullopt},
     R"({"HttpRequest":{"cookie":null,"form":"u=1","host":"www","path":"/login"}})"},
    {HttpResponse{404, "nope", "sid=2"},
     R"({"HttpResponse":{"body":"nope","set_cookie":"sid=2","status":404}})"},
    {TermInput{"enable", true}, R"({"TermInput":{"encrypted":true,"line":"enable"}})"},
    {TermEcho{false}, R"({"TermEcho":{"encrypted":false}})"},
    {TacacsMessage{TacacsStart{"u", "p", "k"}},
     R"({"Tacacs":{"Start":{"key":"k","password":"p","user":"u"}}})"},
    {TacacsMessage{TacacsReply{TacacsStatus::Error}}, R"({"Tacacs":{"Reply":{"status":"Error"}}})"},
    {FtpCommand{std::in_place_index<0>, "bob"}, R"({"FtpCommand":{"User":"bob"}})"},
    {FtpCommand{std::in_place_index<1>, "secret"}, R"({"FtpCommand":{"Pass":"secret"}})"},
    {FtpCommand{FtpPut{kFile}},
     R"({"FtpCommand":{"Put":{"name":"sampleFile.txt","size":5,"text":"hello"}}})"},
    {FtpCommand{FtpGet{"a.txt"}}, R"({"FtpCommand":{"Get":"a.txt"}})"},
    {FtpCommand{FtpList{}}, R"({"FtpCommand":"List"})"},
    {FtpCommand{FtpDelete{"a.txt"}}, R"({"FtpCommand":{"Delete":"a.txt"}})"},
    {FtpCommand{FtpRename{"sampleFile.txt", "index.html"}},
     R"({"FtpCommand":{"Rename":["sampleFile.txt","index.html"]}})"},
    {FtpCommand{FtpQuit{}}, R"({"FtpCommand":"Quit"})"},
    {FtpReply{
         226, "Directory listing complete", std::nullopt, {{"a.txt", 5}, {"b.bin", 18446744073709551615ull}}},
     R"({"FtpReply":{"code":226,"file":null,"listing":[["a.txt",5],["b.bin",18446744073709551615]],)"
     R"("text":"Directory listing complete"}})"},
    {FtpReply{150, "Opening", kFile, {}},
     R"({"FtpReply":{"code":150,"file":{"name":"sampleFile.txt","size":5,"text":"hello"},"listing":[],)"
     R"("text":"Opening"}})"},
    {SmtpSend{kMail},
     R"({"SmtpSend":{"mail":{"body":"line 1\nline 2","from":"a@lab.com","subject":"Hi","to":"b@lab.com"}}})"},
    {SmtpReply{250, "OK"}, R"({"SmtpReply":{"code":250,"text":"OK"}})"},
    {Pop3Request{"u", "p"}, R"({"Pop3Request":{"password":"p","user":"u"}})"},
    {Pop3Reply{true, "1 message", {kMail}},
     R"({"Pop3Reply":{"mails":[{"body":"line 1\nline 2","from":"a@lab.com","subject":"Hi","to":"b@lab.com"}],)"
     R"("ok":true,"text":"1 message"}})"},
    {IotMessage{IotRegister{"Lamp", "Light", 4294967295u, "admin", "pw", {{"on", "true"}, {"on", "false"}}}},
     R"({"Iot":{"Register":{"name":"Lamp","password":"pw","serial":4294967295,"state":[["on","true"],)"
     R"(["on","false"]],"thing":"Light","user":"admin"}}})"},
    {IotMessage{IotRegistered{true, "ok"}}, R"({"Iot":{"Registered":{"ok":true,"text":"ok"}}})"},
    {IotMessage{IotUpdate{}}, R"({"Iot":{"Update":{"state":[]}}})"},
    {IotMessage{IotAck{}}, R"({"Iot":"Ack"})"},
    {IotMessage{IotCommand{"on", "true"}}, R"({"Iot":{"Command":{"property":"on","value":"true"}}})"},
};

// Numbers are limited by width and not by sense: a route with len 33 is written like any other.
// EIGRP Update, Query and Reply hold their list directly, so an empty update is {"Update":[]},
// while OspfLsAck names its list, {"LsAck":{"headers":[]}}. The LsUpdate sample carries all four
// LSA body forms and point-to-point, transit and stub links in one packet, with withdrawn both
// true and false. Sorted keys put body before header although the record is built header first. An
// alternative added to these variants needs its own entry here.
const std::vector<Sample<L4Payload>> kOtherSamples = {
    {IcmpMessage{IcmpEchoRequest{1, 3, 32}}, R"({"Icmp":{"EchoRequest":{"id":1,"seq":3,"size":32}}})"},
    {IcmpMessage{IcmpEchoReply{65535, 0, 0}}, R"({"Icmp":{"EchoReply":{"id":65535,"seq":0,"size":0}}})"},
    {IcmpMessage{IcmpDestUnreachable{UnreachCode::AdminProhibited, kOrigUdp}},
     R"({"Icmp":{"DestUnreachable":{"code":"AdminProhibited","orig":{"dst":"10.0.0.3","echo":null,)"
     R"("ports":[1025,53],"protocol":17,"src":"10.0.0.2"}}}})"},
    {IcmpMessage{IcmpTimeExceeded{kOrigEcho}},
     R"({"Icmp":{"TimeExceeded":{"orig":{"dst":"10.0.0.3","echo":[1,2],"ports":null,"protocol":1,)"
     R"("src":"10.0.0.2"}}}})"},
    {OspfPacket{a4("1.1.1.1"), 0,
                OspfHello{a4("255.255.255.0"), 10, 40, 1, a4("10.0.0.1"), a4("0.0.0.0"), {a4("2.2.2.2")}}},
     R"({"Ospf":{"area":0,"body":{"Hello":{"bdr":"0.0.0.0","dead_interval":40,"dr":"10.0.0.1",)"
     R"("hello_interval":10,"mask":"255.255.255.0","neighbors":["2.2.2.2"],"priority":1}},)"
     R"("router_id":"1.1.1.1"}})"},
    {OspfPacket{a4("1.1.1.1"), 4294967295u, OspfDbDescription{{kHeader}}},
     R"({"Ospf":{"area":4294967295,"body":{"DbDescription":{"headers":[{"key":{"adv_router":"2.2.2.2",)"
     R"("kind":"AsbrSummary","link_state_id":"10.9.0.0"},"seq":2147483649}]}},"router_id":"1.1.1.1"}})"},
    {OspfPacket{a4("1.1.1.1"), 1,
                OspfLsUpdate{{Lsa{kHeader, false,
                                  RouterLsa{{PointToPointLink{a4("2.2.2.2"), a4("10.0.0.1"), 64},
                                             TransitLink{a4("10.0.1.1"), a4("10.0.1.2"), 1},
                                             StubLink{a4("10.0.2.0"), a4("255.255.255.0"), 10}}}},
                              Lsa{kHeader, true, NetworkLsa{a4("255.255.255.0"), {a4("1.1.1.1")}}},
                              Lsa{kHeader, false, ExternalLsa{a4("255.0.0.0"), 20}},
                              Lsa{kHeader, false, SummaryLsa{a4("255.255.0.0"), 4294967295u}}}}},
     R"({"Ospf":{"area":1,"body":{"LsUpdate":{"lsas":[)"
     R"({"body":{"Router":{"links":[{"PointToPoint":{"cost":64,"iface_ip":"10.0.0.1","neighbor":"2.2.2.2"}},)"
     R"({"Transit":{"cost":1,"dr_ip":"10.0.1.1","iface_ip":"10.0.1.2"}},)"
     R"({"Stub":{"cost":10,"mask":"255.255.255.0","net":"10.0.2.0"}}]}},)"
     R"("header":{"key":{"adv_router":"2.2.2.2","kind":"AsbrSummary","link_state_id":"10.9.0.0"},)"
     R"("seq":2147483649},"withdrawn":false},)"
     R"({"body":{"Network":{"attached":["1.1.1.1"],"mask":"255.255.255.0"}},)"
     R"("header":{"key":{"adv_router":"2.2.2.2","kind":"AsbrSummary","link_state_id":"10.9.0.0"},)"
     R"("seq":2147483649},"withdrawn":true},)"
     R"({"body":{"External":{"mask":"255.0.0.0","metric":20}},)"
     R"("header":{"key":{"adv_router":"2.2.2.2","kind":"AsbrSummary","link_state_id":"10.9.0.0"},)"
     R"("seq":2147483649},"withdrawn":false},)"
     R"({"body":{"Summary":{"mask":"255.255.0.0","metric":4294967295}},)"
     R"("header":{"key":{"adv_router":"2.2.2.2","kind":"AsbrSummary","link_state_id":"10.9.0.0"},)"
     R"("seq":2147483649},"withdrawn":false}]}},"router_id":"1.1.1.1"}})"},
    {OspfPacket{a4("1.1.1.1"), 0, OspfLsAck{}},
     R"({"Ospf":{"area":0,"body":{"LsAck":{"headers":[]}},"router_id":"1.1.1.1"}})"},
    {EigrpPacket{100, EigrpHello{15}}, R"({"Eigrp":{"asn":100,"op":{"Hello":{"hold":15}}}})"},
    {EigrpPacket{65535, EigrpUpdate{}}, R"({"Eigrp":{"asn":65535,"op":{"Update":[]}}})"},
    {EigrpPacket{1, EigrpQuery{{EigrpRoute{a4("10.0.0.0"), 33, 4294967295u, 18446744073709551615ull, true}}}},
     R"({"Eigrp":{"asn":1,"op":{"Query":[{"bw_kbps":4294967295,"delay":18446744073709551615,)"
     R"("external":true,"len":33,"net":"10.0.0.0"}]}}})"},
    {EigrpPacket{1, EigrpReply{{EigrpRoute{a4("10.1.0.0"), 16, 100000, 10, false}}}},
     R"({"Eigrp":{"asn":1,"op":{"Reply":[{"bw_kbps":100000,"delay":10,"external":false,"len":16,)"
     R"("net":"10.1.0.0"}]}}})"},
};

TEST(PacketRecord, EveryPayloadKindWrittenInItsSavedShape) {
  // value_text is given the bare payload, so the text compared has no packet around it. EXPECT
  // lets the loop go on after a mismatch, and a single run lists each sample whose shape has
  // changed.
  for (const auto& s : kUdpSamples) EXPECT_EQ(value_text(s.value), s.written);
  for (const auto& s : kTcpSamples) EXPECT_EQ(value_text(s.value), s.written);
  for (const auto& s : kOtherSamples) EXPECT_EQ(value_text(s.value), s.written);
}

// Each sample is placed inside a whole packet, so the nested path from Ipv4Packet down to the
// payload is read as well as written. The first two tables need udp() or tcp() to add the
// transport layer; the third already holds L4Payload values and goes straight into ip().
TEST(PacketRecord, EveryPayloadKindRoundTripsInsideAPacket) {
  for (const auto& s : kUdpSamples) {
    // The assertions that can fail are inside expect_round_trip and look the same for each sample.
    // The trace adds the sample's expected text to a failure and ends with the loop body.
    SCOPED_TRACE(s.written);
    expect_round_trip(udp(s.value));
  }
  // TcpNone is among these samples, so a segment that carries nothing is also written, as the
  // string None, and read back.
  for (const auto& s : kTcpSamples) {
    SCOPED_TRACE(s.written);
    expect_round_trip(tcp(s.value));
  }
  for (const auto& s : kOtherSamples) {
    SCOPED_TRACE(s.written);
    expect_round_trip(ip(s.value));
  }
}

// The comma fold calls expect_round_trip once per listed type, left to right, with a
// value-initialized record. A fatal failure for one type ends only its own call, so the rest still
// run.
template <typename... T>
void expect_defaults_round_trip() {
  (expect_round_trip(T{}), ...);
}

// Here the records stand alone, not inside a packet, so types that are usually nested, such as
// LsaKey or RipEntry, are also read as whole documents. Defaults say little about an optional
// field that starts out empty: if the writer dropped it, it would read back as empty and still
// compare equal. The filled samples above cover those, so a new optional field needs a sample with
// a value.
TEST(PacketRecord, DefaultRecordsRoundTrip) {
  // A new record type has to be added to this list by hand; T{} must compile for it, and it needs
  // operator== and a saved form.
  expect_defaults_round_trip<FileData, Mail, Ipv4Packet, UdpDatagram, TcpSegment, TcpFlags, OrigInfo,
                             DhcpMessage, DnsMessage, Dhcpv6Message, NtpMessage, SyslogMessage, HsrpMessage,
                             Wlan, RadiusMessage, FtpReply, RipMessage, RipEntry, EigrpPacket, EigrpRoute,
                             OspfPacket, LsaKey, LsaHeader, Lsa>();
  // The text holds what JSON must escape, a line break, quotes, a tab and a control byte, plus the
  // two UTF-8 bytes of one accented letter, which have to survive unchanged. Keep the space after
  // \x01: a hex escape takes in each hex digit that follows, so without it the c, a and f of the
  // next word would join the escape.
  expect_round_trip(FileData::text_file("notes.txt", "hello\n\"quoted\"\t\x01 caf\xc3\xa9"));
}

// The file form keeps declaration order at every depth.
TEST(PacketRecord, FileFormKeepsFieldOrder) {
  // Written out in full to pin the layout: two spaces per level, src first, no line break at the
  // end. The value form of this packet would start with dst, as its keys are sorted. A field moved
  // in the descriptor changes this text even though reading by name would still work.
  EXPECT_EQ(rec::write_file(udp(UdpData{53})).value(),
            "{\n"
            "  \"src\": \"10.0.0.1\",\n"
            "  \"dst\": \"10.0.0.2\",\n"
            "  \"ttl\": 64,\n"
            "  \"id\": 7,\n"
            "  \"payload\": {\n"
            "    \"Udp\": {\n"
            "      \"src_port\": 1025,\n"
            "      \"dst_port\": 53,\n"
            "      \"payload\": {\n"
            "        \"Data\": 53\n"
            "      }\n"
            "    }\n"
            "  }\n"
            "}");
  // An empty optional is written as null and not left out, though the reader accepts both.
  EXPECT_EQ(rec::write_file(FileData::sized("f", 3)).value(),
            "{\n  \"name\": \"f\",\n  \"size\": 3,\n  \"text\": null\n}");
  // Sorted keys would run area, body, router_id, so a file form that lost its order fails the
  // first comparison. The quotes in the search text keep a match to the whole key. find gives
  // npos, the largest size_t, for a key that is absent, so a missing router_id fails as well.
  const std::string ospf = rec::write_file(ip(OspfPacket{a4("1.1.1.1"), 0, OspfLsAck{}})).value();
  EXPECT_LT(ospf.find("\"router_id\""), ospf.find("\"area\""));
  EXPECT_LT(ospf.find("\"area\""), ospf.find("\"body\""));
}

// One row: a reader, the JSON handed to it and the exact result. Because errors and values share
// one string, a single comparison covers both kinds of row.
struct ReadCase {
  // A plain function pointer to one instance of outcome, such as outcome<FileData>. The record
  // type is fixed inside it, so rows for many types fit in one array.
  std::string (*read)(std::string_view);
  // May be any JSON document, not just an object, since the reader is tried on bare strings, null
  // and arrays too. A record can come as an array with fields in declaration order, and then each
  // one must be present: ["a",1] fails for FileData with length 2 of 3, although the object form
  // may leave text out.
  const char* json;
  // Errors follow a fixed order. In an object, wrong values are found first, in byte order of the
  // keys: {"router_id":"x","area":-1} reports area, not router_id. Only when the present values
  // read well is the first missing field named, now in declaration order: {} as an OspfPacket
  // names router_id, not area. A row with several mistakes therefore depends on this order.
  const char* outcome;  // "=" and the value read, or the error
};

// Unknown keys are skipped whatever they hold, a repeated key keeps its last value, and names
// match by exact case. Numbers are not converted from strings, and 53.0 is refused for a u16
// though it is whole. An enumeration is a string or an object with one key, so {"Tcp":{},"Udp":{}}
// fails; an empty alternative may also be written as {"List":null}, but not with {}. Records
// accept arrays, yet struct alternatives such as EchoReply do not. Arrays too short report the
// expected size, arrays too long ask for fewer elements.
const ReadCase kReadCases[] = {
    // ---- files ----
    {outcome<FileData>, R"("abc")", "invalid type: string \"abc\", expected struct FileData"},
    {outcome<FileData>, "null", "invalid type: null, expected struct FileData"},
    {outcome<FileData>, R"({"name":"a","size":1,"owner":{"x":[-1.5]}})",
     R"(={"name":"a","size":1,"text":null})"},
    {outcome<FileData>, R"(["a",1])", "invalid length 2, expected struct FileData with 3 elements"},
    {outcome<FileData>, R"(["a",1,null,5])", "invalid length 4, expected fewer elements in array"},
    {outcome<FileData>, R"(["a",1,null])", R"(={"name":"a","size":1,"text":null})"},
    {outcome<FileData>, R"({"size":"10"})", "invalid type: string \"10\", expected u64"},
    {outcome<FileData>, R"({"text":5,"size":"x","name":"n"})", "invalid type: string \"x\", expected u64"},
    {outcome<FileData>, R"({"text":"t"})", "missing field `name`"},
    {outcome<FileData>, R"({"name":"n","text":"t"})", "missing field `size`"},
    {outcome<FileData>, R"({"name":"a","name":"b","size":99,"text":"abc"})",
     R"(={"name":"b","size":99,"text":"abc"})"},
    {outcome<FileData>, R"({"name":"n","size":-1})", "invalid value: integer `-1`, expected u64"},
    {outcome<FileData>, R"({"name":"n","size":2.5})", "invalid type: floating point `2.5`, expected u64"},
    {outcome<FileData>, R"({"name":"n","size":18446744073709551615})",
     R"(={"name":"n","size":18446744073709551615,"text":null})"},
    {outcome<FileData>, R"({"name":null,"size":1})", "invalid type: null, expected a string"},
    {outcome<FileData>, R"({"name":"n","size":1,"text":5})", "invalid type: integer `5`, expected a string"},
    // ---- mail and FTP replies ----
    {outcome<Mail>, R"({"from":"a","to":["b","c"],"subject":"","body":""})",
     "invalid type: sequence, expected a string"},
    {outcome<Mail>, R"({"from":"a","to":"b","subject":""})", "missing field `body`"},
    {outcome<Mail>, R"(["a","b","c"])", "invalid length 3, expected struct Mail with 4 elements"},
    {outcome<FtpReply>, R"({"code":200,"text":"ok","listing":[]})",
     R"(={"code":200,"file":null,"listing":[],"text":"ok"})"},
    {outcome<FtpReply>, R"({"code":200,"text":"ok","file":{"size":1},"listing":[]})", "missing field `name`"},
    {outcome<FtpReply>, R"({"code":200,"text":"ok","file":null})", "missing field `listing`"},
    {outcome<FtpReply>, R"({"code":70000,"text":"ok","listing":[]})",
     "invalid value: integer `70000`, expected u16"},
    {outcome<FtpReply>, R"({"code":1,"text":"","listing":[["a"]]})",
     "invalid length 1, expected a tuple of size 2"},
    {outcome<FtpReply>, R"({"code":1,"text":"","listing":[["a",-1]]})",
     "invalid value: integer `-1`, expected u64"},
    {outcome<FtpReply>, R"({"code":1,"text":"","listing":[{"a":1}]})",
     "invalid type: map, expected a tuple of size 2"},
    {outcome<FtpReply>, R"([226,"t",null,[]])", R"(={"code":226,"file":null,"listing":[],"text":"t"})"},
    {outcome<FtpReply>, R"([226,"t",null])", "invalid length 3, expected struct FtpReply with 4 elements"},
    // ---- IPv4 packets and transport ----
    {outcome<Ipv4Packet>, R"(["1.1.1.1","2.2.2.2",1,2])",
     "invalid length 4, expected struct Ipv4Packet with 5 elements"},
    {outcome<Ipv4Packet>, R"(["1.1.1.1","2.2.2.2",1,2,{"Udp":[1,2,{"Data":3}]},0])",
     "invalid length 6, expected fewer elements in array"},
    {outcome<Ipv4Packet>,
     R"({"src":"1.1.1.1","dst":"2.2.2.2","ttl":256,"id":1,"payload":{"Udp":[1,2,{"Data":3}]}})",
     "invalid value: integer `256`, expected u8"},
    {outcome<Ipv4Packet>,
     R"({"src":"1.1.1.1","dst":"2.2.2.2","ttl":1,"id":65536,"payload":{"Udp":[1,2,{"Data":3}]}})",
     "invalid value: integer `65536`, expected u16"},
    {outcome<Ipv4Packet>,
     R"({"src":"1.1.1.01","dst":"2.2.2.2","ttl":1,"id":1,"payload":{"Udp":[1,2,{"Data":3}]}})",
     "invalid IPv4 address syntax"},
    {outcome<Ipv4Packet>, R"({"src":5,"dst":"2.2.2.2","ttl":1,"id":1,"payload":{"Udp":[1,2,{"Data":3}]}})",
     "invalid type: integer `5`, expected IPv4 address"},
    {outcome<Ipv4Packet>, R"("packet")", "invalid type: string \"packet\", expected struct Ipv4Packet"},
    {outcome<Ipv4Packet>, R"({"src":"1.1.1.1","dst":"2.2.2.2","ttl":1,"id":1})", "missing field `payload`"},
    {outcome<TcpSegment>, R"([1,2,4294967296,0,[true,false,false,false,false],"None"])",
     "invalid value: integer `4294967296`, expected u32"},
    {outcome<TcpSegment>, R"([1,2,4294967295,0,[true,false,false,false,false],"None"])",
     R"(={"ack":0,"dst_port":2,"flags":{"ack":false,"fin":false,"psh":false,"rst":false,"syn":true},)"
     R"("payload":"None","seq":4294967295,"src_port":1})"},
    {outcome<TcpFlags>, R"({"SYN":true,"ack":false,"fin":false,"rst":false,"psh":false})",
     "missing field `syn`"},
    {outcome<TcpFlags>, R"({"syn":1,"ack":false,"fin":false,"rst":false,"psh":false})",
     "invalid type: integer `1`, expected a boolean"},
    {outcome<OrigInfo>, R"({"src":"1.1.1.1","dst":"2.2.2.2","protocol":6})",
     R"(={"dst":"2.2.2.2","echo":null,"ports":null,"protocol":6,"src":"1.1.1.1"})"},
    {outcome<OrigInfo>, R"({"src":"1.1.1.1","dst":"2.2.2.2","protocol":6,"ports":[1]})",
     "invalid length 1, expected a tuple of size 2"},
    {outcome<OrigInfo>, R"({"src":"1.1.1.1","dst":"2.2.2.2","protocol":6,"ports":[1,2,3]})",
     "invalid length 3, expected fewer elements in array"},
    {outcome<OrigInfo>, R"({"src":"1.1.1.1","dst":"2.2.2.2","protocol":6,"ports":[70000,2]})",
     "invalid value: integer `70000`, expected u16"},
    {outcome<OrigInfo>, R"({"src":"1.1.1.1","dst":"2.2.2.2","protocol":6,"echo":"x"})",
     "invalid type: string \"x\", expected a tuple of size 2"},
    {outcome<OrigInfo>, R"(["1.1.1.1","2.2.2.2",6])",
     "invalid length 3, expected struct OrigInfo with 5 elements"},
    {outcome<UdpDatagram>, R"({"src_port":1,"dst_port":2,"payload":{"Data":3},"extra":{"bad":-1}})",
     R"(={"dst_port":2,"payload":{"Data":3},"src_port":1})"},
    // ---- payload enumerations ----
    {outcome<L4Payload>, R"("Icmp")", "invalid type: unit variant, expected newtype variant"},
    {outcome<L4Payload>, R"({"Udp":[]})", "invalid length 0, expected struct UdpDatagram with 3 elements"},
    {outcome<L4Payload>, R"({"Udp":null})", "invalid type: null, expected struct UdpDatagram"},
    {outcome<L4Payload>, R"({"Icmp":null})", "invalid type: null, expected string or map"},
    {outcome<L4Payload>, R"({"Tcp":{},"Udp":{}})", "invalid value: map, expected map with a single key"},
    {outcome<L4Payload>, R"({"Gre":{}})",
     "unknown variant `Gre`, expected one of `Icmp`, `Udp`, `Tcp`, `Ospf`, `Eigrp`"},
    {outcome<L4Payload>, R"({"Icmp":{"TimeExceeded":{}}})", "missing field `orig`"},
    {outcome<L4Payload>, R"({"Icmp":{"EchoReply":[7,1,32]}})",
     "invalid type: sequence, expected struct variant"},
    {outcome<L4Payload>, R"({"Icmp":{"EchoRequest":null}})", "invalid type: null, expected struct variant"},
    {outcome<L4Payload>, R"({"Icmp":{"DestUnreachable":{"code":"port","orig":{}}}})",
     "unknown variant `port`, expected one of `Net`, `Host`, `Protocol`, `Port`, `AdminProhibited`"},
    {outcome<L4Payload>,
     R"({"Icmp":{"DestUnreachable":{"code":{"Port":null},"orig":["1.1.1.1","2.2.2.2",17,null,null]}}})",
     R"(={"Icmp":{"DestUnreachable":{"code":"Port","orig":{"dst":"2.2.2.2","echo":null,"ports":null,)"
     R"("protocol":17,"src":"1.1.1.1"}}}})"},
    {outcome<UdpPayload>, R"({"Data":65536})", "invalid value: integer `65536`, expected u16"},
    {outcome<UdpPayload>, R"({"Data":-1})", "invalid value: integer `-1`, expected u16"},
    {outcome<UdpPayload>, R"({"Data":53.0})", "invalid type: floating point `53.0`, expected u16"},
    {outcome<UdpPayload>, R"({"Data":null})", "invalid type: null, expected u16"},
    {outcome<UdpPayload>, R"("Data")", "invalid type: unit variant, expected newtype variant"},
    {outcome<UdpPayload>, R"({"Dhcpv":{}})",
     "unknown variant `Dhcpv`, expected one of `Dhcp`, `Dns`, `Radius`, `Capwap`, `Hsrp`, `Ntp`, `Syslog`, "
     "`Tftp`, `Dhcpv6`, `Rip`, `Data`"},
    {outcome<UdpPayload>, R"({"Tftp":"Ack"})", "invalid type: unit variant, expected struct variant"},
    {outcome<UdpPayload>, R"({"Tftp":{"Error":{"message":"File not found","code":2}}})",
     R"(={"Tftp":{"Error":{"message":"File not found"}}})"},
    {outcome<UdpPayload>, R"({"Tftp":{"Data":{"file":"sampleFile.txt"}}})",
     "invalid type: string \"sampleFile.txt\", expected struct FileData"},
    {outcome<UdpPayload>, R"({"Capwap":{"EchoRequest":null}})", R"(={"Capwap":"EchoRequest"})"},
    {outcome<UdpPayload>, R"({"Capwap":{"JoinRequest":{"mac":[1,2,3]}}})",
     "invalid length 3, expected an array of length 6"},
    {outcome<UdpPayload>, R"({"Capwap":{"EchoResponse":{"wlans":null}}})",
     "invalid type: null, expected a sequence"},
    {outcome<UdpPayload>, R"({"Capwap":{"EchoResponse":{"wlans":[5]}}})",
     "invalid type: integer `5`, expected struct Wlan"},
    // ---- DHCP, DNS, DHCPv6 ----
    {outcome<DhcpMessage>,
     R"({"op":"Ack","xid":1,"client_mac":[0,0,0,0,0,1],"ciaddr":"0.0.0.0","yiaddr":"10.0.0.9","giaddr":"0.0.0.0"})",
     R"(={"ciaddr":"0.0.0.0","client_mac":[0,0,0,0,0,1],"dns":null,"domain":null,"giaddr":"0.0.0.0",)"
     R"("lease_secs":null,"mask":null,"op":"Ack","requested_ip":null,"router":null,"server_id":null,"wlc":null,)"
     R"("xid":1,"yiaddr":"10.0.0.9"})"},
    {outcome<DhcpMessage>,
     R"({"op":"Ack","client_mac":[0,0,0,0,0,1],"yiaddr":"10.0.0.9","giaddr":"0.0.0.0"})",
     "missing field `xid`"},
    {outcome<DhcpMessage>,
     R"({"Op":"Ack","xid":1,"client_mac":[0,0,0,0,0,1],"ciaddr":"0.0.0.0","yiaddr":"10.0.0.9","giaddr":"0.0.0.0"})",
     "missing field `op`"},
    {outcome<DhcpMessage>,
     R"(["Ack",1,[0,0,0,0,0,1],"0.0.0.0","10.0.0.9","0.0.0.0",null,null,null,null,null,null,null])",
     R"(={"ciaddr":"0.0.0.0","client_mac":[0,0,0,0,0,1],"dns":null,"domain":null,"giaddr":"0.0.0.0",)"
     R"("lease_secs":null,"mask":null,"op":"Ack","requested_ip":null,"router":null,"server_id":null,"wlc":null,)"
     R"("xid":1,"yiaddr":"10.0.0.9"})"},
    {outcome<DhcpMessage>,
     R"(["Ack",1,[0,0,0,0,0,1],"0.0.0.0","10.0.0.9","0.0.0.0",null,null,null,null,null,null])",
     "invalid length 12, expected struct DhcpMessage with 14 elements"},
    {outcome<DhcpMessage>,
     R"(["Ack",1,[0,0,0,0,0,1],"0.0.0.0","10.0.0.9","0.0.0.0",null,null,null,null,null,null,null,null,null])",
     "invalid length 15, expected fewer elements in array"},
    {outcome<DhcpMessage>, R"({"op":"Ack","client_mac":[0,0,0,0,1]})",
     "invalid length 5, expected an array of length 6"},
    {outcome<DhcpMessage>, R"({"op":"Ack","client_mac":"00:00:00:00:00:01"})",
     "invalid type: string \"00:00:00:00:00:01\", expected an array of length 6"},
    {outcome<DhcpMessage>, R"({"op":"Ack","client_mac":[0,0,0,0,0,256]})",
     "invalid value: integer `256`, expected u8"},
    {outcome<DhcpMessage>, R"({"lease_secs":4294967296})",
     "invalid value: integer `4294967296`, expected u32"},
    {outcome<DhcpMessage>, R"({"op":"Offered"})",
     "unknown variant `Offered`, expected one of `Discover`, `Offer`, `Request`, `Ack`, `Nak`, `Release`"},
    {outcome<DnsMessage>, R"([1,"a",false,null])",
     "invalid length 4, expected struct DnsMessage with 5 elements"},
    {outcome<DnsMessage>, R"([1,"a",false,null,"nameError"])",
     "unknown variant `nameError`, expected `NoError` or `NameError`"},
    {outcome<DnsMessage>, R"({"id":65536})", "invalid value: integer `65536`, expected u16"},
    {outcome<Dhcpv6Message>, R"({"kind":"Solicit","xid":1,"client":[0,0,0,0,0,1],"wants_address":true})",
     "missing field `dns`"},
    {outcome<Dhcpv6Message>,
     R"({"kind":"Solicit","xid":1,"client":[0,0,0,0,0,1],"wants_address":true,"dns":"::1"})",
     "invalid type: string \"::1\", expected a sequence"},
    {outcome<Dhcpv6Message>, R"(["Reply",1,[0,0,0,0,0,1],null,false,null,[],null,null])",
     R"(={"address":null,"client":[0,0,0,0,0,1],"dns":[],"domain":null,"kind":"Reply","server":null,)"
     R"("status":null,"wants_address":false,"xid":1})"},
    {outcome<Dhcpv6Message>, R"(["Reply",1,[0,0,0,0,0,1],null,false,null,[],null])",
     "invalid length 8, expected struct Dhcpv6Message with 9 elements"},
    {outcome<Dhcpv6Message>, R"({"kind":"Nak"})",
     "unknown variant `Nak`, expected one of `Solicit`, `Advertise`, `Request`, `Reply`, "
     "`InformationRequest`"},
    {outcome<Dhcpv6Message>, R"({"address":{"addr":"fe80::1%1","len":64}})", "invalid IPv6 address syntax"},
    {outcome<Dhcpv6Message>, R"({"address":5})", "invalid type: integer `5`, expected struct Ipv6Cidr"},
    // ---- NTP and syslog ----
    {outcome<NtpMessage>, R"({"mode":"Client","stratum":1,"reference":"1.1.1.1"})",
     "missing field `transmit_ms`"},
    {outcome<NtpMessage>, "{}", "missing field `mode`"},
    {outcome<NtpMessage>, R"(["Client",1,"1.1.1.1",-9223372036854775808])",
     R"(={"mode":"Client","reference":"1.1.1.1","stratum":1,"transmit_ms":-9223372036854775808})"},
    {outcome<NtpMessage>, R"(["Client",1,"1.1.1.1",9223372036854775808])",
     "invalid value: integer `9223372036854775808`, expected i64"},
    {outcome<NtpMessage>, R"(["Client",1,"1.1.1.1",1.5])",
     "invalid type: floating point `1.5`, expected i64"},
    {outcome<NtpMessage>, R"(["client",1,"1.1.1.1",0])",
     "unknown variant `client`, expected `Client` or `Server`"},
    {outcome<NtpMessage>, R"(["Client",1,"1.1.1.1"])",
     "invalid length 3, expected struct NtpMessage with 4 elements"},
    {outcome<NtpMessage>, R"(["Client",1,"1.1.1.1",0,0])",
     "invalid length 5, expected fewer elements in array"},
    {outcome<SyslogMessage>, R"({"severity":256,"text":""})", "invalid value: integer `256`, expected u8"},
    {outcome<SyslogMessage>, R"(["text",1])", "invalid type: string \"text\", expected u8"},
    {outcome<SyslogMessage>, R"([1])", "invalid length 1, expected struct SyslogMessage with 2 elements"},
    {outcome<SyslogMessage>, R"({"severity":1,"Text":"x"})", "missing field `text`"},
    // ---- HSRP, wireless LANs, RADIUS ----
    {outcome<HsrpMessage>, R"([1,"Hello","Init",3,10,100,1])",
     "invalid length 7, expected struct HsrpMessage with 8 elements"},
    {outcome<HsrpMessage>, R"([1,"Hello","Init",3,10,100,1,"1.1.1.1",0])",
     "invalid length 9, expected fewer elements in array"},
    {outcome<HsrpMessage>, R"({"hello":65536})", "invalid value: integer `65536`, expected u16"},
    {outcome<HsrpMessage>, R"({"op":"coup"})",
     "unknown variant `coup`, expected one of `Hello`, `Coup`, `Resign`"},
    {outcome<HsrpMessage>, R"({"version":1,"op":"Coup","state":"Speak","hello":3,"priority":1,"group":1})",
     "missing field `hold`"},
    {outcome<HsrpMessage>, R"({"Version":1})", "missing field `version`"},
    {outcome<Wlan>, R"({"ssid":"a","security":"Open","passphrase":"","radius_secret":""})",
     R"(={"passphrase":"","radius":null,"radius_secret":"","security":"Open","ssid":"a"})"},
    {outcome<Wlan>, R"({"ssid":"a","security":"Open","passphrase":"","radius":"10.0.0","radius_secret":""})",
     "invalid IPv4 address syntax"},
    {outcome<Wlan>, R"(["a","Open","",null])", "invalid length 4, expected struct Wlan with 5 elements"},
    {outcome<Wlan>, R"({"security":"wpa2psk"})",
     "unknown variant `wpa2psk`, expected one of `Open`, `Wpa2Psk`, `Wpa2Enterprise`"},
    {outcome<RadiusMessage>, R"({"calling_station":[1,2,3,4,5,6,7]})",
     "invalid length 7, expected fewer elements in array"},
    {outcome<RadiusMessage>, R"({"id":-1})", "invalid value: integer `-1`, expected u8"},
    // ---- RIP and EIGRP ----
    {outcome<RipMessage>, R"([true,2])", "invalid length 2, expected struct RipMessage with 3 elements"},
    {outcome<RipMessage>, R"([true,2,[],0])", "invalid length 4, expected fewer elements in array"},
    {outcome<RipMessage>, R"({"response":1})", "invalid type: integer `1`, expected a boolean"},
    {outcome<RipMessage>, R"({"response":true,"version":2,"entries":{}})",
     "invalid type: map, expected a sequence"},
    {outcome<RipEntry>, R"({"net":"10.0.0.0","next_hop":"0.0.0.0","metric":255})",
     R"(={"mask":null,"metric":255,"net":"10.0.0.0","next_hop":"0.0.0.0"})"},
    {outcome<RipEntry>, R"(["10.0.0.0",null,"0.0.0.0"])",
     "invalid length 3, expected struct RipEntry with 4 elements"},
    {outcome<RipEntry>, R"({"net":"10.0.0.0"})", "missing field `next_hop`"},
    {outcome<RipEntry>, R"({"metric":256})", "invalid value: integer `256`, expected u8"},
    {outcome<EigrpPacket>, R"([1])", "invalid length 1, expected struct EigrpPacket with 2 elements"},
    {outcome<EigrpPacket>, R"({"asn":65536})", "invalid value: integer `65536`, expected u16"},
    {outcome<EigrpPacket>, R"({"asn":1,"op":"Update"})",
     "invalid type: unit variant, expected newtype variant"},
    {outcome<EigrpPacket>, R"({"asn":1,"op":{"Update":null}})", "invalid type: null, expected a sequence"},
    {outcome<EigrpPacket>, R"({"asn":1,"op":{"Hello":{"hold":15}}})",
     R"(={"asn":1,"op":{"Hello":{"hold":15}}})"},
    {outcome<EigrpRoute>, R"({"delay":-1})", "invalid value: integer `-1`, expected u64"},
    {outcome<EigrpRoute>, R"({"bw_kbps":4294967296})", "invalid value: integer `4294967296`, expected u32"},
    {outcome<EigrpRoute>, R"({"external":"true"})", "invalid type: string \"true\", expected a boolean"},
    {outcome<EigrpRoute>, R"({"net":"10.0.0.0","len":8,"bw_kbps":1})", "missing field `delay`"},
    {outcome<EigrpRoute>, R"("route")", "invalid type: string \"route\", expected struct EigrpRoute"},
    // ---- OSPF ----
    {outcome<OspfPacket>, R"({"router_id":"1.1.1.1","body":{"LsAck":{"headers":[]}}})",
     "missing field `area`"},
    {outcome<OspfPacket>, "{}", "missing field `router_id`"},
    {outcome<OspfPacket>, R"({"router_id":"x","area":-1})", "invalid value: integer `-1`, expected u32"},
    {outcome<OspfPacket>, R"({"router_id":"1.1.1.1","area":0,"body":"LsAck"})",
     "invalid type: unit variant, expected struct variant"},
    {outcome<OspfPacket>, R"({"router_id":"1.1.1.1","area":0,"body":{"Hello":{"hold":15}}})",
     "missing field `mask`"},
    {outcome<OspfPacket>,
     R"({"router_id":"1.1.1.1","area":0,"body":{"Hello":{"mask":"255.0.0.0","hello_interval":10,"priority":1,"dr":"0.0.0.0","bdr":"0.0.0.0","x":1}}})",
     "missing field `dead_interval`"},
    {outcome<LsaHeader>, R"({"key":["Router","1.1.1.1","1.1.1.1"],"seq":1,"seq":2})",
     R"(={"key":{"adv_router":"1.1.1.1","kind":"Router","link_state_id":"1.1.1.1"},"seq":2})"},
    {outcome<LsaHeader>, R"({"key":["Router","1.1.1.1","1.1.1.1"],"Seq":1})", "missing field `seq`"},
    {outcome<LsaKey>, R"(["Router","1.1.1.1","1.1.1.1",0])",
     "invalid length 4, expected fewer elements in array"},
    {outcome<LsaKey>, R"({"kind":{"Router":{"links":[]}}})", "invalid type: map, expected unit"},
    {outcome<LsaKey>, R"({"kind":"router"})",
     "unknown variant `router`, expected one of `Router`, `Network`, `Summary`, `AsbrSummary`, `External`"},
    {outcome<Lsa>, R"([{"key":["Router","1.1.1.1","1.1.1.1"],"seq":1},false])",
     "invalid length 2, expected struct Lsa with 3 elements"},
    {outcome<Lsa>, "{}", "missing field `header`"},
    {outcome<Lsa>, R"({"withdrawn":0})", "invalid type: integer `0`, expected a boolean"},
    {outcome<Lsa>, R"({"body":"Router"})", "invalid type: unit variant, expected struct variant"},
    {outcome<Lsa>, R"({"body":{"Stub":["10.0.0.0","255.0.0.0",10]}})",
     "unknown variant `Stub`, expected one of `Router`, `Network`, `External`, `Summary`"},
    {outcome<Lsa>, R"({"body":{"Router":{"links":[{"Stub":["10.0.0.0","255.0.0.0",10]}]}}})",
     "invalid type: sequence, expected struct variant"},
    {outcome<Lsa>, R"({"body":{"External":{"mask":"255.255.255.0","metric":4294967296}}})",
     "invalid value: integer `4294967296`, expected u32"},
    // ---- TCP payloads ----
    {outcome<TcpPayload>, R"({"None":{}})", "invalid type: map, expected unit"},
    {outcome<TcpPayload>, "null", "invalid type: null, expected string or map"},
    {outcome<TcpPayload>, R"({"HttpRequest":{"host":"a","path":"/"}})",
     R"(={"HttpRequest":{"cookie":null,"form":null,"host":"a","path":"/"}})"},
    {outcome<TcpPayload>, R"({"HttpRequest":{"path":7,"host":8}})",
     "invalid type: integer `8`, expected a string"},
    {outcome<TcpPayload>, R"({"HttpRequest":["a","/",null,null]})",
     "invalid type: sequence, expected struct variant"},
    {outcome<TcpPayload>, R"({"HttpResponse":{"body":"hello"}})", "missing field `status`"},
    {outcome<TcpPayload>, R"({"HttpResponse":{"status":200.0,"body":"hello"}})",
     "invalid type: floating point `200.0`, expected u16"},
    {outcome<TcpPayload>, R"({"TermInput":{"line":"enable"}})", "missing field `encrypted`"},
    {outcome<TcpPayload>, R"({"SmtpSend":{"mail":"hi"}})",
     "invalid type: string \"hi\", expected struct Mail"},
    {outcome<TcpPayload>, R"({"Pop3Reply":{"ok":true,"text":"hello","mails":{}}})",
     "invalid type: map, expected a sequence"},
    {outcome<TcpPayload>, R"("Tacacs")", "invalid type: unit variant, expected newtype variant"},
    {outcome<TcpPayload>, R"({"Tacacs":"Start"})", "invalid type: unit variant, expected struct variant"},
    {outcome<TcpPayload>, R"({"Tacacs":{"Reply":{}}})", "missing field `status`"},
    {outcome<TcpPayload>, R"({"Tacacs":{"Stop":{}}})", "unknown variant `Stop`, expected `Start` or `Reply`"},
    {outcome<TcpPayload>, R"({"FtpCommand":{"List":null}})", R"(={"FtpCommand":"List"})"},
    {outcome<TcpPayload>, R"({"FtpCommand":{"User":null}})", "invalid type: null, expected a string"},
    {outcome<TcpPayload>, R"({"FtpCommand":{"Put":"sampleFile.txt"}})",
     "invalid type: string \"sampleFile.txt\", expected struct FileData"},
    {outcome<TcpPayload>, R"({"FtpCommand":"Rename"})", "invalid type: unit variant, expected tuple variant"},
    {outcome<TcpPayload>, R"({"FtpCommand":{"Rename":[]}})",
     "invalid type: null, expected tuple variant FtpCommand::Rename"},
    {outcome<TcpPayload>, R"({"FtpCommand":{"Rename":["a"]}})",
     "invalid length 1, expected tuple variant FtpCommand::Rename with 2 elements"},
    {outcome<TcpPayload>, R"({"FtpCommand":{"Rename":["a","b","c"]}})",
     "invalid length 3, expected fewer elements in array"},
    {outcome<TcpPayload>, R"({"FtpCommand":{"Rename":[1,"b"]}})",
     "invalid type: integer `1`, expected a string"},
    {outcome<TcpPayload>, R"({"FtpReply":[1,"",null,[]]})",
     R"(={"FtpReply":{"code":1,"file":null,"listing":[],"text":""}})"},
    {outcome<TcpPayload>, R"({"Iot":{"Ack":{}}})", "invalid type: map, expected unit"},
    {outcome<TcpPayload>, R"({"Iot":{"Register":{"user":5,"serial":-1}}})",
     "invalid value: integer `-1`, expected u32"},
    {outcome<TcpPayload>, R"({"Iot":{"Register":{"password":""}}})", "missing field `name`"},
    {outcome<TcpPayload>, R"({"Iot":{"Update":{"state":{"on":"true"}}}})",
     "invalid type: map, expected a sequence"},
    {outcome<TcpPayload>, R"({"Iot":{"Update":{"state":["on"]}}})",
     "invalid type: string \"on\", expected a tuple of size 2"},
    {outcome<TcpPayload>, R"({"Iot":{"Update":{"state":[[]]}}})",
     "invalid length 0, expected a tuple of size 2"},
    {outcome<TcpPayload>, R"({"Iot":{"Update":{"state":[["on","true","x"]]}}})",
     "invalid length 3, expected fewer elements in array"},
    {outcome<TcpPayload>, R"({"Iot":{"Update":{"state":[["on",true]]}}})",
     "invalid type: boolean `true`, expected a string"},
    {outcome<TcpPayload>, R"({"None":null,"Iot":"Ack"})",
     "invalid value: map, expected map with a single key"},
    {outcome<TcpPayload>, R"("none")",
     "unknown variant `none`, expected one of `None`, `HttpRequest`, `HttpResponse`, `TermInput`, "
     "`TermEcho`, "
     "`Tacacs`, `FtpCommand`, `FtpReply`, `SmtpSend`, `SmtpReply`, `Pop3Request`, `Pop3Reply`, `Iot`"},
};

TEST(PacketRecord, ReadingEdgeCases) {
  // c.json becomes a string_view for the call, and the returned std::string is compared by
  // characters. The JSON is streamed after the check because many rows share the same error text,
  // and the input is what tells them apart.
  for (const ReadCase& c : kReadCases) EXPECT_EQ(c.read(c.json), c.outcome) << c.json;
}

}  // namespace
}  // namespace qmx
