// The first connection from outside to a server across two routers, every
// ARP cache cold: PC 203.0.113.10 - ISP - R1 - server 192.168.10.50, the
// server published by R1 as 198.51.100.5 through a static translation, or
// routed without NAT. A router drops a packet whose next hop it has still to
// resolve, so the connection's SYNs and its SYN+ACK must between them meet
// no more misses than the client's three SYNs can outlast.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "../../console_lab.h"
#include "sim/kernel/jobs.h"
#include "sim/services/tcp/tcp.h"

namespace qmx::test {
namespace {

enum class Nat : bool { Off, StaticServer };

struct OutsidePcTwoRoutersAway : ConsoleLab {
  std::string target;

  explicit OutsidePcTwoRoutersAway(Nat nat) {
    add("PC", "pc");
    add("ISP", "router-2g");
    add("R1", "router-2g");
    add("Server", "server");
    link("PC", "Fa0", "ISP", "Gi0/0");
    link("ISP", "Gi0/1", "R1", "Gi0/1");
    link("R1", "Gi0/0", "Server", "Fa0");
    host_ip("PC", "203.0.113.10/24", "203.0.113.1");
    host_ip("Server", "192.168.10.50/24", "192.168.10.1");
    Lines isp{"interface g0/0", "ip address 203.0.113.1 255.255.255.0", "no shutdown", "interface g0/1",
              "ip address 198.51.100.2 255.255.255.0", "no shutdown", "exit"};
    Lines r1{"interface g0/0", "ip address 192.168.10.1 255.255.255.0", "no shutdown", "interface g0/1",
             "ip address 198.51.100.1 255.255.255.0", "no shutdown", "exit",
             "ip route 0.0.0.0 0.0.0.0 198.51.100.2"};
    if (nat == Nat::StaticServer) {
      target = "198.51.100.5";
      r1.insert(r1.end(), {"interface g0/0", "ip nat inside", "interface g0/1", "ip nat outside", "exit",
                           "ip nat inside source static 192.168.10.50 198.51.100.5"});
    } else {
      target = "192.168.10.50";
      isp.push_back("ip route 192.168.10.0 255.255.255.0 198.51.100.1");
    }
    configure("ISP", isp);
    configure("R1", r1);
    advance_seconds(5);
  }
};

const char* to_text(Nat nat) { return nat == Nat::Off ? "routed" : "static NAT"; }

TEST(StaticNatColdCaches, FirstFtpFromOutsideConnects) {
  for (Nat nat : {Nat::StaticServer, Nat::Off}) {
    SCOPED_TRACE(to_text(nat));
    OutsidePcTwoRoutersAway lab(nat);
    const ConsoleLab::Lines out = lab.type("PC", {"ftp " + lab.target});
    EXPECT_TRUE(ConsoleLab::has(out, "Connected to " + lab.target)) << ConsoleLab::join(out);
    EXPECT_FALSE(ConsoleLab::has_prefix(out, "%Error opening")) << ConsoleLab::join(out);
  }
}

TEST(StaticNatColdCaches, FirstWebRequestFromOutsideIsAnswered) {
  for (Nat nat : {Nat::StaticServer, Nat::Off}) {
    SCOPED_TRACE(to_text(nat));
    OutsidePcTwoRoutersAway lab(nat);
    const JobKey job = start_http_request(lab.world, lab.dev("PC"), *Ipv4Addr::parse(lab.target), lab.target, "/",
                                          std::nullopt, std::nullopt);
    std::vector<JobNotice> got;
    for (int i = 0; i < 300 && lab.world.jobs.contains(job); ++i) {
      lab.world.advance(100'000);
      const JobNotices n = lab.world.take_job_notices(job);
      got.insert(got.end(), n.notices.begin(), n.notices.end());
      if (n.finished) break;
    }
    const notice::HttpResponse* answer = nullptr;
    for (const JobNotice& n : got)
      if (const auto* r = std::get_if<notice::HttpResponse>(&n)) answer = r;
    EXPECT_TRUE(answer && answer->status == 200 && !answer->body.empty());
  }
}

}  // namespace
}  // namespace qmx::test
