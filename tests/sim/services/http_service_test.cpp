// The web server: page names from request paths, the page lookup with its
// letter-case rule, the Not Found page and the notes on both ends.
#include <gtest/gtest.h>

#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

// Checks how the web server turns a request path into a page name, finds the page and answers, and
// how the client handles a response that no job awaits. The name rule is tested on its own; the
// other tests send requests through the simulated network and compare status, body and trace
// notes. Pages and switches are changed directly on the server between requests.
TEST(HttpService, PageNameFromThePath) {
  struct Case {
    std::string_view path;
    std::string_view name;
  };
  // The name loses everything from the first question mark and all leading slashes, and if nothing
  // is left it becomes index.html. Letter case is kept here; ignoring it is left to the page
  // lookup.
  for (const Case c : {Case{"/", "index.html"}, Case{"", "index.html"}, Case{"///", "index.html"},
                       Case{"/index.html", "index.html"}, Case{"/INDEX.HTML?x=1", "INDEX.HTML"},
                       Case{"?q", "index.html"}, Case{"//a/b.html", "a/b.html"}, Case{"/a?b?c", "a"}})
    EXPECT_EQ(http_page_name(c.path), c.name) << c.path;
}

// Status 0 means that no response notice came.
struct Served {
  uint16_t status = 0;
  std::string body;
};

// Giving a form, even an empty one, differs from giving none: it is passed on as a set optional.
Served load(PcAndServer& net, std::string path, std::optional<std::string> form = std::nullopt) {
  const std::vector<JobNotice> got =
      net.collect(start_http_request(net.w, net.pc, net.server_ip, "web", std::move(path), std::move(form),
                                     std::nullopt));
  const auto* r = find_notice<notice::HttpResponse>(got);
  if (!r) return {};
  return {r->status, r->body};
}

TEST(HttpService, RequestsAreAnsweredFromThePagesOrNotFound) {
  PcAndServer net;
  const std::string welcome = net.services().pages.at(0).body;
  // Renewed before each request, so a note from an earlier one cannot satisfy a later check.
  uint64_t from = net.w.trace.next_seq;
  Served s = load(net, "/INDEX.HTML?x=1");
  EXPECT_EQ(s.status, 200);
  EXPECT_EQ(s.body, welcome);
  EXPECT_TRUE(net.noted("HTTP GET /INDEX.HTML (host web): respond 200.", from));

  from = net.w.trace.next_seq;
  s = load(net, "/nope");
  EXPECT_EQ(s.status, 404);
  // The fixed size catches a change in the length of the constant's text, which the comparison
  // with the constant itself would miss.
  EXPECT_EQ(s.body.size(), 48u);
  EXPECT_EQ(s.body, kHttpNotFoundBody);
  EXPECT_TRUE(net.noted("HTTP GET /nope (host web): respond 404.", from));
  EXPECT_TRUE(net.noted("HTTP response 404.", from));

  // A form is answered like a plain request; the note says POST on the
  // client and GET on the server.
  from = net.w.trace.next_seq;
  s = load(net, "/", "a=1");
  EXPECT_EQ(s.status, 200);
  EXPECT_TRUE(net.noted("HTTP: POST /.", from));
  EXPECT_TRUE(net.noted("HTTP GET / (host web): respond 200.", from));
}

TEST(HttpService, TheFirstPageOfEitherCaseWinsAndOffMeansNotFound) {
  PcAndServer net;
  // The second page matches "/about.html" exactly, yet the first is served: position decides, not
  // the closer spelling.
  net.services().pages = {WebPage{"About.html", "first"}, WebPage{"about.html", "second"}};
  EXPECT_EQ(load(net, "/about.html").body, "first");
  EXPECT_EQ(load(net, "/ABOUT.HTML").body, "first");
  net.services().http_on = false;
  net.services().iot.on = true;  // keeps the port open
  EXPECT_EQ(load(net, "/about.html").status, 404);
}

TEST(HttpService, AResponseWithoutAJobIsNotedAndGoesNoFurther) {
  PcAndServer net;
  const JobKey job = start_http_request(net.w, net.pc, net.server_ip, "web", "/", std::nullopt, std::nullopt);
  net.run_seconds(1);
  // The only job must be over, or it could claim the response sent below.
  ASSERT_TRUE(net.w.take_job_notices(job).finished);
  // A stray response on an open connection of no job: noted, nothing sent.
  TcpConn stray;
  stray.local_ip = ip("10.0.0.10");
  stray.local_port = 3000;
  stray.remote_ip = net.server_ip;
  stray.remote_port = 80;
  stray.state = TcpState::Established;
  // Placed in the table without a handshake, so the pc sees an open connection that no job owns.
  net.table(net.pc).conns.push_back(stray);
  // The server's view of the same connection, with the ends swapped. It serves only to address the
  // segment and is not added to the server's table.
  TcpConn back = stray;
  std::swap(back.local_ip, back.remote_ip);
  std::swap(back.local_port, back.remote_port);
  const uint64_t from = net.w.trace.next_seq;
  tcp_send_segment(net.w, net.server, back, tcp_flags::kAckPsh, HttpResponse{200, "x", std::nullopt});
  // Read before the segment is delivered. An unchanged value afterwards shows that the pc sent no
  // IP packet in return.
  const uint16_t id = net.stack(net.pc).next_id;
  net.run_seconds(1);
  EXPECT_TRUE(net.noted("HTTP response 200.", from));
  EXPECT_EQ(net.stack(net.pc).next_id, id);
  EXPECT_EQ(net.table(net.pc).conns.at(0).state, TcpState::Established);
}

}  // namespace
}  // namespace qmx::test
