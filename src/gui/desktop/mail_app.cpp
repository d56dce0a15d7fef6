/*
 * Runs one mail transfer at a time as a small state machine that advances only when poll is
 * called. receive and send check the account, then start_job either connects at once or waits for
 * a name lookup, after which poll makes the connection. job holds the key of whatever is under
 * way, and status carries each outcome as text for the window. release empties the machine and may
 * pass a live connection on to poll_finishing_jobs.
 */
#include "gui/desktop/mail_app.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "gui/desktop/browser_url.h"
#include "sim/kernel/world.h"
#include "sim/services/dns/dns.h"
#include "sim/services/applications/mail_service.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

MailClient* client_of(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  return d ? &d->services.mail_client : nullptr;
}

}  // namespace

void MailApp::receive(World& world, DeviceKey dev) {
  const MailClient* c = client_of(world, dev);
  // A second transfer is refused while one runs, because it would overwrite the only key by which
  // the first can be read.
  if (!c || !idle()) return;
  const std::string incoming = trim(c->incoming);
  if (incoming.empty() || trim(c->user).empty()) {
    status = "Set the incoming mail server and user name in Settings first.";
    return;
  }
  // Set before start_job, which replaces it with an error when the lookup cannot start.
  status = "Receiving mail from " + incoming + "…";
  start_job(world, dev, incoming, std::nullopt);
}

void MailApp::send(World& world, DeviceKey dev) {
  const MailClient* c = client_of(world, dev);
  if (!c || !idle()) return;
  const std::string address = trim(c->address), outgoing = trim(c->outgoing);
  if (address.empty() || outgoing.empty()) {
    status = "Set your email address and outgoing mail server in Settings first.";
    return;
  }
  if (to.find('@') == std::string::npos) {
    status = "Enter the address to send to, like name@domain.";
    return;
  }
  // The mail is a copy, so typing on in the compose fields does not alter what is being sent.
  Mail m{address, trim(to), subject, body};
  status = "Sending mail to " + m.to + "…";
  start_job(world, dev, outgoing, std::move(m));
}

void MailApp::reply(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  // selected is a bare index and may be past the end of the inbox, so it is checked against the
  // current size.
  if (!d || !selected || *selected >= d->services.mail_client.inbox.size()) return;
  const Mail& m = d->services.mail_client.inbox[*selected];
  to = m.from;
  // The prefix is not stacked: Hi becomes Re: Hi, and Re: Hi stays as it is.
  subject = m.subject.starts_with("Re:") ? m.subject : "Re: " + m.subject;
  tab = MailTab::Compose;
}

bool MailApp::delete_selected(World& world, DeviceKey dev) {
  MailClient* c = client_of(world, dev);
  if (!c || !selected) return false;
  const std::size_t i = *selected;
  // Cleared even when the index turns out to be stale; after a deletion the same index would point
  // at the next message.
  selected.reset();
  if (i >= c->inbox.size()) return false;
  c->inbox.erase(c->inbox.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

void MailApp::start_job(World& world, DeviceKey dev, const std::string& server, std::optional<Mail> mail) {
  device = dev;
  // A literal address skips DNS. The dereference below relies on is_dotted_quad having run the
  // same parse successfully.
  if (is_dotted_quad(server)) {
    connect(world, dev, *Ipv4Addr::parse(server), std::move(mail));
    return;
  }
  if (const std::optional<JobKey> lookup = start_dns_lookup(world, dev, server)) {
    job = mail_job::Resolving{server, std::move(mail), *lookup};
    return;
  }
  status = "Could not find " + server + ": no DNS server is configured.";
  job = mail_job::Idle{};
}

// The presence of a mail decides the protocol: with one it is an SMTP send, without one a POP3
// fetch. If the device is gone, job is left untouched.
void MailApp::connect(World& world, DeviceKey dev, Ipv4Addr server, std::optional<Mail> mail) {
  const MailClient* c = client_of(world, dev);
  if (!c) return;
  JobKey conn;
  if (mail)
    conn = start_smtp_send(world, dev, server, *mail);
  else
    conn = start_pop3_fetch(world, dev, server, trim(c->user), c->password);
  // mail is moved only here, after start_smtp_send has read it.
  job = mail_job::Waiting{conn, false, std::move(mail)};
}

void MailApp::poll(World& world) {
  if (!device) return;
  // The state is taken out and job left Idle, so each return below ends the transfer unless
  // connect sets a new state or the old one is moved back.
  MailJobState state = std::exchange(job, mail_job::Idle{});
  if (auto* r = std::get_if<mail_job::Resolving>(&state)) {
    const JobNotices got = world.take_job_notices(r->lookup);
    for (const JobNotice& n : got.notices) {
      const auto* a = std::get_if<notice::DnsAnswer>(&n);
      if (!a) continue;
      world.remove_job(r->lookup);
      if (a->address)
        connect(world, *device, *a->address, std::move(r->mail));
      else
        status = "Could not find the mail server " + r->server + ".";
      return;
    }
    // The lookup ended without an answer; while it is still running, the state goes back for the
    // next poll.
    if (got.finished)
      status = "Could not find the mail server " + r->server + ".";
    else
      job = std::move(state);
    return;
  }
  auto* w = std::get_if<mail_job::Waiting>(&state);
  if (!w) return;
  const JobNotices got = world.take_job_notices(w->connection);
  for (const JobNotice& n : got.notices) {
    if (const auto* s = std::get_if<notice::SmtpReply>(&n)) {
      if (s->code == 250) {
        const Mail sent = w->sent.value_or(Mail{});
        status = "Sent to " + sent.to + ".";
        // Typed meanwhile (the fields stay editable during a send): kept.
        if (trim(to) == sent.to && subject == sent.subject && body == sent.body) {
          to.clear();
          subject.clear();
          body.clear();
        }
      } else {
        status = "Send failed: " + std::to_string(s->code) + " " + s->text;
      }
      // Marks that the server's verdict is already in status, so an error arriving later, say as
      // the connection ends, does not replace it.
      w->replied = true;
    } else if (const auto* p = std::get_if<notice::Pop3Result>(&n)) {
      if (!p->ok)
        status = "Receive failed: " + p->text;
      else if (p->count > 0)
        status = std::to_string(p->count) + " new message(s).";
      else
        status = "No new messages.";
      w->replied = true;
    } else if (const auto* e = std::get_if<notice::Error>(&n)) {
      if (w->replied) continue;
      if (e->text == kTcpUnreachable)
        status = "The mail server is unreachable.";
      else if (e->text == kTcpRefused)
        status = "The server refused the connection (service off?).";
      else
        status = "The mail server did not answer.";
    }
  }
  if (!got.finished) job = std::move(state);
}

std::optional<JobKey> MailApp::release(World& world) {
  MailJobState state = std::exchange(job, mail_job::Idle{});
  if (const auto* r = std::get_if<mail_job::Resolving>(&state)) world.remove_job(r->lookup);
  if (const auto* w = std::get_if<mail_job::Waiting>(&state)) {
    // A connection that is no longer among the world's jobs needs no further reading, so no key is
    // returned.
    if (world.jobs.contains(w->connection)) return w->connection;
  }
  return std::nullopt;
}

void poll_finishing_jobs(std::vector<JobKey>& jobs, World& world) {
  // Notices are read and discarded; a key stays in the list until its job reports that it has
  // finished.
  std::erase_if(jobs, [&](JobKey k) { return world.take_job_notices(k).finished; });
}

}  // namespace qmx
