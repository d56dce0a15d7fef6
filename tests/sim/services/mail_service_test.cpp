// The mail server and the send and fetch jobs: the domain and user checks,
// mailboxes, the hand-over of a mailbox and what a lost reply leaves behind.
#include <gtest/gtest.h>

#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

Mail mail_to(std::string to, std::string subject = "hello") {
  return Mail{"alice@lab.local", std::move(to), std::move(subject), "body"};
}

struct MailNet : PcAndServer {
  MailNet() {
    MailService& m = services().mail;
    m.domain = "LAB.local";
    m.users = {MailUser{"bob", "secret"}};
  }
  std::vector<JobNotice> send(Mail mail) { return collect(start_smtp_send(w, pc, server_ip, std::move(mail))); }
  std::vector<JobNotice> fetch(std::string user, std::string password) {
    return collect(start_pop3_fetch(w, pc, server_ip, std::move(user), std::move(password)));
  }
  // Compares the name exactly, unlike the server's own lookup, and gives null until a first
  // delivery has made the mailbox. The pointer goes into the live mailbox list, so call again
  // after steps that may add a mailbox.
  const std::vector<Mail>* box(std::string_view name) {
    for (const Mailbox& b : services().mail.mailboxes)
      if (b.first == name) return &b.second;
    return nullptr;
  }
  std::vector<Mail>& inbox() { return w.device(pc).services.mail_client.inbox; }
};

TEST(MailService, SmtpChecksTheDomainAndTheUser) {
  struct Case {
    std::string to;
    uint16_t code;
    std::string text;
    std::string note;
  };
  const std::vector<Case> cases = {
      {"Bob@lab.local", 250, "Message accepted", "SMTP: store the message for Bob@lab.local."},
      {"x@y.org", 550, "Domain y.org is not served here", "SMTP: y.org is not this server's domain."},
      {"carol@lab.local", 550, "No such user: carol", "SMTP: no mailbox for carol@lab.local."},
      {"bob@lab.local@lab.local", 550, "Domain lab.local@lab.local is not served here", ""},
      {"nobody", 501, "Bad recipient address", ""},
  };
  MailNet net;
  for (const Case& c : cases) {
    // Remembering where the trace stands keeps a note left by an earlier case from satisfying this
    // one.
    const uint64_t from = net.w.trace.next_seq;
    const std::vector<JobNotice> got = net.send(mail_to(c.to));
    const auto* r = find_notice<notice::SmtpReply>(got);
    ASSERT_NE(r, nullptr) << c.to;
    EXPECT_EQ(r->code, c.code) << c.to;
    EXPECT_EQ(r->text, c.text) << c.to;
    if (!c.note.empty()) {
      EXPECT_TRUE(net.noted(c.note, from)) << c.to;
    }
    EXPECT_TRUE(net.noted("SMTP reply " + std::to_string(c.code) + " " + c.text + ".", from));
    EXPECT_TRUE(done(got));
  }
  // One of the five mails was accepted. It lies under the configured name bob, not the Bob of the
  // address, and the refused ones made no mailbox.
  ASSERT_NE(net.box("bob"), nullptr);
  EXPECT_EQ(net.box("bob")->size(), 1u);
  EXPECT_EQ(net.services().mail.mailboxes.size(), 1u);
}

TEST(MailService, Pop3HandsTheMailboxOverOnceAndKeepsItOnAWrongPassword) {
  MailNet net;
  net.send(mail_to("Bob@lab.local", "one"));
  net.send(mail_to("bob@LAB.LOCAL", "two"));

  std::vector<JobNotice> got = net.fetch("bob", "wrong");
  ASSERT_NE(find_notice<notice::Pop3Result>(got), nullptr);
  EXPECT_EQ(*find_notice<notice::Pop3Result>(got), (notice::Pop3Result{"Invalid user name or password", false, 0}));
  EXPECT_TRUE(net.noted("POP3: login failed for \"bob\"."));
  // The extra second would expose a mailbox that is emptied some time after the refusal.
  net.run_seconds(1);
  EXPECT_EQ(net.box("bob")->size(), 2u);

  const uint64_t from = net.w.trace.next_seq;
  got = net.fetch("BOB", "secret");
  EXPECT_EQ(*find_notice<notice::Pop3Result>(got), (notice::Pop3Result{"2 message(s)", true, 2}));
  EXPECT_TRUE(net.noted("POP3: hand over 2 message(s).", from));
  EXPECT_TRUE(net.noted("POP3 reply: 2 message(s).", from));
  ASSERT_EQ(net.inbox().size(), 2u);
  EXPECT_EQ(net.inbox()[0].subject, "one");
  EXPECT_EQ(net.inbox()[1].subject, "two");
  // The server's copy goes after the hand-over, not with it, so time has to pass before the
  // mailbox is checked.
  net.run_seconds(1);
  EXPECT_TRUE(net.box("bob")->empty());

  got = net.fetch("bob", "secret");
  EXPECT_EQ(find_notice<notice::Pop3Result>(got)->text, "0 message(s)");
  EXPECT_EQ(net.inbox().size(), 2u);
}

TEST(MailService, AReplyThatNeverArrivesLeavesTheMailOnTheServer) {
  MailNet net;
  net.send(mail_to("bob@lab.local"));
  const JobKey job = start_pop3_fetch(net.w, net.pc, net.server_ip, "bob", "secret");
  // Run until the server has handed the mailbox over, then lose the reply:
  // the client gives up before it arrives.
  for (int i = 0; i < 100'000 && !net.noted("POP3: hand over 1 message(s)."); ++i) net.w.step();
  ASSERT_TRUE(net.noted("POP3: hand over 1 message(s)."));
  // The loop stops on the hand-over note, when the mail has been offered but not yet received, so
  // removing the job here leaves the reply with no one to take it. The limit of 100,000 steps ends
  // the loop if the note never comes.
  net.w.remove_job(job);
  net.run_seconds(2);
  EXPECT_TRUE(net.inbox().empty());
  ASSERT_NE(net.box("bob"), nullptr);
  EXPECT_EQ(net.box("bob")->size(), 1u);
  // The mail is still there for the next fetch.
  EXPECT_EQ(find_notice<notice::Pop3Result>(net.fetch("bob", "secret"))->count, 1u);
  net.run_seconds(1);
  EXPECT_TRUE(net.box("bob")->empty());
}

TEST(MailService, MailHandedToAClientStillWaitingIsNotHandedAgain) {
  MailNet net;
  const DeviceKey pc2 = net.add("pc");
  net.link(pc2, 0, net.sw, 2);
  net.address(pc2, 0, "10.0.0.11/24");
  net.run_seconds(3);
  net.ping(pc2, "10.0.0.80", 1);
  net.send(mail_to("bob@lab.local"));
  // The first PC's cable breaks while the reply is on its way back.
  start_pop3_fetch(net.w, net.pc, net.server_ip, "bob", "secret");
  for (int i = 0; i < 100'000 && !net.noted("POP3: hand over 1 message(s)."); ++i) net.w.step();
  ASSERT_TRUE(net.noted("POP3: hand over 1 message(s)."));
  net.w.disconnect(*net.w.device(net.pc).ports[0].link);
  // Runs a whole fetch from the second PC and reads the count straight from its result, so it
  // relies on the fetch ending with a Pop3Result.
  auto fetch_from_pc2 = [&] {
    return find_notice<notice::Pop3Result>(net.collect(start_pop3_fetch(net.w, pc2, net.server_ip, "bob", "secret")))
        ->count;
  };
  // The mail is still in bob's mailbox yet is withheld, because the first client may still be
  // waiting for it. Offering it to both could deliver it twice.
  EXPECT_EQ(fetch_from_pc2(), 0u);
  EXPECT_EQ(net.box("bob")->size(), 1u);
  // Once the first client can no longer be waiting, the mail is free again.
  net.run_seconds(5);
  EXPECT_EQ(fetch_from_pc2(), 1u);
  net.run_seconds(1);
  EXPECT_TRUE(net.box("bob")->empty());
  EXPECT_EQ(net.w.device(pc2).services.mail_client.inbox.size(), 1u);
}

TEST(MailService, AnEmptyDomainMatchesOnlyAnAddressEndingInTheAt) {
  MailNet net;
  net.services().mail.domain.clear();
  // The part after the @ is compared with the domain, so with an empty domain bob@ matches as
  // empty against empty, while lab.local does not.
  EXPECT_EQ(find_notice<notice::SmtpReply>(net.send(mail_to("bob@")))->code, 250);
  EXPECT_EQ(find_notice<notice::SmtpReply>(net.send(mail_to("bob@lab.local")))->code, 550);
}

}  // namespace
}  // namespace qmx::test
