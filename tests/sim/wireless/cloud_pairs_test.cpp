// A WAN cloud's pairs: the checks of pairing, the replacement of a line
// port's pair, and a router behind a DSL modem reaching one on the far side.
#include <gtest/gtest.h>

#include "sim/wireless/cloud_pairs.h"
#include "sim/wireless/wireless_fixture.h"

namespace qmx::test {
namespace {

// Tests which ports of a WAN cloud may be paired and that frames cross only between paired ports.
// The first test works on the pair list alone, through adding and removing. The second builds a
// path of router, modem, cloud and router and pings over it before and after the pair exists, so
// the pair is the only difference between failure and success.
IfName name(std::string_view text) { return *IfName::parse(text); }

TEST(CloudPairs, PairingChecksBothPortsAndReplacesALinePortsPair) {
  IpWorld net;
  const DeviceKey cloud = net.add("cloud");
  struct Case {
    const char* line;
    const char* eth;
    const char* error;
  };
  // The rows cover a wrong kind of port and a port the cloud lacks, on each side. The last row
  // names Ethernet9 in its error, so Coaxial1 itself was accepted.
  const Case refused[] = {
      {"Ethernet0", "Ethernet1", "Ethernet0 is not a DSL or cable port."},
      {"Modem0", "Coaxial0", "Coaxial0 is not an Ethernet port."},
      {"Modem7", "Ethernet0", "Modem7 is not a DSL or cable port."},
      {"Coaxial1", "Ethernet9", "Ethernet9 is not an Ethernet port."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.line);
    const Status s = add_cloud_pair(net.w, cloud, name(c.line), name(c.eth));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), c.error);
  }
  EXPECT_TRUE(net.w.device(cloud).cloud.pairs.empty());

  ASSERT_TRUE(add_cloud_pair(net.w, cloud, name("Modem0"), name("Ethernet0")).ok());
  ASSERT_TRUE(add_cloud_pair(net.w, cloud, name("Coaxial0"), name("Ethernet0")).ok());
  // Modem0 already has a pair, so this one replaces it and lands after Coaxial0's: the list ends
  // as Coaxial0 with Ethernet0, then Modem0 with Ethernet1.
  ASSERT_TRUE(add_cloud_pair(net.w, cloud, name("Modem0"), name("Ethernet1")).ok());
  // Held by reference, so the removals below show through it.
  const auto& pairs = net.w.device(cloud).cloud.pairs;
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], (CloudPair{name("Coaxial0"), name("Ethernet0")}));
  EXPECT_EQ(pairs[1], (CloudPair{name("Modem0"), name("Ethernet1")}));
  remove_cloud_pair(net.w, cloud, name("Coaxial0"));
  // Coaxial1 has no pair; removing it must leave the others alone.
  remove_cloud_pair(net.w, cloud, name("Coaxial1"));
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].line, name("Modem0"));
}

// RA behind a DSL modem on the cloud's Modem0, RB on its Ethernet0.
TEST(CloudPairs, FramesCrossTheCloudOnlyAlongAPair) {
  IpWorld net;
  const DeviceKey ra = net.add("router-2g");
  const DeviceKey modem = net.add("dsl-modem");
  const DeviceKey cloud = net.add("cloud");
  const DeviceKey rb = net.add("router-2g");
  const Device& c = net.w.device(cloud);
  net.link(ra, 0, modem, 1);
  net.link(modem, 0, cloud, *c.find_port(name("Modem0")));
  net.link(cloud, *c.find_port(name("Ethernet0")), rb, 0);
  net.address(ra, 0, "198.51.100.1/24");
  net.address(rb, 0, "198.51.100.2/24");
  net.run_seconds(1);

  const uint64_t from = net.w.trace.next_seq;
  // Two probes time out (T), and D closes the run.
  EXPECT_EQ(outcome_letters(net.ping(ra, "198.51.100.2", 2)), "TTD");
  bool dropped_note = false;
  for (const TraceRecord& r : net.records_at(cloud, from))
    dropped_note = dropped_note || dropped(r) == "No cloud connection is set up for Modem0; frame dropped.";
  EXPECT_TRUE(dropped_note);

  ASSERT_TRUE(add_cloud_pair(net.w, cloud, name("Modem0"), name("Ethernet0")).ok());
  const std::string letters = outcome_letters(net.ping(ra, "198.51.100.2"));
  // Three replies in a row are enough. The exact string is not fixed, because the first probe may
  // be lost while ARP resolves, which could not happen earlier with the cloud dropping the frames.
  EXPECT_NE(letters.find("RRR"), std::string::npos) << letters;
  EXPECT_TRUE(any_note(net.records_at(cloud), "The cloud connects this port to Et0; forward the frame."));
}

}  // namespace
}  // namespace qmx::test
