#include "shell/host/ftp_client.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/text.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/ftp_service.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

namespace {

using Lines = std::vector<std::string>;

std::string code_text(const FtpReply& r) { return std::to_string(r.code) + " " + r.text; }

Lines help_text() {
  return {"Commands:",
          "  dir                     List the files on the server",
          "  get <file>              Copy a file from the server to this computer",
          "  put <file>              Copy a file from this computer to the server",
          "  delete <file>           Delete a file on the server",
          "  rename <old> <new>      Rename a file on the server",
          "  user                    Log in again as another user",
          "  quit                    Close the connection"};
}

void append(Lines& out, Lines more) {
  for (std::string& l : more) out.push_back(std::move(l));
}

std::vector<FileData>* host_files(World& world, DeviceKey dev) {
  Device* d = world.devices.get(dev);
  return d ? &d->services.files : nullptr;
}

Lines client_send(FtpClient& c, World& world, FtpClientState next, FtpCommand command) {
  if (ftp_send_command(world, c.job, std::move(command))) {
    c.state = std::move(next);
    c.sent_at = world.clock;
    return {};
  }
  c.closed = true;
  return {"Connection closed by remote host.", ""};
}

Lines error_line(const FtpClient& c, const std::string& name, const FtpReply& r) {
  return {"%Error ftp://" + c.server.to_text() + "/" + name + " (" + r.text + ")"};
}

Lines on_reply(FtpClient& c, World& world, const FtpReply& r) {
  const FtpClientState was = std::move(c.state);
  c.state = ftpstate::Ready{};
  if (std::holds_alternative<ftpstate::Greeting>(was)) {
    c.state = ftpstate::AskUser{};
    return {code_text(r)};
  }
  const auto* awaiting = std::get_if<ftpstate::Awaiting>(&was);
  if (!awaiting) {
    // No reply was expected: it is dropped and the dialogue stays where it was.
    c.state = was;
    return {};
  }
  switch (awaiting->command) {
    case FtpAwaited::User:
      if (r.code == 331) c.state = ftpstate::AskPassword{};
      return {code_text(r)};
    case FtpAwaited::Pass:
      if (r.code != 230) return {code_text(r), "Login failed. Type user to try again."};
      return {code_text(r)};
    case FtpAwaited::Put: {
      if (r.code != 226) return error_line(c, awaiting->name, r);
      uint64_t size = 0;
      if (const auto* files = host_files(world, c.device)) {
        for (const FileData& f : *files)
          if (f.name == awaiting->name) {
            size = f.size;
            break;
          }
      }
      return ftp_transfer_summary(size, world.clock - c.sent_at);
    }
    case FtpAwaited::Get: {
      if (r.code != 226 || !r.file) return error_line(c, awaiting->name, r);
      const uint64_t size = r.file->size;
      if (auto* files = host_files(world, c.device)) {
        std::erase_if(*files, [&](const FileData& f) { return f.name == r.file->name; });
        files->push_back(*r.file);
      }
      return ftp_transfer_summary(size, world.clock - c.sent_at);
    }
    case FtpAwaited::List: {
      if (r.code != 226) return {code_text(r), ""};
      Lines out;
      for (std::size_t i = 0; i < r.listing.size(); ++i) {
        out.push_back(pad_right(std::to_string(i), 4) + ": " + pad_right(r.listing[i].first, 44) +
                      std::to_string(r.listing[i].second));
      }
      out.emplace_back();
      return out;
    }
    case FtpAwaited::Delete:
    case FtpAwaited::Rename:
      return {code_text(r)};
    case FtpAwaited::Quit:
      c.closed = true;
      return {code_text(r), ""};
  }
  return {};
}

Lines ready_line(FtpClient& c, World& world, std::string_view line) {
  const std::vector<std::string> words = split_words(line);
  if (words.empty()) return {};
  const std::string cmd = to_lower_ascii(words[0]);
  const std::string server = c.server.to_text();
  const bool has_arg = words.size() >= 2;
  const auto usage = [&] { return Lines{"Usage: " + words[0] + " <file name>"}; };
  if (cmd == "?" || cmd == "help") return help_text();
  if (cmd == "dir" || cmd == "ls") {
    Lines out{"", "Listing /ftp directory from " + server + ":"};
    append(out, client_send(c, world, ftpstate::Awaiting{FtpAwaited::List, {}}, FtpList{}));
    return out;
  }
  if (cmd == "get") {
    if (!has_arg) return usage();
    Lines out{"", "Reading file " + words[1] + " from " + server + ":", "File transfer in progress..."};
    append(out, client_send(c, world, ftpstate::Awaiting{FtpAwaited::Get, words[1]}, FtpGet{words[1]}));
    return out;
  }
  if (cmd == "put") {
    if (!has_arg) return usage();
    const std::vector<FileData>* files = host_files(world, c.device);
    const FileData* file = nullptr;
    if (files) {
      for (const FileData& f : *files)
        if (f.name == words[1]) {
          file = &f;
          break;
        }
    }
    if (!file) return {"%Error opening " + words[1] + " (No such file or directory)"};
    FtpPut put{*file};
    Lines out{"", "Writing file " + words[1] + " to " + server + ":", "File transfer in progress..."};
    append(out, client_send(c, world, ftpstate::Awaiting{FtpAwaited::Put, words[1]}, std::move(put)));
    return out;
  }
  if (cmd == "delete") {
    if (!has_arg) return usage();
    Lines out{"", "Deleting file " + words[1] + " from " + server + ":"};
    append(out, client_send(c, world, ftpstate::Awaiting{FtpAwaited::Delete, {}}, FtpDelete{words[1]}));
    return out;
  }
  if (cmd == "rename") {
    if (!has_arg) return usage();
    if (words.size() == 2) return {"Usage: rename <old name> <new name>"};
    Lines out{"", "Renaming " + words[1] + " to " + words[2] + " on " + server + ":"};
    append(out, client_send(c, world, ftpstate::Awaiting{FtpAwaited::Rename, {}}, FtpRename{words[1], words[2]}));
    return out;
  }
  if (cmd == "user") {
    c.state = ftpstate::AskUser{};
    return {};
  }
  if (cmd == "quit" || cmd == "exit" || cmd == "bye") {
    Lines out{""};
    append(out, client_send(c, world, ftpstate::Awaiting{FtpAwaited::Quit, {}}, FtpQuit{}));
    return out;
  }
  return {"Invalid or unsupported command. Type help for a list."};
}

}  // namespace

bool FtpClient::is_busy() const {
  return std::holds_alternative<ftpstate::Connecting>(state) || std::holds_alternative<ftpstate::Greeting>(state) ||
         std::holds_alternative<ftpstate::Awaiting>(state);
}

bool FtpClient::is_secret_input() const { return std::holds_alternative<ftpstate::AskPassword>(state); }

FtpClient ftp_client_open(World& world, DeviceKey device, Ipv4Addr server, std::vector<std::string>& out) {
  FtpClient c;
  c.device = device;
  c.server = server;
  c.job = start_ftp_session(world, device, server);
  out.push_back("Trying to connect..." + server.to_text());
  return c;
}

FtpStep host_ftp_client(FtpClient& c, World& world, std::string_view line) {
  if (c.closed) return {{}, true};
  FtpStep step;
  if (std::holds_alternative<ftpstate::AskUser>(c.state)) {
    step.lines = client_send(c, world, ftpstate::Awaiting{FtpAwaited::User, {}}, FtpUserCommand{trim(line)});
  } else if (std::holds_alternative<ftpstate::AskPassword>(c.state)) {
    step.lines = client_send(c, world, ftpstate::Awaiting{FtpAwaited::Pass, {}}, FtpPass{std::string(line)});
  } else if (std::holds_alternative<ftpstate::Ready>(c.state)) {
    step.lines = ready_line(c, world, line);
  }
  step.closed = c.closed;
  return step;
}

FtpStep ftp_client_poll(FtpClient& c, World& world) {
  if (c.closed) return {{}, true};
  FtpStep step;
  const bool job_there = world.jobs.contains(c.job);
  const JobNotices notices = world.take_job_notices(c.job);
  for (const JobNotice& n : notices.notices) {
    if (const auto* connected = std::get_if<notice::Connected>(&n)) {
      if (c.closed) continue;
      step.lines.push_back("Connected to " + connected->address.to_text());
      c.state = ftpstate::Greeting{};
    } else if (const auto* reply = std::get_if<notice::FtpReply>(&n)) {
      if (c.closed) continue;
      append(step.lines, on_reply(c, world, reply->reply));
    } else if (const auto* error = std::get_if<notice::Error>(&n)) {
      if (c.closed) continue;
      if (std::holds_alternative<ftpstate::Connecting>(c.state)) {
        const char* why = error->text == kTcpRefused ? "Connection refused" : "Timed out";
        step.lines.push_back("%Error opening ftp://" + c.server.to_text() + "/ (" + why + ")");
      } else {
        step.lines.push_back("Connection closed by remote host.");
      }
      step.lines.emplace_back();
      c.closed = true;
    }
  }
  if ((notices.finished || !job_there) && !c.closed) {
    c.closed = true;
    step.lines.emplace_back();
  }
  step.closed = c.closed;
  return step;
}

std::string ftp_client_prompt(const FtpClient& c) {
  if (std::holds_alternative<ftpstate::AskUser>(c.state)) return "Username:";
  if (std::holds_alternative<ftpstate::AskPassword>(c.state)) return "Password:";
  if (std::holds_alternative<ftpstate::Ready>(c.state)) return "ftp>";
  return "";
}

std::vector<std::string> ftp_client_interrupt(FtpClient& c, World& world) {
  // Removing the job closes its connection first.
  world.remove_job(c.job);
  c.closed = true;
  return {"^C"};
}

std::vector<std::string> ftp_transfer_summary(uint64_t size, uint64_t elapsed) {
  elapsed = std::max<uint64_t>(elapsed, 1);
  const double secs = static_cast<double>(elapsed) / 1'000'000.0;
  const auto rate = static_cast<uint64_t>(static_cast<unsigned __int128>(size) * 1'000'000u / elapsed);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", secs);
  return {"", "[Transfer complete - " + std::to_string(size) + " bytes]", "",
          std::to_string(size) + " bytes copied in " + buf + " secs (" + std::to_string(rate) + " bytes/sec)"};
}

}  // namespace qmx
