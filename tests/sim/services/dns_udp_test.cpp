// Name lookups against a server's records, and the UDP gate that decides
// which ports take plain data.
#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"
#include "sim/services/dns/dns.h"
#include "sim/services/applications/udp_service.h"

namespace qmx::test {
namespace {

// Runs name lookups between a pc and a server on one link, then checks which UDP ports accept
// plain data. Each lookup is a job in the world: starting it sends a query, simulated time must
// pass for the reply, and the result is read from the job's notices. Several tests save the
// trace's next sequence number before acting, so that only later records are searched for notes,
// drop reasons or datagrams. The gate is tested with datagrams in both directions and then
// directly, by device and port.
struct Named : IpWorld {
  DeviceKey pc = add("pc");
  DeviceKey server = add("server");
  Named() {
    link(pc, 0, server, 0);
    address(pc, 0, "10.0.0.2/24");
    address(server, 0, "10.0.0.5/24");
    stack(pc).dns_server = ip("10.0.0.5");
    Services& s = w.device(server).services;
    s.dns_on = true;
    // The two names differ only in letter case and have different addresses, so the address in an
    // answer shows which record won.
    s.dns_records = {{"web", ip("10.0.0.80")}, {"WEB", ip("10.0.0.81")}};
    run_seconds(1);
    // Both ARP caches warm, so each query is one frame each way.
    EXPECT_EQ(outcome_letters(ping(pc, "10.0.0.5", 1)), "RD");
  }
  // Returns the last answer among the notices, or nothing if none came. The start result is
  // dereferenced unchecked, so the pc must have a DNS server set.
  std::optional<notice::DnsAnswer> lookup(std::string_view name) {
    std::optional<notice::DnsAnswer> answer;
    for (const JobNotice& n : collect(*start_dns_lookup(w, pc, name)))
      if (const auto* a = std::get_if<notice::DnsAnswer>(&n)) answer = *a;
    return answer;
  }
};

TEST(DnsLookup, TheFirstRecordAnswersWhateverTheCase) {
  Named net;
  const uint64_t from = net.w.trace.next_seq;
  const auto answer = net.lookup("Web");
  ASSERT_TRUE(answer);
  // The answer carries the name as it was asked, "Web", not the record's spelling "web".
  EXPECT_EQ(*answer, (notice::DnsAnswer{"Web", ip("10.0.0.5"), ip("10.0.0.80")}));
  EXPECT_TRUE(any_note(net.records_at(net.server, from), "DNS query for Web: 10.0.0.80."));
  EXPECT_TRUE(any_note(net.records_at(net.pc, from), "DNS response for a pending lookup."));
}

TEST(DnsLookup, AnUnknownNameIsAnsweredAtOnceWithoutAddress) {
  Named net;
  const uint64_t from = net.w.trace.next_seq;
  const uint64_t start = net.w.clock;
  const auto answer = net.lookup("nosuch");
  ASSERT_TRUE(answer);
  // An answer without an address differs from no answer at all: the server did reply.
  EXPECT_FALSE(answer->address);
  // The clock counts microseconds. Ending within one second rules out the repeat query, which goes
  // out after two.
  EXPECT_LT(net.w.clock - start, 1'000'000u);
  EXPECT_TRUE(any_note(net.records_at(net.server, from), "DNS query for nosuch: no such name."));
  // A name that differs in length never matches.
  EXPECT_FALSE(net.lookup("webs")->address);
}

TEST(DnsLookup, ASilentServerIsAskedTwiceAndTheLookupEndsAfterFourSeconds) {
  Named net;
  // Switched off only after the fixture has warmed the ARP caches, so the queries still reach the
  // server and are dropped there with a reason.
  net.w.device(net.server).services.dns_on = false;
  const uint64_t from = net.w.trace.next_seq;
  const uint64_t start = net.w.clock;
  const JobKey job = *start_dns_lookup(net.w, net.pc, "web");
  // Stopping at 3.9 s and again at 4.1 s brackets the four-second limit.
  net.run_us(3'900'000);
  EXPECT_FALSE(net.w.jobs.get(job)->finished);
  net.run_us(200'000);
  const auto notices = net.w.take_job_notices(job);
  EXPECT_TRUE(notices.finished);
  ASSERT_FALSE(notices.notices.empty());
  EXPECT_EQ(std::get<notice::DnsAnswer>(notices.notices[0]), (notice::DnsAnswer{"web", ip("10.0.0.5"), {}, false}));
  // Whole seconds since the start: integer division hides the travel time, so a drop at 2'000'300
  // us counts as 2.
  std::vector<uint64_t> refused;
  for (const TraceRecord& r : net.records_at(net.server, from))
    if (dropped(r) == "DNS service is off on this server.") refused.push_back((r.time - start) / 1'000'000);
  EXPECT_EQ(refused, (std::vector<uint64_t>{0, 2}));
}

TEST(DnsLookup, AnAnswerFromAnotherAddressOrForAnotherNameIsIgnored) {
  Named net;
  // With the service off the server cannot answer first, so the job is still pending when the
  // hand-made responses arrive.
  net.w.device(net.server).services.dns_on = false;
  const JobKey job = *start_dns_lookup(net.w, net.pc, "web");
  // The real identifier is used so that each bad response is wrong in one respect only: first the
  // sender, then the name.
  const uint16_t id = std::get<DnsJob>(std::get<job::App>(net.w.jobs.get(job)->kind).app).id;
  // The responses are handed over directly, without a frame being received, so a record must be
  // opened for the drop reason to land in.
  net.w.current_record = net.w.trace.open();
  dns_response_received(net.w, net.pc, ip("10.0.0.66"), DnsMessage{id, "web", true, ip("6.6.6.6"), {}});
  dns_response_received(net.w, net.pc, ip("10.0.0.5"), DnsMessage{id, "bank", true, ip("6.6.6.6"), {}});
  EXPECT_EQ(dropped(*net.w.current_record), "Unexpected DNS response.");
  net.w.current_record.reset();
  EXPECT_TRUE(net.w.take_job_notices(job).notices.empty());
  // Identifier, name and sender all match now. That this finishes the job also proves the two
  // earlier responses left it pending.
  dns_response_received(net.w, net.pc, ip("10.0.0.5"), DnsMessage{id, "web", true, ip("10.0.0.80"), {}});
  const auto n = net.w.take_job_notices(job);
  EXPECT_TRUE(n.finished);
  EXPECT_EQ(std::get<notice::DnsAnswer>(n.notices.at(0)).address, ip("10.0.0.80"));
}

TEST(DnsLookup, NoDnsServerStartsNoLookup) {
  Named net;
  net.stack(net.pc).dns_server.reset();
  EXPECT_FALSE(start_dns_lookup(net.w, net.pc, "web"));
  EXPECT_TRUE(net.w.jobs.empty());
}

TEST(DnsLookup, TheSourcePortFollowsTheIdentifier) {
  // The pairs fit 1024 + id % 50000: 50000 wraps round to 1024, and 65535 leaves 15535, which
  // gives 16559.
  for (const auto& [id, port] : std::vector<std::pair<uint16_t, uint16_t>>{{0, 1024}, {50000, 1024}, {65535, 16559}}) {
    Named net;
    // The job is inserted by hand to fix its identifier, so the query has to be sent explicitly as
    // well.
    const JobKey job = net.w.insert_job(Job{{}, job::App::of(DnsJob{"web", ip("10.0.0.5"), id, 0}), net.pc, 0, false});
    const uint64_t from = net.w.trace.next_seq;
    dns_send_query(net.w, job);
    net.run_us(100'000);
    std::optional<uint16_t> src_port;
    for (const TraceRecord& r : net.records_at(net.server, from)) {
      const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
      const auto* udp = p ? std::get_if<UdpDatagram>(&p->payload) : nullptr;
      // Destination port 53 keeps the server's reply out, and only the first query counts.
      if (udp && udp->dst_port == 53 && !src_port) src_port = udp->src_port;
    }
    EXPECT_EQ(src_port, port) << id;
  }
}

TEST(UdpGate, DataToAListeningPortIsTakenElseDrawsPortUnreachable) {
  Named net;
  const uint64_t from = net.w.trace.next_seq;
  // The same datagram goes both ways. Port 53 listens on the server, where DNS is on, but not on
  // the pc.
  send_udp(net.w, net.pc, UdpCast::Unicast, 0, Ipv4Addr{}, ip("10.0.0.5"), 1025, 53, UdpData{12});
  send_udp(net.w, net.server, UdpCast::Unicast, 0, Ipv4Addr{}, ip("10.0.0.2"), 1025, 53, UdpData{12});
  net.run_us(100'000);
  EXPECT_TRUE(any_note(net.records_at(net.server, from), "A service listens on UDP port 53; it ignores the 12 bytes of "
                                                         "data."));
  const auto at_pc = net.records_at(net.pc, from);
  EXPECT_TRUE(any_note(at_pc, "No service listens on UDP port 53."));
  // The pc refuses the data, so its ICMP message is looked for among the server's records.
  bool unreachable = false;
  for (const TraceRecord& r : net.records_at(net.server, from)) {
    const auto* p = std::get_if<Ipv4Packet>(&r.frame->payload);
    const auto* icmp = p ? std::get_if<IcmpMessage>(&p->payload) : nullptr;
    unreachable = unreachable || (icmp && std::holds_alternative<IcmpDestUnreachable>(*icmp));
  }
  EXPECT_TRUE(unreachable);
}

TEST(UdpGate, WhichDevicesListenOnWhichPorts) {
  struct Case {
    const char* templ;
    void (*setup)(Device&);
    uint16_t port;
    bool listening;
  };
  // Neighbouring rows show what decides: DNS being on counts on a server but not on a pc, and one
  // address pool opens port 67 on a router while a server also needs DHCP switched on.
  const std::vector<Case> cases = {
      {"server", [](Device& d) { d.services.dns_on = true; }, 53, true},
      {"pc", [](Device& d) { d.services.dns_on = true; }, 53, false},
      {"router-2g", [](Device& d) { d.services.dhcp_pools.push_back(DhcpPool{}); }, 67, true},
      {"router-2g", [](Device&) {}, 67, false},
      {"server", [](Device& d) { d.services.dhcp_pools.push_back(DhcpPool{}); }, 67, false},
      {"server",
       [](Device& d) {
         d.services.dhcp_pools.push_back(DhcpPool{});
         d.services.dhcp_on = true;
       },
       67, true},
      {"server", [](Device&) {}, 69, true},
      {"server", [](Device&) {}, 123, true},
      {"router-2g", [](Device& d) { d.ios.ntp.master = 8; }, 123, true},
      {"router-2g", [](Device&) {}, 123, false},
      {"server", [](Device&) {}, 514, true},
      {"server", [](Device&) {}, 1812, false},
      {"server", [](Device& d) { d.services.aaa.on = true; }, 1812, true},
      {"server", [](Device&) {}, 9999, false},
  };
  for (const Case& c : cases) {
    // A new world for each row keeps one setup from opening a port for the next.
    IpWorld net;
    const DeviceKey dev = net.add(c.templ);
    c.setup(net.w.device(dev));
    EXPECT_EQ(udp_service_listening(net.w, dev, c.port), c.listening) << c.templ << " " << c.port;
  }
}

}  // namespace
}  // namespace qmx::test
