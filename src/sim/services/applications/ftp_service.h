// The FTP server of a Server device on TCP port 21 (one control connection
// carries the whole session, files travel inside the commands and replies)
// and the client's session job.
#pragma once

#include <cstddef>
#include <string_view>

#include "pdu/addr.h"
#include "pdu/tcp.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The reply a new control connection is greeted with.
FtpReply ftp_greeting();
// The command's word in the client's trace note ("USER", "RETR", ...).
std::string_view ftp_command_word(const FtpCommand& command);

// Opens a session to the server's port 21; the job posts Connected, then
// the greeting's FtpReply.
JobKey start_ftp_session(World& world, DeviceKey dev, Ipv4Addr server);
// Sends one command with its 5 s answer time-out; false when the job has no
// established connection (nothing is sent).
bool ftp_send_command(World& world, JobKey job, FtpCommand command);

// Server: answers a command on connection `conn` of the device.
void ftp_command_received(World& world, DeviceKey dev, std::size_t conn, const FtpCommand& command);
// Client: hands the reply to the session's job; 221 closes the session.
void ftp_reply_received(World& world, DeviceKey dev, std::size_t conn, const FtpReply& reply);

}  // namespace qmx
