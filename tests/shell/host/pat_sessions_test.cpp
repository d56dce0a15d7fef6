// Inside hosts behind an edge router that overloads its outside address
// reach one outside router and one outside server at the same time. Every
// host's first connection leaves from port 1025, so from the second host on
// the router hands out other global ports; each session must still find its
// own far end and its own answers. The routers are configured by typing into
// their consoles, the hosts work through their Command Prompts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/host/host_session.h"
#include "shell/ios/ios_session.h"
#include "sim/ipv4/nat.h"
#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

using Lines = std::vector<std::string>;

// PCs 192.168.1.10 and up on a switch behind the edge router (inside
// Gi0/0 192.168.1.1, outside Gi0/1 198.51.100.1, overload on Gi0/1); R2
// (198.51.100.2, telnet and SSH with a local user) and a server
// (198.51.100.80) on the outside segment.
struct PatLab : IpWorld {
  DeviceKey inside_sw, outside_sw, edge, r2, server;
  std::vector<DeviceKey> pcs;
  std::vector<std::unique_ptr<HostSession>> prompts;
  std::vector<Lines> shown;  // what each host's prompt showed, 0x01 lines joined

  explicit PatLab(std::size_t hosts) {
    inside_sw = add("switch-24");
    outside_sw = add("switch-24");
    edge = add("router-2g");
    r2 = add("router-2g");
    server = add("server");
    link(edge, 0, inside_sw, 0);
    link(edge, 1, outside_sw, 0);
    link(r2, 0, outside_sw, 1);
    link(server, 0, outside_sw, 2);
    address(server, 0, "198.51.100.80/24");
    for (std::size_t i = 0; i < hosts; ++i) {
      pcs.push_back(add("pc"));
      link(pcs[i], 0, inside_sw, i + 1);
      address(pcs[i], 0, "192.168.1." + std::to_string(10 + i) + "/24");
      gateway(pcs[i], "192.168.1.1");
    }
    configure(edge, {"interface g0/0", "ip address 192.168.1.1 255.255.255.0", "ip nat inside", "no shutdown",
                     "interface g0/1", "ip address 198.51.100.1 255.255.255.0", "ip nat outside", "no shutdown",
                     "exit", "access-list 1 permit 192.168.1.0 0.0.0.255",
                     "ip nat inside source list 1 interface g0/1 overload"});
    configure(r2, {"hostname R2", "interface g0/0", "ip address 198.51.100.2 255.255.255.0", "no shutdown", "exit",
                   "ip domain-name lab.local", "crypto key generate rsa modulus 1024",
                   "username admin secret Lab-2024", "line vty 0 4", "login local"});
    MailService& mail = w.device(server).services.mail;
    mail.domain = "lab.local";
    mail.users = {MailUser{"bob", "secret"}};
    run_seconds(5);
    // Every ARP cache on the way warm, so that no first segment waits for a
    // resolution.
    for (DeviceKey pc : pcs) {
      ping(pc, "198.51.100.2", 2);
      ping(pc, "198.51.100.80", 2);
    }
    for (DeviceKey pc : pcs) {
      prompts.push_back(HostSession::create(pc));
      (void)prompts.back()->start(w);
    }
    shown.resize(hosts);
  }

  void configure(DeviceKey dev, const Lines& lines) {
    auto s = IosSession::create(dev, AccessKind::CliTab);
    (void)s->start(w);
    Lines all{"", "enable", "configure terminal"};
    all.insert(all.end(), lines.begin(), lines.end());
    all.emplace_back("end");
    for (const std::string& line : all) {
      for (const std::string& out : s->execute(w, line))
        EXPECT_FALSE(out.starts_with("% Invalid") || out.starts_with("% Incomplete")) << line << ": " << out;
      for (int i = 0; i < 1000 && s->is_busy(); ++i) {
        w.advance(10'000);
        (void)s->poll(w);
      }
    }
  }

  void keep(std::size_t host, const Lines& lines) {
    for (const std::string& l : lines) {
      if (l.starts_with('\x01') && !shown[host].empty()) {
        shown[host].back() += l.substr(1);
      } else {
        shown[host].push_back(l);
      }
    }
  }
  // Each host types its line before any time passes, then time runs.
  void everyone_types(std::string_view line, uint64_t us = 2'000'000) {
    for (std::size_t i = 0; i < prompts.size(); ++i) keep(i, prompts[i]->execute(w, line));
    run(us);
  }
  void run(uint64_t us) {
    for (uint64_t t = 0; t < us; t += 10'000) {
      w.advance(10'000);
      for (std::size_t i = 0; i < prompts.size(); ++i) keep(i, prompts[i]->poll(w));
    }
  }
  Lines take(std::size_t host) { return std::exchange(shown[host], {}); }
  std::size_t tcp_translations() const {
    std::size_t n = 0;
    for (const NatTranslation& t : nat_translation_rows(w, edge)) n += t.proto == NatProto::Tcp;
    return n;
  }
};

TEST(PatSessions, TwoThenFiveInsideHostsTelnetIntoOneOutsideRouterAtOnce) {
  for (std::size_t hosts : {2u, 5u}) {
    SCOPED_TRACE(hosts);
    PatLab lab(hosts);
    lab.everyone_types("telnet 198.51.100.2");
    EXPECT_EQ(lab.tcp_translations(), hosts);
    for (std::size_t i = 0; i < hosts; ++i) {
      EXPECT_EQ(lab.take(i), (Lines{"Trying 198.51.100.2 ...Open", "", "", "User Access Verification", ""}))
          << "host " << i;
      EXPECT_EQ(lab.prompts[i]->prompt(lab.w), "Username: ") << "host " << i;
    }
    lab.everyone_types("admin");
    lab.everyone_types("Lab-2024");
    for (std::size_t i = 0; i < hosts; ++i) {
      lab.take(i);
      EXPECT_EQ(lab.prompts[i]->prompt(lab.w), "R2>") << "host " << i;
    }
    // Every host's line is in flight at the same time; each echo must come
    // back to the host that sent it.
    lab.everyone_types("show privilege");
    for (std::size_t i = 0; i < hosts; ++i) {
      EXPECT_EQ(lab.take(i), (Lines{"Current privilege level is 1"})) << "host " << i;
      EXPECT_EQ(lab.prompts[i]->prompt(lab.w), "R2>") << "host " << i;
    }
    lab.everyone_types("exit");
    for (std::size_t i = 0; i < hosts; ++i) {
      EXPECT_EQ(lab.take(i), (Lines{"", "[Connection to 198.51.100.2 closed by foreign host]"})) << "host " << i;
      EXPECT_EQ(lab.prompts[i]->prompt(lab.w), "C:\\>") << "host " << i;
    }
  }
}

// Web, mail, FTP and SSH from two inside hosts at once through the same
// overload: both hosts' connections start before any time runs.
TEST(PatSessions, EveryTcpApplicationServesTwoInsideHostsAtOnce) {
  const Ipv4Addr server = ip("198.51.100.80");
  struct JobCase {
    std::string name;
    std::function<JobKey(PatLab&, DeviceKey)> start;
    std::function<bool(const std::vector<JobNotice>&)> answered;
  };
  const std::vector<JobCase> job_cases = {
      {"web page",
       [=](PatLab& lab, DeviceKey pc) {
         return start_http_request(lab.w, pc, server, "198.51.100.80", "/", std::nullopt, std::nullopt);
       },
       [](const std::vector<JobNotice>& got) {
         const auto* r = find_notice<notice::HttpResponse>(got);
         return r && r->status == 200 && !r->body.empty();
       }},
      {"SMTP",
       [=](PatLab& lab, DeviceKey pc) {
         return start_smtp_send(lab.w, pc, server, Mail{"alice@lab.local", "bob@lab.local", "hi", "body"});
       },
       [](const std::vector<JobNotice>& got) {
         const auto* r = find_notice<notice::SmtpReply>(got);
         return r && r->code == 250;
       }},
      {"POP3", [=](PatLab& lab, DeviceKey pc) { return start_pop3_fetch(lab.w, pc, server, "bob", "secret"); },
       [](const std::vector<JobNotice>& got) {
         const auto* r = find_notice<notice::Pop3Result>(got);
         return r && r->ok;
       }},
  };
  for (const JobCase& c : job_cases) {
    SCOPED_TRACE(c.name);
    PatLab lab(2);
    const JobKey one = c.start(lab, lab.pcs[0]);
    const JobKey two = c.start(lab, lab.pcs[1]);
    EXPECT_TRUE(c.answered(lab.collect(one, 20))) << "host 0";
    EXPECT_TRUE(c.answered(lab.collect(two, 20))) << "host 1";
  }

  struct PromptCase {
    std::string name;
    Lines lines;  // typed by both hosts, a line each in turn
    std::string prompt;
  };
  const std::vector<PromptCase> prompt_cases = {
      {"FTP", {"ftp 198.51.100.80", "ruvel", "ruvel"}, "ftp>"},
      {"SSH", {"ssh -l admin 198.51.100.2", "Lab-2024"}, "R2>"},
  };
  for (const PromptCase& c : prompt_cases) {
    SCOPED_TRACE(c.name);
    PatLab lab(2);
    for (const std::string& line : c.lines) lab.everyone_types(line);
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(lab.prompts[i]->prompt(lab.w), c.prompt) << "host " << i << ": " << testing::PrintToString(lab.shown[i]);
  }
}

}  // namespace
}  // namespace qmx::test
