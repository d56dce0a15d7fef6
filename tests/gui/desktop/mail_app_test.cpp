// The mail client on a real world: a send over SMTP and a receive over POP3
// against the server's mail service, and what each outcome reads as.
#include <gtest/gtest.h>

#include "gui/desktop/mail_app.h"
#include "gui/device_window/device_window.h"
#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

// Puts a PC's mail client and a mail server into one simulated world, so a test can start a
// transfer, let time pass and read the status line. send() and receive() only start work, which
// then runs as a job in the world; frames() has to run before the outcome is read. The one
// account, bob, writes to himself, so a single inbox shows both directions.
struct MailNet : PcAndServer {
  MailApp m;
  MailNet() {
    MailService& ms = services().mail;
    ms.domain = "mail.lab";
    ms.users = {{"bob", "pw"}};
    MailClient& c = client();
    c.address = " bob@mail.lab ";
    c.outgoing = "10.0.0.80";
    c.incoming = " 10.0.0.80";
    c.user = "bob ";
    c.password = "pw";
  }
  MailClient& client() { return w.device(pc).services.mail_client; }
  // Steps of 10 ms (advance() takes microseconds), each followed by a poll. The default allows
  // 2000 steps; running out of them fails nothing here, so the status check that follows has to
  // catch it.
  void frames(uint64_t max_ms = 20000) {
    for (uint64_t t = 0; t < max_ms && !m.idle(); t += 10) {
      w.advance(10'000);
      m.poll(w);
    }
  }
  // Overwrites all three compose fields before sending, so text typed during a transfer has to be
  // set after this call.
  void send(std::string to, std::string subject = "Hi", std::string body = "Hello") {
    m.to = std::move(to);
    m.subject = std::move(subject);
    m.body = std::move(body);
    m.send(w, pc);
  }
};

TEST(MailApp, SendThenReceive) {
  MailNet net;
  net.send(" bob@mail.lab ");
  EXPECT_EQ(net.m.status, "Sending mail to bob@mail.lab…");
  net.frames();
  EXPECT_EQ(net.m.status, "Sent to bob@mail.lab.");
  // The joined string is empty only if all three compose fields were cleared.
  EXPECT_EQ(net.m.to + net.m.subject + net.m.body, "");
  net.m.receive(net.w, net.pc);
  EXPECT_EQ(net.m.status, "Receiving mail from 10.0.0.80…");
  net.frames();
  EXPECT_EQ(net.m.status, "1 new message(s).");
  ASSERT_EQ(net.client().inbox.size(), 1u);
  EXPECT_EQ(net.client().inbox[0], (Mail{"bob@mail.lab", "bob@mail.lab", "Hi", "Hello"}));
  // A second fetch must not bring the same mail again.
  net.m.receive(net.w, net.pc);
  net.frames();
  EXPECT_EQ(net.m.status, "No new messages.");
  EXPECT_EQ(net.w.jobs.size(), 0u);

  // Reply and delete both act on the selected inbox row. Deleting clears the selection too, as row
  // 0 no longer exists in the emptied inbox.
  net.m.selected = 0;
  net.m.reply(net.w, net.pc);
  EXPECT_EQ(net.m.to, "bob@mail.lab");
  EXPECT_EQ(net.m.subject, "Re: Hi");
  EXPECT_EQ(net.m.tab, MailTab::Compose);
  EXPECT_TRUE(net.m.delete_selected(net.w, net.pc));
  EXPECT_TRUE(net.client().inbox.empty());
  EXPECT_FALSE(net.m.selected.has_value());
}

TEST(MailApp, RefusalsKeepTheMail) {
  MailNet net;
  net.send("carol@mail.lab");
  net.frames();
  EXPECT_EQ(net.m.status, "Send failed: 550 No such user: carol");
  EXPECT_EQ(net.m.to, "carol@mail.lab");

  // Settings changed from here on stay changed, so the order of the steps matters. SMTP remains
  // off, yet the receive below still reaches the login, because POP3 is switched separately.
  net.services().mail.smtp_on = false;
  net.send("bob@mail.lab");
  net.frames();
  EXPECT_EQ(net.m.status, "The server refused the connection (service off?).");
  EXPECT_EQ(net.m.body, "Hello");

  net.client().password = "wrong";
  net.m.receive(net.w, net.pc);
  net.frames();
  EXPECT_EQ(net.m.status, "Receive failed: Invalid user name or password");

  // An address without a domain is refused before any job starts, so the status can be read
  // without frames().
  net.send("nobody");
  EXPECT_EQ(net.m.status, "Enter the address to send to, like name@domain.");
  net.client().outgoing = "mailhost";
  net.send("bob@mail.lab");
  EXPECT_EQ(net.m.status, "Could not find mailhost: no DNS server is configured.");
  // With a DNS server set, the lookup has to travel, so this failure shows only after frames();
  // without one it was immediate.
  net.stack(net.pc).dns_server = net.server_ip;
  net.send("bob@mail.lab");
  net.frames();
  EXPECT_EQ(net.m.status, "Could not find the mail server mailhost.");
  net.client().incoming = " ";
  net.m.receive(net.w, net.pc);
  EXPECT_EQ(net.m.status, "Set the incoming mail server and user name in Settings first.");
  // The outgoing server is still set to mailhost, so the missing address alone brings this
  // message.
  net.client().address = "";
  net.send("bob@mail.lab");
  EXPECT_EQ(net.m.status, "Set your email address and outgoing mail server in Settings first.");
  EXPECT_EQ(net.w.jobs.size(), 0u);
}

// What was typed while the mail travelled is kept; the status names the mail
// that was sent.
TEST(MailApp, ASuccessEmptiesOnlyTheSentMail) {
  MailNet net;
  net.send("bob@mail.lab");
  // The form no longer matches the mail under way, so success leaves it whole, including the body
  // that was not touched.
  net.m.to = "other@mail.lab";
  net.frames();
  EXPECT_EQ(net.m.status, "Sent to bob@mail.lab.");
  EXPECT_EQ(net.m.to, "other@mail.lab");
  EXPECT_EQ(net.m.body, "Hello");
}

// A window closed mid-transfer hands its connection over: it still fills the
// inbox and leaves the world once finished.
TEST(MailApp, AClosedWindowsReceiveFinishes) {
  MailNet net;
  net.send("bob@mail.lab");
  net.frames();
  std::vector<DeviceWindow> windows(1);
  windows[0].device = net.pc;
  // Two jobs now belong to the window, a mail fetch and a page load. Closing it must keep the
  // first and end the second, hence one key in finishing and one job in the world.
  windows[0].mail.receive(net.w, net.pc);
  windows[0].browser.url = "10.0.0.99";
  windows[0].browser.go(net.w, net.pc);
  windows[0].open = false;
  std::vector<JobKey> finishing;
  drop_closed_windows(windows, net.w, finishing);
  EXPECT_TRUE(windows.empty());
  ASSERT_EQ(finishing.size(), 1u);
  EXPECT_EQ(net.w.jobs.size(), 1u);  // the fetch went with its window
  // No window is left to poll the fetch, so poll_finishing_jobs does it and drops the key at the
  // end. The bound is 20 simulated seconds.
  for (int i = 0; i < 2000 && !finishing.empty(); ++i) {
    net.w.advance(10'000);
    poll_finishing_jobs(finishing, net.w);
  }
  EXPECT_TRUE(finishing.empty());
  EXPECT_EQ(net.client().inbox.size(), 1u);
  EXPECT_EQ(net.w.jobs.size(), 0u);
}

}  // namespace
}  // namespace qmx::test
