// A telnet or SSH login from one device into another. The far device's
// session runs here, but every typed line first travels over the simulated
// TCP connection and is executed only once it has arrived, so a broken path
// or a slow link shows in the session as it would on real equipment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pdu/addr.h"
#include "shell/ios/ios_session.h"
#include "sim/kernel/keys.h"

namespace qmx {

enum class RemoteState : uint8_t { PasswordPrompt, AwaitAaa, Connected };

struct RemoteSession {
  RemoteSession(DeviceKey remote, JobKey job, Ipv4Addr address);

  IosSession session;
  std::optional<std::string> line_in_flight;
  std::optional<std::string> login_name;
  // The user name of an SSH login, asked for its password.
  std::string ssh_user;
  std::optional<AaaLoginCheck> aaa_check;
  RemoteState state = RemoteState::Connected;
  JobKey job;
  DeviceKey remote_device;
  Ipv4Addr remote_address;
  bool closed = false;

  struct Result {
    std::vector<std::string> lines;
    bool closed = false;
  };

  Result execute(World& world, std::string_view line);
  Result poll(World& world);
  std::vector<std::string> check_password(World& world, bool accepted);

  std::string prompt(const World& world) const;
  bool is_secret_input() const;
  bool is_busy() const;
  bool has_more() const;
  std::vector<std::string> more(World& world, uint8_t key);
  std::optional<DeviceKey> log_context() const;
  // "?" and Tab at the far device's prompt answer for the far device.
  bool is_at_prompt() const;
  std::vector<std::string> help(const World& world, std::string_view line);
  std::optional<Completion> complete(const World& world, std::string_view line, std::size_t cursor);
  std::string log_line(const World& world, std::string_view line) const;
  // Ctrl+C breaks the innermost running operation; an open login stays.
  std::vector<std::string> interrupt(World& world);

  bool operator==(const RemoteSession& other) const;

 private:
  std::vector<std::string> closing_lines() const;
  void close_connection(World& world);
  std::vector<std::string> run_arrived_line(World& world, std::string line);
  std::vector<std::string> check_ssh_password(World& world, const std::string& password);
};

struct RemoteOpening {
  enum class Outcome : uint8_t { Pending, Failed, Opened };
  Outcome outcome = Outcome::Pending;
  std::vector<std::string> lines;
  std::optional<RemoteSession> session;
  // The handshake completed (even when the far end closed the login at
  // once): telnet then reports the connection as open.
  bool established = false;
};

// The state of a connection job started by telnet or ssh.
RemoteOpening open_remote_session(World& world, JobKey job);

}  // namespace qmx
