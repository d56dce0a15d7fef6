// The DHCP exchange end to end: a router's pool serving a PC through a
// switch, a relay agent, a client without a server, and the address choice
// of a pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "sim/ipv4/route_table.h"
#include "sim/ipv4_fixture.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "sim/services/dhcp/dhcp_server.h"
#include "support/sanitizers.h"

namespace qmx::test {
namespace {

// Keeps the text lines in order and marks the end of the job as "<done>"; other kinds of notice
// are dropped. Comparing the whole vector therefore also proves that the end came once, after the
// last line.
std::vector<std::string> lines(const std::vector<JobNotice>& notices) {
  std::vector<std::string> out;
  for (const JobNotice& n : notices) {
    if (const auto* l = std::get_if<notice::Line>(&n)) out.push_back(l->text);
    if (std::holds_alternative<notice::Done>(n)) out.push_back("<done>");
  }
  return out;
}

// A pool served from a network, with neither a start address nor a user limit nor a DNS server.
// Tests that need those set them on the returned copy.
DhcpPool pool(std::string name, std::string_view network, std::string_view router) {
  DhcpPool p;
  p.name = std::move(name);
  p.network = cidr(network);
  p.default_router = ip(router);
  return p;
}

// R1 serves pool LAN on 192.168.1.0/24 to a PC behind a switch.
struct Lan : IpWorld {
  // Members are initialised in the order they are declared, after the IpWorld base, so all three
  // devices exist when the constructor body cables them.
  DeviceKey r1 = add("router-2g");
  DeviceKey s1 = add("switch-24");
  DeviceKey pc = add("pc");
  Lan() {
    link(r1, 0, s1, 0);
    link(pc, 0, s1, 1);
    address(r1, 0, "192.168.1.1/24");
    Services& s = w.device(r1).services;
    // Both ends of an excluded range count, so with .1 to .10 taken out the first address to offer
    // is 192.168.1.11.
    s.dhcp_excluded = {{ip("192.168.1.1"), ip("192.168.1.10")}};
    DhcpPool lan = pool("LAN", "192.168.1.0/24", "192.168.1.1");
    lan.dns = ip("192.168.1.5");
    s.dhcp_pools = {lan};
    // The interface must be set to DHCP beforehand: without this flag start_dhcp_request returns
    // nothing, and request() would dereference an empty result.
    stack(pc).ifaces[0].dhcp = true;
    // Past the switch's learning state, so no Discover is lost to it.
    run_seconds(10);
  }
  std::string pc_mac() { return format_mac(stack(pc).ifaces[0].mac); }
  // Collecting runs the world until the job is finished, so the tests can look at the client's
  // state straight after this call without running any seconds themselves.
  std::vector<JobNotice> request() { return collect(*start_dhcp_request(w, pc)); }
};

TEST(DhcpExchange, APcGetsTheFirstAddressAfterTheExclusionWithGatewayAndDns) {
  Lan net;
  // The trace position before the request. Reading the records from here on keeps the traffic of
  // the ten seconds of setup out of the checks.
  const uint64_t from = net.w.trace.next_seq;
  const auto notices = net.request();
  EXPECT_EQ(lines(notices), (std::vector<std::string>{
                                "", "   DHCP request successful.", "",
                                "   IP Address.......................: 192.168.1.11",
                                "   Subnet Mask......................: 255.255.255.0",
                                "   Default Gateway..................: 192.168.1.1",
                                "   DNS Server.......................: 192.168.1.5", "", "<done>"}));
  const IpStack& ip_pc = net.stack(net.pc);
  EXPECT_EQ(ip_pc.ifaces[0].v4, cidr("192.168.1.11/24"));
  EXPECT_EQ(ip_pc.dhcp_client.state, DhcpState::Bound);
  EXPECT_EQ(ip_pc.dhcp_client.server, ip("192.168.1.1"));
  const auto at_r1 = net.records_at(net.r1, from);
  EXPECT_TRUE(any_note(at_r1, "DHCP Discover from " + net.pc_mac() + "; offer 192.168.1.11 from pool LAN."));
  EXPECT_TRUE(any_note(at_r1, "DHCP Request for 192.168.1.11: acknowledge."));
  const auto at_pc = net.records_at(net.pc, from);
  EXPECT_TRUE(any_note(at_pc, "DHCP Offer of 192.168.1.11; request it."));
  EXPECT_TRUE(any_note(at_pc, "DHCP Ack: configure 192.168.1.11/24."));
  const auto rows = dhcp_binding_rows(net.w.device(net.r1).services.leases);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].ip, ip("192.168.1.11"));
  EXPECT_EQ(rows[0].pool, "LAN");
  // The job was collected: nothing of it stays in the world.
  EXPECT_TRUE(net.w.jobs.empty());
}

TEST(DhcpExchange, ABoundClientAskingAgainKeepsOneBindingAndItsAddress) {
  Lan net;
  net.request();
  // The second request comes from a client that is already bound. The server must recognise it by
  // its hardware address and reuse the lease; otherwise a second entry would appear and the PC
  // would move on to 192.168.1.12.
  net.request();
  const auto& leases = net.w.device(net.r1).services.leases;
  ASSERT_EQ(leases.size(), 1u);
  EXPECT_TRUE(leases[0].bound);
  EXPECT_EQ(dhcp_binding_rows(leases).size(), 1u);
  EXPECT_EQ(net.stack(net.pc).ifaces[0].v4, cidr("192.168.1.11/24"));
}

TEST(DhcpExchange, AJobNobodyCollectsLeavesTheWorldWhenItEnds) {
  Lan net;
  // With no owner nobody fetches the job's notices, so the job has to remove itself when it ends.
  // The count of 1 right after the start shows that there was something to remove.
  ASSERT_TRUE(start_dhcp_request(net.w, net.pc, DhcpJobOwner::None));
  EXPECT_EQ(net.w.jobs.size(), 1u);
  net.run_seconds(3);
  EXPECT_EQ(net.stack(net.pc).dhcp_client.state, DhcpState::Bound);
  EXPECT_TRUE(net.w.jobs.empty());
}

TEST(DhcpExchange, ReleaseFreesTheLeaseAndClearsTheHost) {
  Lan net;
  net.request();
  dhcp_release(net.w, net.pc);
  // The release is a message that has to cross the switch before the server can free the lease, so
  // the world must run before the server is looked at.
  net.run_seconds(1);
  EXPECT_TRUE(net.w.device(net.r1).services.leases.empty());
  const IpStack& ip_pc = net.stack(net.pc);
  EXPECT_FALSE(ip_pc.ifaces[0].v4);
  EXPECT_FALSE(ip_pc.default_gateway);
  EXPECT_FALSE(ip_pc.dns_server);
  EXPECT_EQ(ip_pc.dhcp_client.state, DhcpState::Idle);
}

TEST(DhcpExchange, NoServerMeansFourDiscoversThenALinkLocalAddress) {
  IpWorld net;
  const DeviceKey s1 = net.add("switch-24");
  const DeviceKey pc = net.add("pc");
  net.link(pc, 0, s1, 1);
  L3If& iface = net.stack(pc).ifaces[0];
  iface.dhcp = true;
  iface.mac = *parse_mac("0001.4300.0a00");
  // What an earlier lease gave it, as a network saved then holds it.
  net.stack(pc).default_gateway = Ipv4Addr::parse("192.168.1.1");
  net.stack(pc).dns_server = Ipv4Addr::parse("192.168.1.10");
  net.run_seconds(2);
  const uint64_t start = net.w.clock;
  const uint64_t from = net.w.trace.next_seq;
  const auto job = *start_dhcp_request(net.w, pc);
  // The clock counts microseconds. Discovers go out at 0, 3, 6 and 9 s and each is waited on for 3
  // s, so at 11.9 s the client is still in the last wait.
  net.run_us(11'900'000);
  EXPECT_EQ(net.stack(pc).dhcp_client.state, DhcpState::Selecting);
  // After the fourth Discover's 3 s the client asks the link for its
  // link-local candidate, drawn from the whole MAC, and takes it 0.5 s later
  // when nobody holds it.
  net.run_us(200'000);
  // At 12.1 s the probe is on its way but the candidate is not yet the interface's address. Taking
  // it before the probe's wait is over could give two hosts the same address.
  EXPECT_FALSE(net.stack(pc).ifaces[0].v4);
  EXPECT_TRUE(net.noted(
      "DHCP client: no server answered; probe the link-local address 169.254.195.183 with ARP.", from));
  // This brings the run to 12.6 s, just past the end of the probe at about 12.5 s.
  net.run_us(500'000);
  EXPECT_EQ(net.stack(pc).ifaces[0].v4, cidr("169.254.195.183/16"));
  EXPECT_EQ(net.stack(pc).dhcp_client.state, DhcpState::Failed);
  // On its link-local address the host has neither the old lease's gateway
  // nor its DNS server.
  EXPECT_FALSE(net.stack(pc).default_gateway);
  EXPECT_FALSE(net.stack(pc).dns_server);
  std::vector<uint64_t> discovers;
  // The division drops fractions of a second, so the list compares whole seconds since the start
  // and small delays do not matter.
  for (const TraceRecord& r : net.records_at(pc, from))
    if (has_note(r, "DHCP client: broadcast a Discover.")) discovers.push_back((r.time - start) / 1'000'000);
  EXPECT_EQ(discovers, (std::vector<uint64_t>{0, 3, 6, 9}));
  // The job has long ended when it is collected, and its lines are still there. The blank at the
  // end of the first line is part of the text.
  EXPECT_EQ(lines(net.collect(job)), (std::vector<std::string>{"DHCP request failed. ", "", "<done>"}));
}

// Five hundred PCs on one flat network without a server all give up at
// once; their link-local addresses come from the whole MAC and the ARP probe
// sends a PC whose candidate another holds or probes to another candidate.
// Under the sanitizers, which check memory rather than scale, a hundred and
// twenty PCs.
TEST(DhcpExchange, FiveHundredUnansweredClientsTakeDistinctLinkLocalAddresses) {
  constexpr int kPcs = ::test::kUnderSanitizers ? 120 : 500;
  IpWorld net;
  net.w.settings.trace_cap = 0;
  std::vector<DeviceKey> switches;
  std::vector<DeviceKey> pcs;
  // Rounds up to 24 PCs a switch: 500 PCs need (500 + 23) / 24 = 21 switches, 120 need 5. Ports 0
  // to 23 are for the PCs, and the switches form a chain from port 25 of one to port 24 of the
  // next, so that all of them share one broadcast domain.
  for (int s = 0; s < (kPcs + 23) / 24; ++s) {
    switches.push_back(net.add("switch-24"));
    if (s > 0) net.link(switches[s - 1], 25, switches[s], 24);
  }
  for (int n = 0; n < kPcs; ++n) {
    const DeviceKey pc = net.add("pc");
    // PC 30, for example, goes to switch 1, port 6.
    net.link(pc, 0, switches[n / 24], static_cast<std::size_t>(n % 24));
    net.stack(pc).ifaces[0].dhcp = true;
    pcs.push_back(pc);
  }
  net.run_seconds(5);
  for (DeviceKey pc : pcs) (void)start_dhcp_request(net.w, pc, DhcpJobOwner::None);
  // Four waits of 3 s and a probe of 0.5 s end at 12.5 s. The remaining 1.5 s are for PCs whose
  // first candidate was taken and that must probe another.
  net.run_seconds(14);
  const Ipv4Cidr link_local = cidr("169.254.0.0/16");
  std::set<uint32_t> taken;
  for (DeviceKey pc : pcs) {
    ASSERT_EQ(net.stack(pc).dhcp_client.state, DhcpState::Failed);
    const auto& v4 = net.stack(pc).ifaces[0].v4;
    ASSERT_TRUE(v4 && link_local.contains(v4->addr) && v4->len == 16);
    const uint8_t third = v4->addr.octets()[2];
    EXPECT_TRUE(third >= 1 && third <= 254) << v4->to_text();
    // insert reports false in `second` when the value is already in the set, which catches a
    // duplicate at the very PC that caused it.
    EXPECT_TRUE(taken.insert(v4->addr.value).second) << v4->to_text() << " twice";
  }
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(kPcs));
}

TEST(DhcpExchange, AHostWithoutDhcpInterfaceStartsNoRequest) {
  Lan net;
  // Everything else is ready for an exchange, so the flag alone decides. The refusal must also
  // leave no job behind.
  net.stack(net.pc).ifaces[0].dhcp = false;
  EXPECT_FALSE(start_dhcp_request(net.w, net.pc));
  EXPECT_TRUE(net.w.jobs.empty());
}

// R2 relays for 10.1.1.0/24 to R1 at 10.2.2.2.
struct Relayed : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey r2 = add("router-2g");
  DeviceKey pc = add("pc");
  Relayed() {
    link(r1, 0, r2, 0);
    link(pc, 0, r2, 1);
    address(r1, 0, "10.2.2.2/24");
    address(r2, 0, "10.2.2.1/24");
    address(r2, 1, "10.1.1.1/24");
    route(r1, "10.1.1.0/24", "10.2.2.1");
    // The helper belongs to the interface facing the client, where the broadcast arrives, not to
    // the one towards the server.
    stack(r2).ifaces[1].helpers = {ip("10.2.2.2")};
    w.device(r1).services.dhcp_pools = {pool("REMOTE", "10.1.1.0/24", "10.1.1.1")};
    stack(pc).ifaces[0].dhcp = true;
    run_seconds(2);
  }
};

TEST(DhcpRelay, TheRelayForwardsByUnicastAndBroadcastsTheAnswers) {
  Relayed net;
  const uint64_t from = net.w.trace.next_seq;
  net.collect(*start_dhcp_request(net.w, net.pc));
  EXPECT_EQ(net.stack(net.pc).ifaces[0].v4, cidr("10.1.1.2/24"));
  EXPECT_EQ(net.stack(net.pc).default_gateway, ip("10.1.1.1"));
  const auto at_r2 = net.records_at(net.r2, from);
  EXPECT_TRUE(any_note(at_r2, "DHCP relay: forward the Discover to helper address(es) as unicast, setting GIADDR "
                              "10.1.1.1."));
  EXPECT_TRUE(any_note(at_r2, "DHCP relay: broadcast the Offer to the client subnet."));
  EXPECT_TRUE(any_note(at_r2, "DHCP relay: broadcast the Ack to the client subnet."));
  EXPECT_EQ(dhcp_binding_rows(net.w.device(net.r1).services.leases).size(), 1u);
}

TEST(DhcpRelay, ARelayedClientsReleaseReachesTheServerAndFreesIt) {
  Relayed net;
  net.collect(*start_dhcp_request(net.w, net.pc));
  // Makes sure a lease was there, so that the empty list at the end is the work of the release.
  ASSERT_EQ(net.w.device(net.r1).services.leases.size(), 1u);
  const uint64_t from = net.w.trace.next_seq;
  dhcp_release(net.w, net.pc);
  net.run_seconds(1);
  EXPECT_TRUE(any_note(net.records_at(net.r1, from), "DHCP Release: free the lease."));
  EXPECT_TRUE(net.w.device(net.r1).services.leases.empty());
}

TEST(DhcpRelay, NoServiceDhcpStopsTheRelay) {
  Relayed net;
  net.w.device(net.r2).ios.no_service_dhcp = true;
  const uint64_t from = net.w.trace.next_seq;
  // The returned job is left uncollected, since only the relay's reaction to the first Discover
  // matters, and one second is enough for that.
  start_dhcp_request(net.w, net.pc);
  net.run_seconds(1);
  const auto at_r2 = net.records_at(net.r2, from);
  // Must be an ASSERT: the next line reads element 0, which does not exist if nothing reached R2.
  ASSERT_FALSE(at_r2.empty());
  EXPECT_EQ(dropped(at_r2[0]), "The DHCP service is off (no service dhcp): no server or relay agent.");
  EXPECT_TRUE(net.w.device(net.r1).services.leases.empty());
}

// A server's answers to hand-made messages, without any exchange around them.
struct Server : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey pc = add("pc");
  // The client address that receive() puts into every message. It is set by hand and need not be
  // that of the PC on the cable.
  MacAddr mac = *parse_mac("0001.4300.0a00");
  Server() {
    link(r1, 0, pc, 0);
    address(r1, 0, "192.168.1.1/24");
    w.device(r1).services.dhcp_pools = {pool("LAN", "192.168.1.0/24", "192.168.1.1")};
    run_seconds(1);
  }
  // Hands one message straight to the server code and returns the trace record it filled. The
  // source is the zero address, as from a client that has none yet, and the ports are those of
  // DHCP, 68 to 67. The message is passed by value, so setting the MAC leaves the caller's copy
  // alone.
  TraceRecord receive(DhcpMessage m, Ipv4Addr dst = kLimitedBroadcast) {
    m.client_mac = mac;
    // The server writes its notes and drop reasons to the current record, so one has to be open
    // during the call. It is copied before the reset, which would otherwise destroy it.
    w.current_record = w.trace.open();
    dhcp_server_received(w, r1, 0, Ipv4Packet{Ipv4Addr{}, dst, 128, 1, UdpDatagram{68, 67, m}},
                         UdpDatagram{68, 67, m});
    TraceRecord r = *w.current_record;
    w.current_record.reset();
    return r;
  }
  std::vector<Lease>& leases() { return w.device(r1).services.leases; }
};

TEST(DhcpServer, RequestsWithoutOfferOrForAnotherServer) {
  Server net;
  DhcpMessage request;
  request.op = DhcpOp::Request;
  request.requested_ip = ip("192.168.1.50");
  // No Discover came first, so there is no offer to match. The same request is sent again on the
  // next line and refused again, which shows that a refusal leaves no lease behind that would make
  // the second one succeed.
  EXPECT_TRUE(has_note(net.receive(request), "DHCP Request for 192.168.1.50 has no matching offer: NAK."));
  EXPECT_TRUE(has_note(net.receive(request), "Send DHCP Nak."));

  DhcpMessage discover;
  // A default message acts as a Discover. The offer is already held as a lease that is not yet
  // bound, so that the address is not offered to someone else in the meantime.
  net.receive(discover);
  ASSERT_EQ(net.leases().size(), 1u);
  EXPECT_FALSE(net.leases()[0].bound);
  request.requested_ip = net.leases()[0].ip;
  // The client asks for exactly the address offered but names another server, so it has chosen
  // that server's offer. The lease held for it must go, or the address would stay blocked.
  request.server_id = ip("192.168.1.254");
  EXPECT_EQ(dropped(net.receive(request)), "DHCP Request for another server; withdrawn offer.");
  EXPECT_TRUE(net.leases().empty());
}

TEST(DhcpServer, RepliesForAnUnknownRelayAndMissingPoolsAreDropped) {
  Server net;
  DhcpMessage offer;
  offer.op = DhcpOp::Offer;
  // An Offer arriving at a router is meant for its relay agent, which recognises its own replies
  // by the relay address. R1 has no interface with 10.9.9.9.
  offer.giaddr = ip("10.9.9.9");
  EXPECT_EQ(dropped(net.receive(offer)), "DHCP reply for an unknown relay address.");
  DhcpMessage discover;
  discover.giaddr = ip("172.16.0.1");
  EXPECT_EQ(dropped(net.receive(discover, ip("192.168.1.1"))), "No DHCP pool for subnet of 172.16.0.1.");
  net.w.device(net.r1).services.dhcp_pools.clear();
  // With no pools left the reason changes: the device is then no server at all, which is told
  // apart from a server without a fitting pool.
  EXPECT_EQ(dropped(net.receive(DhcpMessage{})), "No DHCP server on this device.");
}

TEST(DhcpServer, AddressChoiceFollowsRangesExclusionsAndLeases) {
  // A field left empty is left unset in the pool. An empty `expected` means that no address may be
  // offered.
  struct Case {
    const char* name;
    std::optional<std::string_view> network;
    std::optional<std::string_view> start;
    std::optional<uint32_t> max_users;
    std::vector<std::pair<std::string_view, std::string_view>> excluded;
    uint32_t leased;  // addresses already leased to others from the first one offered
    std::optional<std::string_view> expected;
  };
  const std::vector<Case> cases = {
      {"skips the interface and router", "192.168.1.0/24", {}, {}, {}, 0, "192.168.1.2"},
      {"after the exclusion", "192.168.1.0/24", {}, {}, {{"192.168.1.1", "192.168.1.10"}}, 0, "192.168.1.11"},
      {"start and users", {}, "192.168.0.100", 50, {}, 0, "192.168.0.100"},
      {"start and users full", {}, "192.168.0.100", 50, {}, 50, {}},
      {"users 0 counts as one", {}, "192.168.0.100", 0, {}, 1, {}},
      {"start capped by the network", "10.0.0.0/24", "10.0.0.250", {}, {}, 5, {}},
      {"a wide exclusion is no long search", "0.0.0.0/0", {}, {}, {{"0.0.0.0", "255.255.255.253"}}, 0,
       "255.255.255.254"},
      {"a /31 has no host", "10.0.0.0/31", {}, {}, {}, 0, {}},
  };
  for (const Case& c : cases) {
    // A new world for every row, so that leases and exclusions of one row do not reach the next.
    Server net;
    DhcpPool p;
    p.name = "P";
    if (c.network) p.network = cidr(*c.network);
    if (c.start) p.start = ip(*c.start);
    p.max_users = c.max_users;
    p.default_router = ip("192.168.1.1");
    Services& s = net.w.device(net.r1).services;
    for (const auto& [a, b] : c.excluded) s.dhcp_excluded.emplace_back(ip(a), ip(b));
    // Asked once before any lease exists, to learn where the pool's offers begin. The leases are
    // then laid out upwards from that address, and if there is none the loop adds nothing.
    const auto first = choose_dhcp_address(net.w, net.r1, p, net.mac, ip("192.168.1.1"));
    for (uint32_t i = 0; i < c.leased && first; ++i)
      s.leases.push_back(Lease{Ipv4Addr{first->value + i}, MacAddr{{2, 0, 0, 0, 0, static_cast<uint8_t>(i)}},
                               "P", 0, true});
    // Asked again for the same client. The added leases carry MACs that differ from net.mac; with
    // the client's own MAC the server would offer the leased address again instead of looking
    // further.
    const auto chosen = choose_dhcp_address(net.w, net.r1, p, net.mac, ip("192.168.1.1"));
    EXPECT_EQ(chosen, c.expected ? std::optional(ip(*c.expected)) : std::nullopt) << c.name;
  }
}

TEST(DhcpServer, AClientsOwnLeaseInThePoolIsOfferedAgain) {
  Server net;
  net.leases() = {Lease{ip("192.168.1.77"), net.mac, "LAN", 0, true}};
  const DhcpPool p = net.w.device(net.r1).services.dhcp_pools[0];
  EXPECT_EQ(choose_dhcp_address(net.w, net.r1, p, net.mac, ip("192.168.1.1")), ip("192.168.1.77"));
}

// The client's side of hand-made answers.
struct Client : IpWorld {
  DeviceKey dev;
  // The template decides whether a host or a router is the client, as the two treat the router
  // option of an Ack differently.
  explicit Client(std::string_view templ) : dev(add(templ)) {
    const DeviceKey s1 = add("switch-24");
    link(dev, 0, s1, 1);
    stack(dev).ifaces[0].dhcp = true;
    // The settings are written directly, not through a command, so both the interface and its port
    // are switched on by hand and update_links then brings the link state into line.
    stack(dev).ifaces[0].admin_up = true;
    w.device(dev).ports[0].admin_up = true;
    w.update_links();
    run_seconds(2);
    DhcpClient& c = stack(dev).dhcp_client;
    // Puts the client into the middle of an exchange that never took place. Messages must carry
    // the same xid, 42, to belong to it.
    c.state = DhcpState::Requesting;
    c.xid = 42;
  }
  // Delivers one Ack and returns the last note it left, or an empty string. An argument of nullopt
  // leaves that option out of the message altogether, which is not the same as sending 0.0.0.0.
  std::string ack(std::optional<std::string_view> mask, std::optional<std::string_view> router) {
    DhcpMessage m;
    m.op = DhcpOp::Ack;
    m.xid = 42;
    m.client_mac = stack(dev).ifaces[0].mac;
    m.yiaddr = ip("10.0.0.9");
    if (mask) m.mask = ip(*mask);
    if (router) m.router = ip(*router);
    m.server_id = ip("10.0.0.1");
    w.current_record = w.trace.open();
    dhcp_client_received(w, dev, Ipv4Packet{}, m);
    // The Ack moves the client out of Requesting. Setting the state back lets a test deliver a
    // second Ack, but it also means that the state after this call is not the one the Ack led to.
    stack(dev).dhcp_client.state = DhcpState::Requesting;
    const auto notes = texts(w.current_record->in_notes);
    w.current_record.reset();
    return notes.empty() ? "" : notes.back();
  }
};

TEST(DhcpClient, TheAckSetsThePrefixFromTheMask) {
  const std::vector<std::pair<std::optional<std::string_view>, std::string>> cases = {
      {std::nullopt, "DHCP Ack: configure 10.0.0.9/24."},
      {"255.255.240.0", "DHCP Ack: configure 10.0.0.9/20."},
      {"255.0.255.0", "DHCP Ack: configure 10.0.0.9/24."},
      {"255.255.255.255", "DHCP Ack: configure 10.0.0.9/32."},
      {"0.0.0.0", "DHCP Ack: configure 10.0.0.9/0."},
  };
  for (const auto& [mask, note] : cases) {
    Client pc("pc");
    EXPECT_EQ(pc.ack(mask, "10.0.0.1"), note);
  }
}

TEST(DhcpClient, AHostTakesTheGatewayAndARoutingRouterAddsOneDefaultRoute) {
  Client pc("pc");
  // A gateway from before the lease. The Ack names no router, so the old gateway must be cleared
  // and not kept beside the new address.
  pc.stack(pc.dev).default_gateway = ip("10.0.0.254");
  pc.ack(std::nullopt, std::nullopt);
  EXPECT_FALSE(pc.stack(pc.dev).default_gateway);

  Client r1("router-2g");
  r1.stack(r1.dev).ip_routing = true;
  r1.ack("255.255.255.0", "10.0.0.1");
  // The same Ack twice, as on a renewal. The count below must still be one, so the lease's route
  // may not pile up.
  r1.ack("255.255.255.0", "10.0.0.1");
  // ack() leaves the client in Requesting, and the lease's route is to be looked at in the state a
  // client with a lease is in.
  r1.stack(r1.dev).dhcp_client.state = DhcpState::Bound;
  // The lease's route is used, but it is not configuration.
  EXPECT_TRUE(r1.stack(r1.dev).static_routes.empty());
  const std::vector<Route> table = build_route_table(r1.w, r1.dev);
  EXPECT_EQ(std::count_if(table.begin(), table.end(),
                          [](const Route& r) {
                            // Distance 254 makes this the last choice: a default route configured
                            // with the usual distance of 1 wins over it.
                            return r.net.len == 0 && r.ad == 254 && r.next_hop == ip("10.0.0.1") &&
                                   std::holds_alternative<route_source::Static>(r.source);
                          }),
            1);
  EXPECT_FALSE(r1.stack(r1.dev).default_gateway);
}

TEST(DhcpClient, MessagesForAnotherClientOrOutOfStateAreIgnored) {
  Client pc("pc");
  DhcpMessage m;
  m.op = DhcpOp::Offer;
  m.xid = 42;
  // Only the MAC is foreign; the xid matches. On a shared link another client's messages arrive
  // too, and the xid alone must not be enough to accept them.
  m.client_mac = *parse_mac("0001.0001.0001");
  pc.w.current_record = pc.w.trace.open();
  dhcp_client_received(pc.w, pc.dev, Ipv4Packet{}, m);
  EXPECT_EQ(dropped(*pc.w.current_record), "DHCP message for another client; ignored.");
  // Now the message is addressed to this client, but an Offer is of no use in Requesting, where an
  // Ack or a Nak is awaited. It is dropped for a different reason.
  m.client_mac = pc.stack(pc.dev).ifaces[0].mac;
  pc.w.current_record = pc.w.trace.open();
  dhcp_client_received(pc.w, pc.dev, Ipv4Packet{}, m);
  EXPECT_EQ(dropped(*pc.w.current_record), "Unexpected DHCP message; ignored.");
  pc.w.current_record.reset();
}

TEST(DhcpClient, ARetryOfAnEarlierExchangeIsIgnored) {
  Client pc("pc");
  DhcpClient& c = pc.stack(pc.dev).dhcp_client;
  c.state = DhcpState::Selecting;
  c.tries = 3;
  // The retry carries xid 41 while the client is in exchange 42, like a timer left over from an
  // earlier request. Acting on it would cut the current wait short and, with three tries counted,
  // could push the client towards giving up.
  dhcp_client_retry(pc.w, pc.dev, 41);
  EXPECT_EQ(pc.stack(pc.dev).dhcp_client.state, DhcpState::Selecting);
  EXPECT_FALSE(pc.stack(pc.dev).ifaces[0].v4);
}

TEST(DhcpClient, ANakInABackgroundRoundKeepsTheLinkLocalAddress) {
  Client pc("pc");
  DhcpClient& c = pc.stack(pc.dev).dhcp_client;
  // Failed together with an offer in hand is a client that lives on its link-local address while
  // trying for a lease again in the background.
  c.state = DhcpState::Failed;
  // The offered address first, then the server that offered it.
  c.offer = std::make_pair(ip("10.0.0.9"), ip("10.0.0.1"));
  const Ipv4Cidr link_local = cidr("169.254.10.0/16");
  pc.stack(pc.dev).ifaces[0].v4 = link_local;
  DhcpMessage m;
  m.op = DhcpOp::Nak;
  m.xid = 42;
  m.client_mac = pc.stack(pc.dev).ifaces[0].mac;
  pc.w.current_record = pc.w.trace.open();
  dhcp_client_received(pc.w, pc.dev, Ipv4Packet{}, m);
  pc.w.current_record.reset();
  // The Nak ends only this attempt: the offer is forgotten, but the state and the working address
  // stay. Clearing the address, as a refused lease would call for, would cut the host off from its
  // link.
  EXPECT_EQ(pc.stack(pc.dev).dhcp_client.state, DhcpState::Failed);
  EXPECT_FALSE(pc.stack(pc.dev).dhcp_client.offer);
  EXPECT_EQ(pc.stack(pc.dev).ifaces[0].v4, link_local);
}

}  // namespace
}  // namespace qmx::test
