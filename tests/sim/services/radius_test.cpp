// RADIUS logins between a client device and an AAA server: the server's
// verdicts, its silence for requests it must not read, the client job's
// repeat and time-out, and which answers a job takes.
#include <gtest/gtest.h>

#include "sim/ipv4_fixture.h"
#include "sim/services/login/radius.h"

namespace qmx::test {
namespace {

struct RadiusNet : IpWorld {
  DeviceKey client = add("pc");
  DeviceKey server = add("server");
  RadiusNet() {
    link(client, 0, server, 0);
    address(client, 0, "10.0.0.1/24");
    address(server, 0, "10.0.0.5/24");
    AaaService& aaa = w.device(server).services.aaa;
    aaa.on = true;
    aaa.clients = {{"tac", ip("10.0.0.1"), "t1", AaaProtocol::Tacacs}, {"R1", ip("10.0.0.1"), "k1", AaaProtocol::Radius}};
    aaa.users = {{"ops", "Ops-Pass"}};
    run_seconds(1);
    EXPECT_EQ(outcome_letters(ping(client, "10.0.0.5", 1)), "RD");
  }
  AaaService& service() { return w.device(server).services.aaa; }
  // The job's results and when (µs after the start) it finished.
  std::pair<std::vector<TacacsStatus>, uint64_t> ask(std::string secret, std::string user, std::string password) {
    const uint64_t start = w.clock;
    const JobKey job = start_radius_request(w, client, ip("10.0.0.5"), std::move(secret), std::move(user),
                                            std::move(password));
    std::vector<TacacsStatus> results;
    for (const JobNotice& n : collect(job))
      if (const auto* r = std::get_if<notice::AaaResult>(&n)) results.push_back(r->status);
    return {results, w.clock - start};
  }
  uint8_t job_id(JobKey job) const {
    return std::get<RadiusJob>(std::get<job::App>(w.jobs.get(job)->kind).app).id;
  }
};

TEST(RadiusLogin, TheServerJudgesNameAndPasswordExactly) {
  struct Case {
    std::string user, password;
    TacacsStatus result;
    std::string server_note;
  };
  for (const Case& c : {Case{"ops", "Ops-Pass", TacacsStatus::Pass, "RADIUS: user \"ops\" is valid; send Access-Accept."},
                        Case{"OPS", "Ops-Pass", TacacsStatus::Fail,
                             "RADIUS: wrong user name or password for \"OPS\"; send Access-Reject."},
                        Case{"ops", "ops-pass", TacacsStatus::Fail,
                             "RADIUS: wrong user name or password for \"ops\"; send Access-Reject."}}) {
    RadiusNet net;
    const uint64_t from = net.w.trace.next_seq;
    const auto [results, took] = net.ask("k1", c.user, c.password);
    EXPECT_EQ(results, std::vector<TacacsStatus>{c.result}) << c.user << " " << c.password;
    EXPECT_LT(took, 1'000'000u);
    EXPECT_TRUE(any_note(net.records_at(net.server, from), c.server_note)) << c.server_note;
    EXPECT_TRUE(any_note(net.records_at(net.client, from), c.result == TacacsStatus::Pass
                                                                ? "RADIUS Access-Accept: the login is allowed."
                                                                : "RADIUS Access-Reject: wrong user name or password."));
  }
}

// A request the server must not read goes unanswered: the client asks twice
// and gives up with Error 4 s after the first request.
TEST(RadiusLogin, UnreadableRequestsAreIgnoredAndTheJobGivesUpAfterFourSeconds) {
  struct Case {
    std::string what;
    void (*setup)(RadiusNet&);
    std::string secret;
    std::string server_outcome;
  };
  const Case cases[] = {
      {"service off", [](RadiusNet& n) { n.service().on = false; }, "k1",
       "The AAA service is off; RADIUS request ignored."},
      {"wrong secret", [](RadiusNet&) {}, "k2", "Shared secret from R1 does not match; request ignored."},
      // The TACACS+ entry for the address does not serve RADIUS.
      {"TACACS+ client only", [](RadiusNet& n) { n.service().clients.pop_back(); }, "t1",
       "10.0.0.1 is not a configured RADIUS client; request ignored."},
  };
  for (const Case& c : cases) {
    RadiusNet net;
    c.setup(net);
    const uint64_t from = net.w.trace.next_seq;
    const auto [results, took] = net.ask(c.secret, "ops", "Ops-Pass");
    EXPECT_EQ(results, std::vector<TacacsStatus>{TacacsStatus::Error}) << c.what;
    EXPECT_GE(took, 4'000'000u) << c.what;
    EXPECT_LT(took, 4'200'000u) << c.what;
    int ignored = 0;
    for (const TraceRecord& r : net.records_at(net.server, from)) ignored += dropped(r) == c.server_outcome;
    EXPECT_EQ(ignored, 2) << c.what;
  }
}

// An answer completes a job only when it comes from the job's server and
// names the job's user; the 8-bit id alone could hand one login another's
// Access-Accept.
TEST(RadiusLogin, AnAnswerMustComeFromTheJobsServerForItsUser) {
  RadiusNet net;
  net.service().on = false;
  const JobKey job = start_radius_request(net.w, net.client, ip("10.0.0.5"), "k1", "ops", "x");
  const uint8_t id = net.job_id(job);
  const auto answer = [&](std::string_view from, std::string user) {
    net.w.current_record = net.w.trace.open();
    const Ipv4Packet packet{ip(from), ip("10.0.0.1"), 64, 1, UdpDatagram{1812, 1645, UdpData{}}};
    radius_message_received(net.w, net.client, packet, 1812,
                            RadiusMessage{RadiusCode::AccessAccept, id, std::move(user), {}, {}, {}});
    const std::string out = dropped(*net.w.current_record);
    net.w.current_record.reset();
    return out;
  };
  EXPECT_EQ(answer("10.0.0.66", "ops"), "RADIUS reply matches no outstanding request; ignored.");
  EXPECT_EQ(answer("10.0.0.5", "admin"), "RADIUS reply matches no outstanding request; ignored.");
  EXPECT_TRUE(net.w.take_job_notices(job).notices.empty());
  EXPECT_EQ(answer("10.0.0.5", "ops"), "");
  const JobNotices n = net.w.take_job_notices(job);
  EXPECT_TRUE(n.finished);
  EXPECT_EQ(n.notices.at(0), JobNotice{notice::AaaResult{TacacsStatus::Pass}});
}

TEST(RadiusLogin, ADeviceWithoutAnAddressSendsNothing) {
  RadiusNet net;
  net.stack(net.client).ifaces[0].v4.reset();
  const uint64_t from = net.w.trace.next_seq;
  const auto [results, took] = net.ask("k1", "ops", "Ops-Pass");
  EXPECT_EQ(results, std::vector<TacacsStatus>{TacacsStatus::Error});
  EXPECT_TRUE(net.records_at(net.server, from).empty());
}

}  // namespace
}  // namespace qmx::test
