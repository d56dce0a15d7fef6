/*
 * Checks that names, values and held alternatives of the protocol records agree. A shared template
 * walks each plain enumeration's name table in both directions, so it needs values that start at 0
 * and run without gaps. Further tests build variants, look up the name of what they hold, and
 * check IP protocol numbers and packet equality.
 */
#include "pdu/names.h"

#include <gtest/gtest.h>

#include <string>

#include "pdu/frame.h"

namespace qmx {
namespace {

// Every name of a plain enumeration maps back to its own value, and names are
// matched exactly.
template <NamedEnum E>
void expect_round_trip(size_t expected_count) {
  const auto& names = enum_names(E{});
  // The loop below would also pass on a table that lost its last name, so the count passed in is
  // what catches that. A new enumerator needs the count in its call raised.
  EXPECT_EQ(names.size(), expected_count);
  for (size_t i = 0; i < names.size(); ++i) {
    auto e = static_cast<E>(i);
    EXPECT_EQ(enum_name(e), names[i]);
    EXPECT_EQ(enum_from_name<E>(names[i]), e) << names[i];
    std::string lower(names[i]);
    // Setting bit 0x20 turns 'D' (0x44) into 'd' (0x64). A name that began with a lower-case
    // letter would stay unchanged, still be found, and fail the check.
    lower[0] = static_cast<char>(lower[0] | 0x20);
    EXPECT_FALSE(enum_from_name<E>(lower).has_value()) << lower;
  }
  EXPECT_FALSE(enum_from_name<E>("").has_value());
  // One past the end has no name: for DhcpOp that is value 6, and the result is empty text.
  EXPECT_EQ(enum_name(static_cast<E>(names.size())), "");
}

TEST(EnumNames, PlainEnumerationsRoundTrip) {
  expect_round_trip<DhcpOp>(6);
  expect_round_trip<DnsRcode>(2);
  expect_round_trip<RadiusCode>(3);
  expect_round_trip<WlanSecurity>(3);
  expect_round_trip<HsrpOp>(3);
  expect_round_trip<HsrpState>(5);
  expect_round_trip<NtpMode>(2);
  expect_round_trip<Dhcpv6Kind>(5);
  expect_round_trip<TacacsStatus>(3);
  expect_round_trip<UnreachCode>(5);
  expect_round_trip<LsaType>(5);
  expect_round_trip<Ospf3LsaType>(6);
  expect_round_trip<ArpOp>(2);
  expect_round_trip<PduKind>(27);
}

TEST(EnumNames, VariantNamesFollowTheHeldAlternative) {
  // Each call also checks at compile time that the table has one name per
  // alternative.
  EXPECT_EQ(variant_name(L4Payload{EigrpPacket{}}), "Eigrp");
  EXPECT_EQ(variant_name(IcmpMessage{IcmpTimeExceeded{}}), "TimeExceeded");
  EXPECT_EQ(variant_name(UdpPayload{UdpData{}}), "Data");
  EXPECT_EQ(variant_name(UdpPayload{TftpMessage{}}), "Tftp");
  EXPECT_EQ(variant_name(TftpMessage{TftpError{}}), "Error");
  EXPECT_EQ(variant_name(CapwapMessage{CapwapEchoResponse{}}), "EchoResponse");
  // A default-built std::variant holds its first alternative, here the one named None.
  EXPECT_EQ(variant_name(TcpPayload{}), "None");
  EXPECT_EQ(variant_name(TcpPayload{IotMessage{}}), "Iot");
  EXPECT_EQ(variant_name(TcpPayload{FtpReply{}}), "FtpReply");
  EXPECT_EQ(variant_name(TacacsMessage{TacacsReply{}}), "Reply");
  EXPECT_EQ(variant_name(FtpCommand{FtpRename{}}), "Rename");
  EXPECT_EQ(variant_name(IotMessage{IotCommand{}}), "Command");
  EXPECT_EQ(variant_name(EigrpOp{EigrpReply{}}), "Reply");
  EXPECT_EQ(variant_name(OspfBody{OspfLsAck{}}), "LsAck");
  EXPECT_EQ(variant_name(LsaBody{SummaryLsa{}}), "Summary");
  EXPECT_EQ(variant_name(RouterLink{StubLink{}}), "Stub");
  EXPECT_EQ(variant_name(Ipv6Payload{Ospf3Packet{}}), "Ospf3");
  EXPECT_EQ(variant_name(Icmp6Message{NeighborAdvertisement{}}), "NeighborAdvertisement");
  EXPECT_EQ(variant_name(Ospf3Body{Ospf3LsUpdate{}}), "LsUpdate");
  EXPECT_EQ(variant_name(Ospf3LsaBody{Ospf3ExternalLsa{}}), "External");
  EXPECT_EQ(variant_name(Ospf3RouterLink{Ospf3TransitLink{}}), "Transit");
  EXPECT_EQ(variant_name(FramePayload{Bpdu{}}), "Bpdu");
}

TEST(PacketRecords, ProtocolNumbersAndValueEquality) {
  EXPECT_EQ(ip_protocol(L4Payload{IcmpMessage{}}), 1);
  EXPECT_EQ(ip_protocol(L4Payload{UdpDatagram{}}), 17);
  EXPECT_EQ(ip_protocol(L4Payload{TcpSegment{}}), 6);
  EXPECT_EQ(ip_protocol(L4Payload{OspfPacket{}}), 89);
  EXPECT_EQ(ip_protocol(L4Payload{EigrpPacket{}}), 88);

  // Deep copies compare equal, and a change deep inside is seen.
  Ipv4Packet a{
      Ipv4Addr::from_octets(10, 0, 0, 1), Ipv4Addr::from_octets(10, 0, 0, 2), 64, 7,
      TcpSegment{
          1025, 25, 1, 0, {.ack = true, .psh = true}, SmtpSend{Mail{"a@x", "b@x", "subject", "body"}}}};
  Ipv4Packet b = a;
  EXPECT_EQ(a, b);
  // std::get throws if another alternative is held. If b shared storage with a, this write would
  // change both and the next check would fail.
  std::get<SmtpSend>(std::get<TcpSegment>(b.payload).payload).mail.body = "other";
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace qmx
