/*
 * Runs both ends of a simulated FTP session over one TCP connection. On the server,
 * ftp_command_received passes each command to answer, which picks the reply from the connection's
 * login state, the account's rights and the device's file store. On the client, ftp_send_command
 * sends a command and starts its time-out, and ftp_reply_received hands the reply to the job bound
 * to the connection. Login state lives in the connection, so USER and then PASS must succeed there
 * before a file command works.
 */
#include "sim/services/applications/ftp_service.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

// Indexed by the variant index of FtpCommand, so the order must follow its alternatives. The case
// numbers in answer rely on the same order: 2 is STOR, 6 is the rename.
constexpr std::array<std::string_view, 8> kFtpWords{"USER", "PASS", "STOR", "RETR",
                                                    "LIST", "DELE", "RNFR/RNTO", "QUIT"};

FtpReply reply(uint16_t code, std::string text) { return FtpReply{code, std::move(text), std::nullopt, {}}; }

// The pointer leads into ftp_users and holds only until that vector changes. Null means that no
// user is named yet or that no account has the name.
const FtpUser* find_account(const Services& s, const std::optional<std::string>& user) {
  if (!user) return nullptr;
  auto it = std::find_if(s.ftp_users.begin(), s.ftp_users.end(), [&](const FtpUser& u) { return u.name == *user; });
  return it == s.ftp_users.end() ? nullptr : &*it;
}

// Refers to the connection's own fields, so what answer writes is still there for the next
// command.
struct Session {
  std::optional<std::string>& user;
  bool& logged_in;
};

// The reply to one command; changes the session and the file store.
FtpReply answer(Services& s, Session session, const FtpCommand& command) {
  if (const auto* u = std::get_if<FtpUserCommand>(&command)) {
    // Any name gets 331; an unknown one fails at PASS. A new USER also ends an earlier login.
    session.user = u->name;
    session.logged_in = false;
    return reply(331, "Username ok, need password");
  }
  const FtpUser* account = find_account(s, session.user);
  if (const auto* p = std::get_if<FtpPass>(&command)) {
    if (account && account->password == p->password) {
      session.logged_in = true;
      return reply(230, "Logged in");
    }
    // With the name gone, another PASS fails until a new USER arrives, and the null account blocks
    // file commands even when logged_in is still true.
    session.user.reset();
    return reply(530, "Login incorrect");
  }
  if (std::holds_alternative<FtpQuit>(command)) return reply(221, "Service closing control connection.");
  // The account is looked up for each command, so removing it or changing its rights takes effect
  // in the middle of a session.
  if (!session.logged_in || !account) return reply(530, "Not logged in");
  std::vector<FileData>& store = s.tftp_files;
  auto named = [&store](const std::string& name) {
    return std::find_if(store.begin(), store.end(), [&](const FileData& f) { return f.name == name; });
  };
  const FtpReply denied = reply(550, "Permission denied");
  const FtpReply not_found = reply(550, "File not found");
  switch (command.index()) {
    case 2: {  // Put
      if (!account->write) return denied;
      const FileData& file = std::get<FtpPut>(command).file;
      // Storing under an existing name replaces that file and moves it to the end of the listing.
      std::erase_if(store, [&](const FileData& f) { return f.name == file.name; });
      store.push_back(file);
      return reply(226, "File upload successful");
    }
    case 3: {  // Get
      if (!account->read) return denied;
      auto it = named(std::get<FtpGet>(command).name);
      if (it == store.end()) return not_found;
      FtpReply r = reply(226, "File transfer complete");
      r.file = *it;
      return r;
    }
    case 4: {  // List
      if (!account->list) return denied;
      FtpReply r = reply(226, "Directory listing complete");
      for (const FileData& f : store) r.listing.emplace_back(f.name, f.size);
      return r;
    }
    case 5: {  // Delete
      if (!account->delete_) return denied;
      const std::string& name = std::get<FtpDelete>(command).name;
      if (named(name) == store.end()) return not_found;
      std::erase_if(store, [&](const FileData& f) { return f.name == name; });
      return reply(250, "Deleted file " + name + " successfully");
    }
    case 6: {  // Rename
      if (!account->rename) return denied;
      const auto& r = std::get<FtpRename>(command);
      auto it = named(r.from);
      if (it == store.end()) return not_found;
      it->name = r.to;
      return reply(250, "Renamed file successfully");
    }
    default:
      return reply(530, "Not logged in");
  }
}

std::string reply_note(std::string_view head, const FtpReply& r) {
  return std::string(head) + std::to_string(r.code) + " " + r.text + ".";
}

}  // namespace

FtpReply ftp_greeting() { return reply(220, "Welcome to the simulated FTP server"); }

std::string_view ftp_command_word(const FtpCommand& command) { return kFtpWords[command.index()]; }

JobKey start_ftp_session(World& world, DeviceKey dev, Ipv4Addr server) {
  return tcp_connect(world, dev, server, 21, AppJob::Ftp{});
}

bool ftp_send_command(World& world, JobKey job, FtpCommand command) {
  std::string note = "FTP: send ";
  // The word must be read before the command is moved into tcp_send.
  note += ftp_command_word(command);
  note += '.';
  world.note_out_owned(7, std::move(note));
  if (!tcp_send(world, job, std::move(command))) return false;
  // The time-out starts only once tcp_send has accepted the command; awaiting then stays true
  // until ftp_reply_received clears it.
  world.schedule_job_step(job, kTcpAnswerTimeout);
  if (Job* j = world.jobs.get(job))
    if (auto* app = std::get_if<job::App>(&j->kind)) app->awaiting = true;
  return true;
}

void ftp_command_received(World& world, DeviceKey dev, std::size_t conn, const FtpCommand& command) {
  Device& d = world.device(dev);
  TcpConn& c = d.l3->tcp.conns[conn];
  FtpReply r = answer(d.services, Session{c.ftp_user, c.ftp_logged_in}, command);
  world.note_in_owned(7, reply_note("FTP: reply ", r));
  tcp_reply(world, dev, conn, std::move(r));
}

void ftp_reply_received(World& world, DeviceKey dev, std::size_t conn, const FtpReply& r) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return;
  const std::optional<JobKey> job = ip->tcp.conns[conn].job;
  if (!job) return;
  world.note_in_owned(7, reply_note("FTP reply ", r));
  if (Job* j = world.jobs.get(*job))
    if (auto* app = std::get_if<job::App>(&j->kind)) app->awaiting = false;
  world.record_job_result(*job, notice::FtpReply{r});
  // The result is recorded before the close, while the job is still bound to its session.
  if (r.code == 221) tcp_close(world, *job);
}

}  // namespace qmx
