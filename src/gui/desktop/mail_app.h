// The Email application of a computer's Desktop: the open tab, the mail
// being written, the status line and the one transfer under way (an SMTP
// send or a POP3 receive, after a name lookup when the server is a name).
// The account and the inbox are the device's own and are saved with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

enum class MailTab : uint8_t { Inbox, Compose, Settings };

namespace mail_job {
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Resolving {
  std::string server;
  std::optional<Mail> mail;  // present for a send
  JobKey lookup;
  bool operator==(const Resolving&) const = default;
};
struct Waiting {
  JobKey connection;
  bool replied = false;
  // The mail this send carries: the compose fields are emptied on success
  // only while they still hold it, and the status names its recipient.
  std::optional<Mail> sent;
  bool operator==(const Waiting&) const = default;
};
}  // namespace mail_job
using MailJobState = std::variant<mail_job::Idle, mail_job::Resolving, mail_job::Waiting>;

struct MailApp {
  std::optional<std::size_t> selected;
  std::string to, subject, body;
  std::string status;
  MailJobState job;
  std::optional<DeviceKey> device;
  MailTab tab = MailTab::Inbox;

  bool idle() const { return std::holds_alternative<mail_job::Idle>(job); }

  // The Receive and Send buttons.
  void receive(World& world, DeviceKey dev);
  void send(World& world, DeviceKey dev);
  // Reply to the selected message: To and Subject filled, Compose shown.
  void reply(const World& world, DeviceKey dev);
  // Deletes the selected message; true when the inbox changed.
  bool delete_selected(World& world, DeviceKey dev);

  void start_job(World& world, DeviceKey dev, const std::string& server, std::optional<Mail> mail);
  void connect(World& world, DeviceKey dev, Ipv4Addr server, std::optional<Mail> mail);
  void poll(World& world);

  // The window closes: a lookup is dropped; a connection under way is handed
  // back so it can finish (a receive still fills the inbox).
  std::optional<JobKey> release(World& world);
};

// Connections whose window has gone: each is read until it finishes, then
// removed from the world.
void poll_finishing_jobs(std::vector<JobKey>& jobs, World& world);

}  // namespace qmx
