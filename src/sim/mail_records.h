// The mail server and mail client of a device, and the FTP server's accounts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pdu/file.h"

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
