// The mail server of a Server device (SMTP on TCP port 25 takes one message
// per connection, POP3 on port 110 hands a whole mailbox over in one reply)
// and the mail client's send and fetch jobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "pdu/tcp.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

JobKey start_smtp_send(World& world, DeviceKey dev, Ipv4Addr server, Mail mail);
JobKey start_pop3_fetch(World& world, DeviceKey dev, Ipv4Addr server, std::string user, std::string password);

// Server side.
void smtp_send_received(World& world, DeviceKey dev, std::size_t conn, const SmtpSend& send);
void pop3_request_received(World& world, DeviceKey dev, std::size_t conn, const Pop3Request& request);
// The client's FIN on a POP3 connection: when it acknowledges the reply, the
// mails handed over leave the mailbox.
void pop3_connection_closing(World& world, DeviceKey dev, std::size_t conn, uint32_t ack);

// Client side.
void smtp_reply_received(World& world, DeviceKey dev, std::size_t conn, const SmtpReply& reply);
void pop3_reply_received(World& world, DeviceKey dev, std::size_t conn, const Pop3Reply& reply);

}  // namespace qmx
