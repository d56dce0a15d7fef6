// The Desktop applications and a server's Services tab in the real window,
// driven through the X server as a learner drives them (see gui/x_script.h).
// Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gui/app/app.h"
#include "gui/app/frame.h"
#include "gui/app/widget_probe.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/fakes.h"
#include "gui/platform/window.h"
#include "gui/x_script.h"

namespace qmx {
namespace {

using test::XPoint;

bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

#define REQUIRE_X()                                                              \
  do {                                                                           \
    if (!have_display()) GTEST_SKIP() << "no X display";                         \
    ASSERT_TRUE(test::have_xdotool()) << "xdotool is missing: scripts/setup.sh"; \
  } while (false)

struct Driven {
  App app;
  test::FakeIo io;
  test::FakeDialog dialog;
  FrameServices services{io, dialog};
  test::XScript script;

  Status run(int max_frames = 1500) {
    enable_widget_probe(true);
    WindowRun r;
    r.max_frames = max_frames;
    r.max_idle_seconds = 0.03;
    r.after_frame = [this](int, int) { script.after_frame(); };
    r.finished = [this] { return script.finished(); };
    Status s = run_main_window(app, services, r);
    enable_widget_probe(false);
    return s;
  }
};

test::XScript::Where widget(std::string name) {
  return [name]() -> std::optional<XPoint> {
    auto r = widget_rect(name);
    if (!r) return std::nullopt;
    return XPoint{r->cx(), r->cy()};
  };
}

void address(App& app, DeviceKey dev, const char* cidr) {
  L3If& i = app.world.device(dev).l3->ifaces.at(0);
  i.v4 = Ipv4Cidr::parse(cidr);
  i.admin_up = true;
  app.world.update_links();
}

// A PC at 10.0.0.10 cabled to a server at 10.0.0.80.
struct PcAndServer {
  Driven d;
  DeviceKey pc, server;
  PcAndServer() {
    pc = *place_device(d.app, "pc", Point{0, 0});
    server = *place_device(d.app, "server", Point{200, 0});
    EXPECT_TRUE(std::holds_alternative<LinkKey>(
        connect_ports(d.app, PortRef{pc, 0}, PortRef{server, 0}, cable::Cross{})));
    address(d.app, pc, "10.0.0.10/24");
    address(d.app, server, "10.0.0.80/24");
  }
  DeviceWindow* window() { return d.app.device_windows.empty() ? nullptr : &d.app.device_windows[0]; }
};

// Typed into the address bar, Return loads the page; a click on its link
// follows it, and the form's field and button submit what was typed.
TEST(WindowSmoke, BrowserLoadsAPageFollowsALinkAndSubmitsAForm) {
  REQUIRE_X();
  PcAndServer n;
  Services& s = n.d.app.world.device(n.server).services;
  s.pages = {{"index.html", "<h1>Home</h1><a href=/two.html>Next page</a>"},
             {"two.html", "<p>Second ##hidden %s</p><form action=/find><input name=q><input type=submit value=Find>"},
             {"find", "found"}};
  open_device_window(n.d.app, n.pc);
  auto status = [&] { return n.window() ? n.window()->browser.status : std::string(); };
  auto page = [&] { return n.window() && n.window()->browser.page ? *n.window()->browser.page : std::string(); };
  n.d.script.wait_for_window()
      .click("the Web Browser tile", widget("app:Web Browser"))
      .click("the address bar", widget("browser:url"))
      .type("10.0.0.80")
      .key("Return")
      .until("the page", [&] { return status() == "Done" && page() == s.pages[0].body; }, 600)
      .click("the link", widget("page-link:Next page"))
      .until("the second page", [&] { return status() == "Done" && page() == s.pages[1].body; }, 600)
      .click("the field", widget("page-input:0/q"))
      .type("a b")
      .click("the button", widget("page-button:Find"))
      .until("the answer", [&] { return page() == "found"; }, 600)
      .expect("the address", [&] { return n.window()->browser.url == "http://10.0.0.80/find?q=a+b"; });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "") << status();
}

// A long page scrolled by the wheel: the lines that come into view are laid
// out there, and a link at the end takes its click.
TEST(WindowSmoke, BrowserScrollsALongPageToItsLastLink) {
  REQUIRE_X();
  PcAndServer n;
  std::string body;
  for (int i = 0; i < 120; ++i) body += "<p>Line " + std::to_string(i) + " of a long page</p>";
  body += "<p>The end: <a href=/end.html>last link</a></p>";
  Services& s = n.d.app.world.device(n.server).services;
  s.pages = {{"index.html", body}, {"end.html", "the end"}};
  open_device_window(n.d.app, n.pc);
  auto page = [&] { return n.window() && n.window()->browser.page ? *n.window()->browser.page : std::string(); };
  n.d.script.wait_for_window()
      .click("the Web Browser tile", widget("app:Web Browser"))
      .click("the address bar", widget("browser:url"))
      .type("10.0.0.80")
      .key("Return")
      .until("the page", [&] { return page() == body; }, 600)
      .frames(2)
      .expect("the last link not laid out yet", [] { return !widget_rect("page-link:last link"); })
      .wheel("the page", widget("browser:page"), 5, 50)
      .until("the last link", [] { return widget_rect("page-link:last link").has_value(); }, 300)
      .frames(3)
      .click("the last link", widget("page-link:last link"))
      .until("the last page", [&] { return page() == "the end"; }, 600);
  Status st = n.d.run(3000);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "");
}

// The Text Editor saves what was typed under the typed name.
TEST(WindowSmoke, TextEditorSavesAFile) {
  REQUIRE_X();
  PcAndServer n;
  open_device_window(n.d.app, n.pc);
  auto file = [&]() -> const FileData* {
    for (const FileData& f : n.d.app.world.device(n.pc).services.files)
      if (f.name == "notes.txt") return &f;
    return nullptr;
  };
  n.d.app.dirty = false;
  n.d.script.wait_for_window()
      .click("the Text Editor tile", widget("app:Text Editor"))
      .click("the name", widget("edit:File name"))
      .type("notes.txt")
      .click("the text", widget("edit:text"))
      .type("hello")
      .click("Save", widget("edit:Save"))
      .until("the file", [&] { return file() && file()->text == "hello"; })
      .expect("the status", [&] { return n.window()->editor.status == "Saved notes.txt (5 bytes)."; })
      .expect("the change", [&] { return n.d.app.dirty; });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "");
}

// The Email application sends through the server's mail service.
TEST(WindowSmoke, EmailSendsAMail) {
  REQUIRE_X();
  PcAndServer n;
  Services& s = n.d.app.world.device(n.server).services;
  s.mail.domain = "mail.lab";
  s.mail.users = {{"bob", "pw"}};
  MailClient& c = n.d.app.world.device(n.pc).services.mail_client;
  c.address = "alice@mail.lab";
  c.outgoing = "10.0.0.80";
  open_device_window(n.d.app, n.pc);
  auto status = [&] { return n.window() ? n.window()->mail.status : std::string(); };
  n.d.script.wait_for_window()
      .click("the Email tile", widget("app:Email"))
      .click("Compose", widget("mail-tab:Compose"))
      .click("To", widget("mail:To"))
      .type("bob@mail.lab")
      .click("Subject", widget("mail:Subject"))
      .type("Hi")
      .click("Send", widget("mail:Send"))
      .until("the answer", [&] { return status() == "Sent to bob@mail.lab."; }, 600)
      .expect("the mailbox", [&] { return s.mail.mailboxes.size() == 1; });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "") << status();
}

// A server's DNS page: a wrong address leaves the message, a good one stores
// the record and clears it.
TEST(WindowSmoke, ServicesDnsPageStoresARecord) {
  REQUIRE_X();
  PcAndServer n;
  open_device_window(n.d.app, n.server);
  Services& s = n.d.app.world.device(n.server).services;
  auto message = [&] { return n.window() ? n.window()->services.message.value_or("") : std::string(); };
  n.d.script.wait_for_window()
      .click("the Services tab", widget("tab:Services"))
      .click("the DNS page", widget("svc-page:DNS"))
      .click("the name", widget("svc-field:Name, e.g. www.example.lab"))
      .type("web")
      .click("the address", widget("svc-field:Address"))
      .type("10.0.0.256")
      .click("Add", widget("svc-button:Add"))
      .until("the message", [&] { return message() == "Enter a name and a valid IPv4 address."; })
      .click("the address", widget("svc-field:Address"))
      .key("End")
      .key("BackSpace")
      .type("0")
      .click("Add", widget("svc-button:Add"))
      .until("the record", [&] { return s.dns_records.size() == 1; })
      .expect("no message", [&] { return message().empty(); });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "") << message();
  ASSERT_EQ(s.dns_records.size(), 1u);
  EXPECT_EQ(s.dns_records[0].name, "web");
  EXPECT_EQ(s.dns_records[0].ip.to_text(), "10.0.0.250");
}

// The Email page adds a mail account from its fields; a name with a space is
// refused on the tab's message line.
TEST(WindowSmoke, ServicesEmailPageAddsAnAccount) {
  REQUIRE_X();
  PcAndServer n;
  open_device_window(n.d.app, n.server);
  MailService& m = n.d.app.world.device(n.server).services.mail;
  auto message = [&] { return n.window() ? n.window()->services.message.value_or("") : std::string(); };
  n.d.script.wait_for_window()
      .click("the Services tab", widget("tab:Services"))
      .click("the Email page", widget("svc-page:EMAIL"))
      .click("the user", widget("svc-field:User name"))
      .type("bob smith")
      .click("the password", widget("svc-field:Password"))
      .type("pw")
      .click("Add", widget("svc-button:Add"))
      .until("the message", [&] { return message() == "Enter just the user name, without @ or spaces."; })
      .click("the user", widget("svc-field:User name"))
      .key("ctrl+a")
      .type(" Alice ")
      .click("Add", widget("svc-button:Add"))
      .until("the account", [&] { return m.users.size() == 1; })
      .expect("no message", [&] { return message().empty(); });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "") << message();
  ASSERT_EQ(m.users.size(), 1u);
  EXPECT_EQ(m.users[0].name, "alice");
  EXPECT_EQ(m.users[0].password, "pw");
}

}  // namespace
}  // namespace qmx
