// The Desktop applications and a server's Services tab in the real window,
// driven through the X server as a learner drives them (see gui/x_script.h).
// Runs under xvfb-run; without a display it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"
#include "gui/device_window/device_window.h"
#include "gui/driven_window.h"
#include "gui/pixels.h"
#include "gui/theme/theme.h"

namespace qmx {
namespace {

using test::set_address;
using test::widget_at;

// A PC at 10.0.0.10 cabled to a server at 10.0.0.80.
struct PcAndServer {
  test::DrivenWindow d;
  DeviceKey pc, server;
  PcAndServer() {
    pc = *place_device(d.app, "pc", Point{0, 0});
    server = *place_device(d.app, "server", Point{200, 0});
    EXPECT_TRUE(std::holds_alternative<LinkKey>(
        connect_ports(d.app, PortRef{pc, 0}, PortRef{server, 0}, cable::Cross{})));
    set_address(d.app, pc, "10.0.0.10/24");
    set_address(d.app, server, "10.0.0.80/24");
  }
  DeviceWindow* window() { return d.app.device_windows.empty() ? nullptr : &d.app.device_windows[0]; }
};

// Typed into the address bar, Return loads the page; a click on its link
// follows it, and the form's field and button submit what was typed.
TEST(WindowSmoke, BrowserLoadsAPageFollowsALinkAndSubmitsAForm) {
  QMX_REQUIRE_X();
  PcAndServer n;
  Services& s = n.d.app.world.device(n.server).services;
  s.pages = {{"index.html", "<h1>Home</h1><a href=/two.html>Next page</a>"},
             {"two.html", "<p>Second ##hidden %s</p><form action=/find><input name=q><input type=submit value=Find>"},
             {"find", "found"}};
  open_device_window(n.d.app, n.pc);
  auto status = [&] { return n.window() ? n.window()->browser.status : std::string(); };
  auto page = [&] { return n.window() && n.window()->browser.page ? *n.window()->browser.page : std::string(); };
  n.d.script.wait_for_window()
      .click("the Web Browser tile", widget_at("app:Web Browser"))
      .click("the address bar", widget_at("browser:url"))
      .type("10.0.0.80")
      .key("Return")
      .until("the page", [&] { return status() == "Done" && page() == s.pages[0].body; }, 600)
      .click("the link", widget_at("page-link:Next page"))
      .until("the second page", [&] { return status() == "Done" && page() == s.pages[1].body; }, 600)
      .click("the field", widget_at("page-input:0/q"))
      .type("a b")
      .click("the button", widget_at("page-button:Find"))
      .until("the answer", [&] { return page() == "found"; }, 600)
      .expect("the address", [&] { return n.window()->browser.url == "http://10.0.0.80/find?q=a+b"; });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "") << status();
}

// A long page scrolled by the wheel: the lines that come into view are laid
// out there, and a link at the end takes its click.
TEST(WindowSmoke, BrowserScrollsALongPageToItsLastLink) {
  QMX_REQUIRE_X();
  PcAndServer n;
  std::string body;
  for (int i = 0; i < 120; ++i) body += "<p>Line " + std::to_string(i) + " of a long page</p>";
  body += "<p>The end: <a href=/end.html>last link</a></p>";
  Services& s = n.d.app.world.device(n.server).services;
  s.pages = {{"index.html", body}, {"end.html", "the end"}};
  open_device_window(n.d.app, n.pc);
  auto page = [&] { return n.window() && n.window()->browser.page ? *n.window()->browser.page : std::string(); };
  n.d.script.wait_for_window()
      .click("the Web Browser tile", widget_at("app:Web Browser"))
      .click("the address bar", widget_at("browser:url"))
      .type("10.0.0.80")
      .key("Return")
      .until("the page", [&] { return page() == body; }, 600)
      .frames(2)
      .expect("the last link not laid out yet", [] { return !widget_rect("page-link:last link"); })
      .wheel("the page", widget_at("browser:page"), 5, 50)
      .until("the last link", [] { return widget_rect("page-link:last link").has_value(); }, 300)
      .frames(3)
      .click("the last link", widget_at("page-link:last link"))
      .until("the last page", [&] { return page() == "the end"; }, 600);
  Status st = n.d.run(3000);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "");
}

// The Text Editor saves what was typed under the typed name.
TEST(WindowSmoke, TextEditorSavesAFile) {
  QMX_REQUIRE_X();
  PcAndServer n;
  open_device_window(n.d.app, n.pc);
  auto file = [&]() -> const FileData* {
    for (const FileData& f : n.d.app.world.device(n.pc).services.files)
      if (f.name == "notes.txt") return &f;
    return nullptr;
  };
  n.d.app.dirty.note_saved();
  n.d.script.wait_for_window()
      .click("the Text Editor tile", widget_at("app:Text Editor"))
      .click("the name", widget_at("edit:File name"))
      .type("notes.txt")
      .click("the text", widget_at("edit:text"))
      .type("hello")
      .click("Save", widget_at("edit:Save"))
      .until("the file", [&] { return file() && file()->text == "hello"; })
      .expect("the status", [&] { return n.window()->editor.status == "Saved notes.txt (5 bytes)."; })
      .expect("the change", [&] { return static_cast<bool>(n.d.app.dirty); });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "");
}

// The Email application sends through the server's mail service.
TEST(WindowSmoke, EmailSendsAMail) {
  QMX_REQUIRE_X();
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
      .click("the Email tile", widget_at("app:Email"))
      .click("Compose", widget_at("mail-tab:Compose"))
      .click("To", widget_at("mail:To"))
      .type("bob@mail.lab")
      .click("Subject", widget_at("mail:Subject"))
      .type("Hi")
      .click("Send", widget_at("mail:Send"))
      .until("the answer", [&] { return status() == "Sent to bob@mail.lab."; }, 600)
      .expect("the mailbox", [&] { return s.mail.mailboxes.size() == 1; });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(n.d.script.failure(), "") << status();
}

// The right edge of the dark ink of a text label drawn at the left of
// `r`, and where the body font puts it when the text stands where it was
// placed: half an item spacing inside a selectable's frame.
struct InkEdge {
  float got = -1, want = 0;
};
InkEdge label_ink(const ProbeRect& r, std::string_view text) {
  InkEdge e;
  const ImFont* f = text_styles().body;
  const float pos = r.x0 + std::floor(ImGui::GetStyle().ItemSpacing.x * 0.5f);
  const float advance = f->CalcTextSizeA(f->FontSize, 1e9f, 0.0f, text.data(), text.data() + text.size()).x;
  const ImFontGlyph* last = f->FindGlyph(static_cast<ImWchar>(text.back()));
  e.want = pos + advance - last->AdvanceX + last->X1;
  for (float y = r.y0; y < r.y1; y += 1.0f)
    for (float x = r.x0; x < e.want + 6.0f; x += 1.0f)
      if (test::luminance(test::pixel_at(x, y)) < 150) e.got = std::max(e.got, x + 1.0f);
  return e;
}

// The Inbox's labels and the HTTP page's file names start where they were
// placed (no first letter cut off), and a selected Inbox row shows both of
// its labels highlighted, a striped row as well as a plain one.
TEST(WindowSmoke, SelectableLabelsAreWholeAndTheInboxRowHighlighted) {
  QMX_REQUIRE_X();
  PcAndServer n;
  MailClient& c = n.d.app.world.device(n.pc).services.mail_client;
  c.inbox = {{"Walter@mail.lab", "alice@mail.lab", "Minutes", "m"},
             {"Mallory@mail.lab", "alice@mail.lab", "Weekly report", "w"}};
  open_device_window(n.d.app, n.pc);
  InkEdge from;
  // The cells' right ends, clear of the text, before and after the click.
  Rgb before[2], after[2];
  auto cell_ends = [&](Rgb* out) {
    const ProbeRect f = *widget_rect("mail-from:Mallory@mail.lab"), s = *widget_rect("mail-row:Weekly report");
    out[0] = test::pixel_at(f.x1 - 6, f.cy());
    out[1] = test::pixel_at(s.x1 - 6, s.cy());
  };
  n.d.script.wait_for_window()
      .click("the Email tile", widget_at("app:Email"))
      .until("the Inbox rows", [] { return widget_rect("mail-row:Weekly report").has_value(); })
      .frames(2)
      .run([&] {
        from = label_ink(*widget_rect("mail-from:Walter@mail.lab"), "Walter@mail.lab");
        cell_ends(before);
      })
      .click("the newest mail", widget_at("mail-row:Weekly report"))
      .until("it is selected", [&] { return n.window()->mail.selected == std::optional<std::size_t>(1); })
      .move("away from the list", widget_at("mail:Receive"))
      .frames(2)
      .run([&] { cell_ends(after); });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  ASSERT_EQ(n.d.script.failure(), "");
  EXPECT_NEAR(from.got, from.want, 1.5f);
  EXPECT_FALSE(test::near(after[0], before[0], 2)) << "the From label is not highlighted";
  EXPECT_FALSE(test::near(after[1], before[1], 2)) << "the Subject label is not highlighted";
  EXPECT_TRUE(test::near(after[0], after[1], 2));
}

TEST(WindowSmoke, HttpFileNamesAreWhole) {
  QMX_REQUIRE_X();
  PcAndServer n;
  n.d.app.world.device(n.server).services.pages = {{"index.html", "<p>x</p>"}};
  open_device_window(n.d.app, n.server);
  InkEdge page;
  n.d.script.wait_for_window()
      .click("the Services tab", widget_at("tab:Services"))
      .click("the HTTP page", widget_at("svc-page:HTTP"))
      .until("the file list", [] { return widget_rect("http-page:index.html").has_value(); })
      .frames(2)
      .run([&] { page = label_ink(*widget_rect("http-page:index.html"), "index.html"); });
  Status st = n.d.run();
  ASSERT_TRUE(st.ok()) << st.error();
  ASSERT_EQ(n.d.script.failure(), "");
  EXPECT_NEAR(page.got, page.want, 1.5f);
}

// A server's DNS page: a wrong address leaves the message, a good one stores
// the record and clears it.
TEST(WindowSmoke, ServicesDnsPageStoresARecord) {
  QMX_REQUIRE_X();
  PcAndServer n;
  open_device_window(n.d.app, n.server);
  Services& s = n.d.app.world.device(n.server).services;
  auto message = [&] { return n.window() ? n.window()->services.message.value_or("") : std::string(); };
  n.d.script.wait_for_window()
      .click("the Services tab", widget_at("tab:Services"))
      .click("the DNS page", widget_at("svc-page:DNS"))
      .click("the name", widget_at("svc-field:Name, e.g. www.example.lab"))
      .type("web")
      .click("the address", widget_at("svc-field:Address"))
      .type("10.0.0.256")
      .click("Add", widget_at("svc-button:Add"))
      .until("the message", [&] { return message() == "Enter a name and a valid IPv4 address."; })
      .click("the address", widget_at("svc-field:Address"))
      .key("End")
      .key("BackSpace")
      .type("0")
      .click("Add", widget_at("svc-button:Add"))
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
  QMX_REQUIRE_X();
  PcAndServer n;
  open_device_window(n.d.app, n.server);
  MailService& m = n.d.app.world.device(n.server).services.mail;
  auto message = [&] { return n.window() ? n.window()->services.message.value_or("") : std::string(); };
  n.d.script.wait_for_window()
      .click("the Services tab", widget_at("tab:Services"))
      .click("the Email page", widget_at("svc-page:EMAIL"))
      .click("the user", widget_at("svc-field:User name"))
      .type("bob smith")
      .click("the password", widget_at("svc-field:Password"))
      .type("pw")
      .click("Add", widget_at("svc-button:Add"))
      .until("the message", [&] { return message() == "Enter just the user name, without @ or spaces."; })
      .click("the user", widget_at("svc-field:User name"))
      .key("ctrl+a")
      .type(" Alice ")
      .click("Add", widget_at("svc-button:Add"))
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
