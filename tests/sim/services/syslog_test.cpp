// Log messages of a router on their way to a syslog server: the trap level
// decides which lines leave, and a clock set by NTP stamps them without "*".
#include <gtest/gtest.h>

#include "sim/hooks.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

TEST(Syslog, AnUnpluggedCableSendsOnlyTheLinesUpToTheTrapLevel) {
  IpWorld net;
  const DeviceKey r1 = net.add("router-2g");
  const DeviceKey r2 = net.add("router-2g");
  const DeviceKey server = net.add("server");
  net.link(r1, 0, server, 0);
  const LinkKey cable = net.link(r1, 1, r2, 0);
  net.address(r1, 0, "10.0.0.1/24");
  net.address(r1, 1, "10.1.0.1/24");
  net.address(r2, 0, "10.1.0.2/24");
  net.address(server, 0, "10.0.0.5/24");
  Device& r = net.w.device(r1);
  r.ios.logging.hosts = {ip("10.0.0.5")};
  r.ios.logging.trap = 4;
  r.ios.logging.timestamps = true;
  r.ios.ntp.servers = {ip("10.0.0.5")};
  net.run_seconds(5);
  net.w.device(server).services.syslog.clear();
  const uint64_t sent_before = net.w.device(r1).logged_state.log.sent;

  net.w.disconnect(cable);
  net.run_seconds(2);
  const std::vector<SyslogEntry>& got = net.w.device(server).services.syslog;
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].host, ip("10.0.0.1"));
  // Stamped with the server's own date, which the router now shares.
  EXPECT_TRUE(got[0].message.starts_with("Jan  1 00:00:")) << got[0].message;
  EXPECT_TRUE(
      got[0].message.ends_with(": %LINK-3-UPDOWN: Interface GigabitEthernet0/1, changed state to down"));
  EXPECT_EQ(got[0].time.substr(0, 10), "2025-01-01");
  EXPECT_EQ(net.w.device(r1).logged_state.log.sent, sent_before + 1);
  bool lineproto_buffered = false;
  for (const LogEntry& e : net.w.device(r1).logged_state.log.entries)
    lineproto_buffered |= e.text.find("%LINEPROTO-5-UPDOWN") != std::string::npos;
  EXPECT_TRUE(lineproto_buffered);
}

}  // namespace
}  // namespace qmx::test
