/*
 * Compares debug_text output for LSA headers, bodies and keys with exact strings, so a change in
 * spacing, field names, field order or number format fails a test.
 */
#include "pdu/lsa_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qmx {
namespace {

// Use it only with well-formed literals, since the parse result is not checked before value().
Ipv4Addr ip(const char* t) { return Ipv4Addr::parse(t).value(); }

// The database listing's checksum is taken over these texts, so they are
// compared byte for byte.
TEST(LsaText, RouterLsaOfOneStubLink) {
  // seq lies above 2147483647, so printing it as a signed 32-bit number would give -2147483647 and
  // fail.
  LsaHeader header{{LsaType::Router, ip("1.1.1.1"), ip("1.1.1.1")}, 2147483649u};
  LsaBody body = RouterLsa{{StubLink{ip("10.0.0.0"), ip("255.0.0.0"), 1}}};
  EXPECT_EQ(debug_text(header),
            "LsaHeader { key: LsaKey { kind: Router, link_state_id: 1.1.1.1, adv_router: 1.1.1.1 }, seq: "
            "2147483649 }");
  EXPECT_EQ(debug_text(body), "Router { links: [Stub { net: 10.0.0.0, mask: 255.0.0.0, cost: 1 }] }");
}

TEST(LsaText, EveryRecordForm) {
  struct Case {
    LsaBody body;
    std::string text;
  };
  // Lists appear empty and with two entries, which pins both the bare [] and the comma between
  // entries.
  const Case cases[] = {
      {RouterLsa{}, "Router { links: [] }"},
      {RouterLsa{{PointToPointLink{ip("2.2.2.2"), ip("10.0.12.1"), 64},
                  TransitLink{ip("10.0.0.2"), ip("10.0.0.1"), 10}}},
       "Router { links: [PointToPoint { neighbor: 2.2.2.2, iface_ip: 10.0.12.1, cost: 64 }, "
       "Transit { dr_ip: 10.0.0.2, iface_ip: 10.0.0.1, cost: 10 }] }"},
      {NetworkLsa{ip("255.255.255.0"), {}}, "Network { mask: 255.255.255.0, attached: [] }"},
      {NetworkLsa{ip("255.255.255.0"), {ip("1.1.1.1"), ip("2.2.2.2")}},
       "Network { mask: 255.255.255.0, attached: [1.1.1.1, 2.2.2.2] }"},
      {SummaryLsa{ip("255.255.0.0"), 74}, "Summary { mask: 255.255.0.0, metric: 74 }"},
      {ExternalLsa{ip("0.0.0.0"), 4294967295u}, "External { mask: 0.0.0.0, metric: 4294967295 }"},
  };
  for (const Case& c : cases) EXPECT_EQ(debug_text(c.body), c.text);
  EXPECT_EQ(debug_text(LsaKey{LsaType::AsbrSummary, ip("3.3.3.3"), ip("4.4.4.4")}),
            "LsaKey { kind: AsbrSummary, link_state_id: 3.3.3.3, adv_router: 4.4.4.4 }");
}

}  // namespace
}  // namespace qmx
