// The Traffic Generator's form checks and its log, against a stepped world.
#include "gui/desktop/traffic_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "sim/kernel/world.h"

namespace qmx {
namespace {

// Spoils one field at a time in an otherwise valid form and expects build_spec() to answer with
// that field's message in place of a TrafficSpec.
TEST(TrafficGeneratorForm, FieldChecksInOrder) {
  struct Case {
    // Index into the application presets: 0 is ping, 3 HTTP and 14 custom UDP.
    std::size_t application;
    const char* field;
    const char* value;
    const char* error;
  };
  // Most numeric rows sit just outside a limit, such as 256 for the TTL or 65001 for the size. An
  // empty port is an error only for custom UDP, which has no preset port to fall back on.
  const Case cases[] = {
      {0, "destination", "192.168.1", "Invalid destination IP address"},
      {14, "destination_port", "", "Type a destination port"},
      {3, "destination_port", "0", "Destination port must be 1\u201365535"},
      {3, "destination_port", "70000", "Destination port must be 1\u201365535"},
      {3, "source_port", "0", "Source port must be 1\u201365535"},
      {0, "ttl", "0", "TTL must be 1\u2013255"},
      {0, "ttl", "256", "TTL must be 1\u2013255"},
      {0, "ttl", "", "TTL must be 1\u2013255"},
      {3, "sequence", "x", "Invalid sequence number"},
      {3, "size", "", "Size must be 0\u201365000"},  // hidden for TCP, still checked
      {0, "size", "65001", "Size must be 0\u201365000"},
      {0, "interval", "0.05", "Interval must be 0.1\u20133600 seconds"},
      {0, "interval", "3601", "Interval must be 0.1\u20133600 seconds"},
  };
  for (const Case& c : cases) {
    TrafficGenerator tg;
    tg.destination = "192.168.1.11";
    // Has to come before the field is spoiled, because choosing an application rewrites the
    // destination port.
    tg.choose_application(c.application);
    // The interval is checked only for periodic traffic, so without this the interval rows would
    // be accepted.
    tg.periodic = true;
    const std::string field = c.field;
    // The last branch catches every other name, so a misspelt field in the table would change the
    // interval instead of failing.
    std::string* target = field == "destination"        ? &tg.destination
                          : field == "destination_port" ? &tg.destination_port
                          : field == "source_port"      ? &tg.source_port
                          : field == "ttl"              ? &tg.ttl
                          : field == "sequence"         ? &tg.sequence
                          : field == "size"             ? &tg.size
                                                        : &tg.interval;
    *target = c.value;
    const auto spec = tg.build_spec();
    ASSERT_TRUE(std::holds_alternative<std::string>(spec)) << c.field << "=" << c.value;
    EXPECT_EQ(std::get<std::string>(spec), c.error) << c.field << "=" << c.value;
  }
}

TEST(TrafficGeneratorForm, PresetsAndAcceptedValues) {
  TrafficGenerator tg;
  tg.destination = " 10.0.0.5 ";
  tg.choose_application(3);  // HTTP
  EXPECT_EQ(tg.destination_port, "80");
  // A port typed by hand does not outlive the next choice of application: 8080 gives way to 443.
  tg.destination_port = "8080";
  tg.choose_application(4);  // HTTPS
  EXPECT_EQ(tg.destination_port, "443");
  tg.choose_application(14);  // Custom UDP
  EXPECT_EQ(tg.destination_port, "");
  tg.choose_application(3);
  tg.destination_port = "";  // the preset's port
  tg.size = "0";
  tg.interval = "bad";  // ignored for a single shot
  // Blank port, zero size and unreadable interval are all accepted here: the port falls back to
  // 80, zero is the lowest size, and a single shot does not use the interval.
  const auto spec = tg.build_spec();
  ASSERT_TRUE(std::holds_alternative<TrafficSpec>(spec));
  const TrafficSpec& s = std::get<TrafficSpec>(spec);
  EXPECT_EQ(s.dst_port, 80);
  EXPECT_FALSE(s.src_port);
  EXPECT_EQ(s.protocol, TrafficProtocol::Tcp);
  EXPECT_EQ(s.size, 0);
  tg.periodic = true;
  tg.interval = "0.25";
  // The form takes seconds and the spec holds microseconds, so 0.25 becomes 250,000.
  EXPECT_EQ(std::get<TrafficSpec>(tg.build_spec()).interval, 250'000u);
}

// Two PCs on a switch, as the desktop's learner builds them.
struct TwoPcs {
  World w = World::create();
  DeviceKey pc1, pc2;
  TwoPcs() {
    // Spanning tree holds back a new switch port before it forwards. The fast setting and the five
    // simulated seconds at the end of the constructor let both ports settle before a test sends
    // its first packet.
    w.settings.fast_stp = true;
    const DeviceKey sw = *w.add_device("switch-24", 0, 0);
    pc1 = *w.add_device("pc", 0, 0);
    pc2 = *w.add_device("pc", 0, 0);
    for (auto [pc, port, addr] : {std::tuple{pc1, std::size_t{0}, "192.168.1.10/24"},
                                  std::tuple{pc2, std::size_t{1}, "192.168.1.11/24"}}) {
      const auto cable = w.auto_cable({pc, 0}, {sw, port});
      EXPECT_TRUE(cable);
      w.connect({pc, 0}, {sw, port}, *cable);
      w.device(pc).l3->ifaces[0].v4 = Ipv4Cidr::parse(addr);
    }
    w.update_links();
    w.advance(5'000'000);
  }
  // Polls after each 10 ms step, as the log grows and a finished job is let go only through
  // poll().
  void run(TrafficGenerator& tg, uint64_t us) {
    for (uint64_t t = 0; t < us; t += 10'000) {
      w.advance(10'000);
      tg.poll(w);
    }
  }
};

TEST(TrafficGeneratorFlow, PingLogsSentThenReplyAndEnds) {
  TwoPcs net;
  TrafficGenerator tg;
  tg.destination = "192.168.1.11";
  tg.send(net.w, net.pc1);
  // The "sent" line is there before any time has passed; the reply needs run().
  ASSERT_FALSE(tg.log.empty());
  EXPECT_EQ(tg.log[0], "1: sent ICMP echo request to 192.168.1.11 (32 bytes)");
  EXPECT_TRUE(tg.job);
  net.run(tg, 3'000'000);
  ASSERT_EQ(tg.log.size(), 2u);
  EXPECT_TRUE(tg.log[1].starts_with("1: Echo reply from 192.168.1.11: time=")) << tg.log[1];
  // Both PCs share a subnet, so no router lowers the TTL of 128 on the way.
  EXPECT_TRUE(tg.log[1].ends_with("ms TTL=128"));
  // A single shot ends by itself once answered, without stop().
  EXPECT_FALSE(tg.job);
}

TEST(TrafficGeneratorFlow, CustomUdpSeesPortUnreachableAndStopReplacesNothing) {
  TwoPcs net;
  TrafficGenerator tg;
  tg.destination = "192.168.1.11";
  tg.choose_application(14);
  // A refused form sets the error and starts nothing, so the log stays empty. The next valid send
  // must clear that error.
  tg.send(net.w, net.pc1);
  EXPECT_EQ(tg.error, "Type a destination port");
  EXPECT_TRUE(tg.log.empty());
  tg.destination_port = "5000";
  tg.send(net.w, net.pc1);
  EXPECT_FALSE(tg.error);
  // Nothing listens on port 5000 of the other PC, so its ICMP answer becomes the second log line.
  net.run(tg, 3'000'000);
  ASSERT_EQ(tg.log.size(), 2u);
  EXPECT_NE(tg.log[1].find("destination port unreachable"), std::string::npos) << tg.log[1];

  // A periodic flow: a second Send replaces it without "Stopped.", Stop
  // ends it with one.
  tg.choose_application(0);
  tg.periodic = true;
  tg.send(net.w, net.pc1);
  // Copied now, because the second send puts a new key into tg.job and the old one could no longer
  // be checked.
  const JobKey first = *tg.job;
  tg.send(net.w, net.pc1);
  EXPECT_FALSE(net.w.jobs.contains(first));
  EXPECT_EQ(std::count(tg.log.begin(), tg.log.end(), "Stopped."), 0);
  tg.stop(net.w);
  EXPECT_EQ(tg.log.back(), "Stopped.");
  EXPECT_FALSE(tg.job);
  // Checks the world itself, since an empty tg.job would not reveal a job left running.
  EXPECT_TRUE(net.w.device_job_keys(net.pc1).empty());
}

TEST(TrafficGeneratorFlow, LogKeepsTheNewest500Lines) {
  TwoPcs net;
  TrafficGenerator tg;
  tg.destination = "192.168.1.11";
  tg.periodic = true;
  tg.interval = "0.1";
  tg.send(net.w, net.pc1);
  // Thirty seconds at 0.1 s make about 300 requests, and with their replies about 600 lines,
  // enough to pass the limit of 500.
  net.run(tg, 30'000'000);
  EXPECT_EQ(tg.log.size(), kTrafficLogLimit);
  // The first packet's lines must be gone, which shows that the oldest are dropped and not the
  // newest refused.
  EXPECT_FALSE(tg.log.front().starts_with("1: "));
  // The flow is periodic and would go on, so release() has to take its job out of the world.
  tg.release(net.w);
  EXPECT_TRUE(net.w.device_job_keys(net.pc1).empty());
}

}  // namespace
}  // namespace qmx
