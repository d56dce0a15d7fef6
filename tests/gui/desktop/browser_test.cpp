// The web browser on a real world: names looked up at the PC's DNS server,
// pages fetched over the simulated TCP, every failure on the status line,
// cookies and the meta refresh.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/desktop/browser.h"
#include "gui/desktop/page_scan.h"
#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

struct Web : PcAndServer {
  Browser b;
  std::vector<std::string> statuses;

  Web() {
    Services& s = services();
    s.dns_on = true;
    s.dns_records = {{"web", server_ip}};
    stack(pc).dns_server = server_ip;
  }
  void note_status() {
    if (statuses.empty() || statuses.back() != b.status) statuses.push_back(b.status);
  }
  // Go on `url`, then frames of 10 ms until nothing is outstanding.
  void go(std::string url, uint64_t max_ms = 20000) {
    b.url = std::move(url);
    statuses.clear();
    b.go(w, pc);
    note_status();
    run_frames(max_ms);
  }
  void run_frames(uint64_t max_ms) {
    for (uint64_t t = 0; t < max_ms && !std::holds_alternative<fetch::Idle>(b.fetch); t += 10) {
      w.advance(10'000);
      b.poll(w);
      note_status();
    }
  }
  std::size_t jobs() const { return w.jobs.size(); }
};

TEST(Browser, ANamedPageLoadsAndReads) {
  Web net;
  net.go("web");
  EXPECT_EQ(net.statuses, (std::vector<std::string>{"Resolving web…", "Connecting to 10.0.0.80…", "Done"}));
  ASSERT_TRUE(net.b.page.has_value());
  const ScannedPage p = scan_page(*net.b.page);
  ASSERT_GE(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].items, (std::vector<PageItem>{page_item::Text{"Welcome", 24.0f, true}}));
  EXPECT_EQ(p.lines[1].items,
            (std::vector<PageItem>{page_item::Text{"This page is served by a simulated web server.", 14.0f, false}}));
  EXPECT_EQ(net.jobs(), 0u);
}

TEST(Browser, FailuresOnTheStatusLine) {
  Web net;
  net.go("web/nothere.html");
  EXPECT_EQ(net.b.status, "HTTP 404");
  ASSERT_TRUE(net.b.page.has_value());
  EXPECT_NE(net.b.page->find("404 Not Found"), std::string::npos);

  net.go("nobody");
  EXPECT_EQ(net.b.status, "Host Name Unresolved");
  EXPECT_FALSE(net.b.page.has_value());

  net.services().http_on = false;
  net.services().iot.on = false;
  net.go("10.0.0.80");
  EXPECT_EQ(net.b.status, "Server Reset Connection");

  // Nobody at the address: three SYNs, given up 9 s after the first.
  const uint64_t start = net.w.clock;
  net.go("10.0.0.99");
  EXPECT_EQ(net.b.status, "Request Timeout");
  EXPECT_GE(net.w.clock - start, 9'000'000u);
  EXPECT_LT(net.w.clock - start, 9'100'000u);

  net.stack(net.pc).dns_server.reset();
  net.go("web");
  EXPECT_EQ(net.b.status, "Host Name Unresolved (no DNS server configured)");
  net.go("10.0.0.80/");
  EXPECT_EQ(net.b.status, "Server Reset Connection");
  EXPECT_EQ(net.jobs(), 0u);

  // An empty address changes nothing but the page.
  net.b.status = "kept";
  net.go("http://");
  EXPECT_EQ(net.b.status, "kept");
}

TEST(Browser, ANavigationDropsTheFetchItReplaces) {
  Web net;
  net.b.url = "10.0.0.99";
  net.b.go(net.w, net.pc);
  ASSERT_EQ(net.jobs(), 1u);
  net.b.url = "web";
  net.b.go(net.w, net.pc);
  EXPECT_EQ(net.jobs(), 1u);  // the lookup alone
  net.run_frames(20000);
  EXPECT_EQ(net.b.status, "Done");
  EXPECT_EQ(net.jobs(), 0u);
  net.b.url = "10.0.0.99";
  net.b.go(net.w, net.pc);
  net.b.release(net.w);
  EXPECT_EQ(net.jobs(), 0u);
}

TEST(Browser, RefreshAndCookies) {
  Web net;
  Services& s = net.services();
  s.pages.push_back({"now.html", "<meta http-equiv=\"refresh\" content=\"0; url=/home\">now"});
  s.pages.push_back({"home", "home page"});
  s.pages.push_back({"later.html", "<meta http-equiv=\"refresh\" content=\"5\">later"});
  s.pages.push_back({"never.html", "<meta http-equiv=\"refresh\" content=\"x; url=/a\">never"});
  net.go("10.0.0.80/now.html");
  EXPECT_EQ(net.b.page, s.pages[1].body);
  // The next frame goes on.
  net.b.poll(net.w);
  EXPECT_EQ(net.b.url, "http://10.0.0.80/home");
  net.run_frames(5000);
  EXPECT_EQ(net.b.page, "home page");

  net.go("10.0.0.80/later.html");
  const uint64_t arrived = net.w.clock;
  net.b.inputs["0/x"] = "typed";
  net.w.advance(4'900'000);
  net.b.poll(net.w);
  EXPECT_TRUE(std::holds_alternative<fetch::Idle>(net.b.fetch));
  net.w.advance(arrived + 5'000'000 - net.w.clock);
  net.b.poll(net.w);
  EXPECT_TRUE(std::holds_alternative<fetch::Fetching>(net.b.fetch));
  net.run_frames(5000);
  // An identical page keeps what was typed.
  EXPECT_EQ(net.b.inputs.at("0/x"), "typed");

  net.go("10.0.0.80/never.html");
  EXPECT_TRUE(std::holds_alternative<refresh::None>(net.b.refresh));

}

// A response handed to the browser's request as the server would: the cookie
// jar follows Set-Cookie, and a response beats an error of the same frame.
TEST(Browser, CookiesFollowTheResponses) {
  Web net;
  net.b.cookies = {{"10.0.0.99", "id=1"}, {"web", "id=2"}};
  auto answer = [&](std::optional<std::string> cookie, bool then_error) {
    net.b.url = "10.0.0.99";
    net.b.go(net.w, net.pc);
    const JobKey job = std::get<fetch::Fetching>(net.b.fetch).request;
    net.w.record_job_result(job, notice::HttpResponse{200, "body", std::move(cookie)});
    if (then_error) net.w.record_job_result(job, notice::Error{"reset"});
    net.b.poll(net.w);
  };
  answer("id=7", true);
  EXPECT_EQ(net.b.status, "Done");
  EXPECT_EQ(net.b.page, "body");
  EXPECT_EQ(net.b.cookies.at("10.0.0.99"), "id=7");
  answer("id=", false);
  EXPECT_EQ(net.b.cookies, (std::map<std::string, std::string>{{"web", "id=2"}}));
}

}  // namespace
}  // namespace qmx::test
