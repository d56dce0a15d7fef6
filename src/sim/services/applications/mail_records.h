// The mail server and mail client of a device, and the FTP server's accounts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pdu/file.h"
#include "record/schema.h"

namespace qmx {

// One account of the mail server.
struct MailUser {
  std::string name;
  std::string password;

  friend bool operator==(const MailUser&, const MailUser&) = default;
};

// The mail held for one user: the user name (the recipient's local part in
// lower case) and the mails in arrival order.
using Mailbox = std::pair<std::string, std::vector<Mail>>;

// The mail server (`Services.mail`). A server starts with SMTP and POP3 on
// and nothing else.
struct MailService {
  bool smtp_on = true;
  bool pop3_on = true;
  std::string domain;
  std::vector<MailUser> users;
  std::vector<Mailbox> mailboxes;

  friend bool operator==(const MailService&, const MailService&) = default;
};

// A host's mail client (`Services.mail_client`). The addresses and servers
// are kept as the user typed them; nothing is parsed out of them here.
struct MailClient {
  std::string name;
  std::string address;
  std::string incoming;
  std::string outgoing;
  std::string user;
  std::string password;
  std::vector<Mail> inbox;

  friend bool operator==(const MailClient&, const MailClient&) = default;
};

// One account of the FTP server with its five rights.
struct FtpUser {
  std::string name;
  std::string password;
  bool write = false;
  bool read = false;
  // Saved under the key "delete", which C++ reserves.
  bool delete_ = false;
  bool rename = false;
  bool list = false;

  friend bool operator==(const FtpUser&, const FtpUser&) = default;
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::MailUser> {
  using T = qmx::MailUser;
  static constexpr std::string_view name = "MailUser";
  static constexpr auto fields = std::make_tuple(rec::field("name", &T::name, rec::Required),
                                                 rec::field("password", &T::password, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::MailService> {
  using T = qmx::MailService;
  static constexpr std::string_view name = "MailService";
  static constexpr auto fields = std::make_tuple(
      rec::field("smtp_on", &T::smtp_on, rec::Required), rec::field("pop3_on", &T::pop3_on, rec::Required),
      rec::field("domain", &T::domain, rec::Required), rec::field("users", &T::users, rec::Required),
      rec::field("mailboxes", &T::mailboxes, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::MailClient> {
  using T = qmx::MailClient;
  static constexpr std::string_view name = "MailClient";
  static constexpr auto fields = std::make_tuple(
      rec::field("name", &T::name, rec::Required), rec::field("address", &T::address, rec::Required),
      rec::field("incoming", &T::incoming, rec::Required),
      rec::field("outgoing", &T::outgoing, rec::Required), rec::field("user", &T::user, rec::Required),
      rec::field("password", &T::password, rec::Required), rec::field("inbox", &T::inbox, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::FtpUser> {
  using T = qmx::FtpUser;
  static constexpr std::string_view name = "FtpUser";
  static constexpr auto fields = std::make_tuple(
      rec::field("name", &T::name, rec::Required), rec::field("password", &T::password, rec::Required),
      rec::field("write", &T::write, rec::Required), rec::field("read", &T::read, rec::Required),
      rec::field("delete", &T::delete_, rec::Required), rec::field("rename", &T::rename, rec::Required),
      rec::field("list", &T::list, rec::Required));
};
