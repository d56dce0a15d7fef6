/*
 * Carries mail between the clients' jobs and the server's mailboxes. An SMTP request is checked
 * and stored by smtp_answer, and its reply ends the client's job. POP3 works in two steps:
 * pop3_request_received copies the mails into the reply and notes them on the connection, and
 * pop3_connection_closing deletes them once the client's FIN acknowledges that reply. Mailboxes
 * are keyed by the user name in lower case, which both protocols must use to find the same one.
 */
#include "sim/services/applications/mail_service.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Compares exactly, so callers pass a name already in lower case. Null only means that no mail has
// been stored for the user yet, since smtp_answer creates the mailbox with the first message.
std::vector<Mail>* mailbox(MailService& m, const std::string& name) {
  for (Mailbox& box : m.mailboxes)
    if (box.first == name) return &box.second;
  return nullptr;
}

// Removes from `mails`, for each mail of `taken`, the first equal one.
void remove_each(std::vector<Mail>& mails, const std::vector<Mail>& taken) {
  // Equal mails are counted, not merged: taking {A} from {A, A, B} leaves {A, B}. A mail that is
  // no longer there is skipped.
  for (const Mail& t : taken) {
    auto it = std::find(mails.begin(), mails.end(), t);
    if (it != mails.end()) mails.erase(it);
  }
}

std::optional<JobKey> conn_job(const World& world, DeviceKey dev, std::size_t conn) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return std::nullopt;
  return ip->tcp.conns[conn].job;
}

SmtpReply smtp_answer(World& world, DeviceKey dev, const Mail& mail) {
  MailService& m = world.device(dev).services.mail;
  if (!m.smtp_on) return {421, "Service not available"};
  const std::size_t at = mail.to.find('@');
  if (at == std::string::npos) return {501, "Bad recipient address"};
  const std::string domain = mail.to.substr(at + 1);
  if (!equal_nocase(domain, m.domain)) {
    world.note_in_owned(7, "SMTP: " + domain + " is not this server's domain.");
    return {550, "Domain " + domain + " is not served here"};
  }
  const std::string user = mail.to.substr(0, at);
  const bool known = std::any_of(m.users.begin(), m.users.end(),
                                 [&](const MailUser& u) { return equal_nocase(u.name, user); });
  if (!known) {
    world.note_in_owned(7, "SMTP: no mailbox for " + mail.to + ".");
    return {550, "No such user: " + user};
  }
  world.note_in_owned(7, "SMTP: store the message for " + mail.to + ".");
  const std::string name = lower_text(user);
  if (std::vector<Mail>* box = mailbox(m, name)) {
    box->push_back(mail);
  } else {
    m.mailboxes.emplace_back(name, std::vector<Mail>{mail});
  }
  return {250, "Message accepted"};
}

}  // namespace

JobKey start_smtp_send(World& world, DeviceKey dev, Ipv4Addr server, Mail mail) {
  return tcp_connect(world, dev, server, 25, AppJob::Send{SmtpSend{std::move(mail)}});
}

JobKey start_pop3_fetch(World& world, DeviceKey dev, Ipv4Addr server, std::string user, std::string password) {
  return tcp_connect(world, dev, server, 110, AppJob::Send{Pop3Request{std::move(user), std::move(password)}});
}

void smtp_send_received(World& world, DeviceKey dev, std::size_t conn, const SmtpSend& send) {
  SmtpReply r = smtp_answer(world, dev, send.mail);
  tcp_reply(world, dev, conn, std::move(r));
}

void pop3_request_received(World& world, DeviceKey dev, std::size_t conn, const Pop3Request& request) {
  Device& d = world.device(dev);
  MailService& m = d.services.mail;
  // Name and password must match in the same account; only the name ignores case. A switched-off
  // POP3 service gives the same reply as a bad login.
  const bool ok = m.pop3_on && std::any_of(m.users.begin(), m.users.end(), [&](const MailUser& u) {
                    return equal_nocase(u.name, request.user) && u.password == request.password;
                  });
  if (!ok) {
    world.note_in_owned(7, "POP3: login failed for \"" + request.user + "\".");
    tcp_reply(world, dev, conn, Pop3Reply{false, "Invalid user name or password", {}});
    return;
  }
  // The mails stay in the mailbox until the client acknowledges the reply;
  // what another open connection was handed is not handed again while its
  // client can still be waiting for it (after that it gave up, and the mails
  // are free for the next fetch).
  const std::string name = lower_text(request.user);
  std::vector<Mail> mails;
  if (const std::vector<Mail>* box = mailbox(m, name)) mails = *box;
  std::vector<TcpConn>& conns = d.l3->tcp.conns;
  for (std::size_t i = 0; i < conns.size(); ++i) {
    const TcpConn& c = conns[i];
    // This connection's own handover is not held back, so a repeated request on it gets the mails
    // again.
    if (i == conn || c.state == TcpState::Closed || !c.pop3_handed || c.pop3_handed->mailbox != name) continue;
    // With the 5 s time-out, mails handed over at 8 s are still withheld at 12 s and free from 13
    // s on.
    if (world.clock - c.pop3_handed->at >= kTcpAnswerTimeout) continue;
    remove_each(mails, c.pop3_handed->mails);
  }
  const std::string count = std::to_string(mails.size());
  world.note_in_owned(7, "POP3: hand over " + count + " message(s).");
  TcpConn& c = conns[conn];
  // A record for another mailbox is replaced, not extended, because pop3_connection_closing
  // removes everything in the record from the one mailbox it names.
  if (!c.pop3_handed || c.pop3_handed->mailbox != name) c.pop3_handed = Pop3Handover{name, {}, world.clock};
  // Copied before the reply below moves `mails` away.
  c.pop3_handed->mails.insert(c.pop3_handed->mails.end(), mails.begin(), mails.end());
  c.pop3_handed->at = world.clock;
  tcp_reply(world, dev, conn, Pop3Reply{true, count + " message(s)", std::move(mails)});
}

void pop3_connection_closing(World& world, DeviceKey dev, std::size_t conn, uint32_t ack) {
  Device& d = world.device(dev);
  if (!d.l3 || conn >= d.l3->tcp.conns.size()) return;
  TcpConn& c = d.l3->tcp.conns[conn];
  if (!c.pop3_handed) return;
  // The record is taken off the connection whatever the FIN acknowledges, so a second FIN removes
  // nothing and other connections stop holding these mails back.
  Pop3Handover handed = std::move(*c.pop3_handed);
  c.pop3_handed.reset();
  // A FIN that does not acknowledge the reply means the reply never arrived:
  // the mails stay for the next fetch.
  if (ack != c.snd) return;
  // Only the mails handed over are removed: if three were fetched and a fourth arrived meanwhile,
  // the fourth stays.
  if (std::vector<Mail>* box = mailbox(d.services.mail, handed.mailbox)) remove_each(*box, handed.mails);
}

void smtp_reply_received(World& world, DeviceKey dev, std::size_t conn, const SmtpReply& reply) {
  const std::optional<JobKey> job = conn_job(world, dev, conn);
  if (!job) return;
  world.note_in_owned(7, "SMTP reply " + std::to_string(reply.code) + " " + reply.text + ".");
  world.record_job_result(*job, notice::SmtpReply{reply.code, reply.text});
  // Any reply code ends the job, a refusal as well as 250, since a connection carries a single
  // message.
  tcp_close(world, *job);
}

void pop3_reply_received(World& world, DeviceKey dev, std::size_t conn, const Pop3Reply& reply) {
  const std::optional<JobKey> job = conn_job(world, dev, conn);
  // Unlike the SMTP side, this also checks that the job still exists, so a late reply adds nothing
  // to the inbox.
  if (!job || !world.jobs.get(*job)) return;
  world.note_in_owned(7, "POP3 reply: " + reply.text + ".");
  std::vector<Mail>& inbox = world.device(dev).services.mail_client.inbox;
  // A failed login carries no mails, so the inbox stays as it was.
  inbox.insert(inbox.end(), reply.mails.begin(), reply.mails.end());
  world.record_job_result(*job, notice::Pop3Result{reply.text, reply.ok, reply.mails.size()});
  tcp_close(world, *job);
}

}  // namespace qmx
