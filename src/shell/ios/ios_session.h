// The IOS-style console of routers, switches, multilayer switches and
// firewalls. One session serves one way of reaching one device: its CLI tab,
// a PC's console cable, a remote vty login, or the replay of a stored
// configuration. The session keeps the login state, the mode, the running
// operation, the history and the pager; the device's configuration and
// console log stay in the world.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pdu/addr.h"
#include "shell/ios/grammar/args.h"
#include "shell/ios/cli_mode.h"
#include "shell/ios/grammar/command_spec.h"
#include "shell/ios/console_services.h"
#include "shell/ios/exec_question.h"
#include "shell/ios/pager.h"
#include "shell/ios/grammar/tokenize.h"
#include "shell/session.h"
#include "sim/kernel/keys.h"

namespace qmx {

// How the device is reached. Vty sessions use the vty line's settings, every
// other kind the console line's.
enum class AccessKind : uint8_t { CliTab, ConsoleCable, Vty, Replay };
inline constexpr std::array<std::string_view, 4> kAccessKindNames{"CliTab", "ConsoleCable", "Vty", "Replay"};
constexpr const auto& enum_names(AccessKind) { return kAccessKindNames; }

namespace login {
struct AwaitReturn {
  bool operator==(const AwaitReturn&) const = default;
};
struct Username {
  uint8_t failures = 0;
  bool operator==(const Username&) const = default;
};
// Without a user name the line password is asked.
struct Password {
  std::optional<std::string> user;
  uint8_t failures = 0;
  bool operator==(const Password&) const = default;
};
struct LoggedIn {
  bool operator==(const LoggedIn&) const = default;
};
struct EnablePassword {
  uint8_t tries = 0;
  bool operator==(const EnablePassword&) const = default;
};
struct AwaitAaa {
  uint8_t failures = 0;
  bool operator==(const AwaitAaa&) const = default;
};
struct Question {
  ExecQuestion question;
  bool operator==(const Question&) const = default;
};
struct Banner {
  std::string delimiter;
  std::vector<std::string> lines;
  bool operator==(const Banner&) const = default;
};
struct Closed {
  bool operator==(const Closed&) const = default;
};
}  // namespace login

using LoginState =
    std::variant<login::AwaitReturn, login::Username, login::Password, login::LoggedIn, login::EnablePassword,
                 login::AwaitAaa, login::Question, login::Banner, login::Closed>;

struct RemoteSession;

namespace pending {
// `replies` counts the echoes answered, `reported` those whose mark has been
// printed; `rtts` holds the answered echoes' round-trip times in
// microseconds for the statistics line.
struct Ping {
  JobKey job;
  Ipv4Addr target;
  uint32_t replies = 0;
  uint32_t reported = 0;
  bool ipv6 = false;
  std::vector<uint64_t> rtts;
  bool operator==(const Ping&) const = default;
};
struct Traceroute {
  JobKey job;
  uint8_t hop = 0;
  std::string line;
  bool operator==(const Traceroute&) const = default;
};
// An open telnet or SSH login into another device. The remote session holds
// a whole session of the far device, so it lives on the heap and is copied
// deeply (remote_session.cpp).
struct Remote {
  std::unique_ptr<RemoteSession> session;
  Remote();
  explicit Remote(std::unique_ptr<RemoteSession> s);
  Remote(const Remote& other);
  Remote& operator=(const Remote& other);
  Remote(Remote&&) noexcept;
  Remote& operator=(Remote&&) noexcept;
  ~Remote();
  bool operator==(const Remote& other) const;
};
struct Connect {
  JobKey job;
  bool operator==(const Connect&) const = default;
};
// A TFTP copy under way: its transfer job and what its result lines name.
struct Copy {
  std::optional<JobKey> job;
  // The destination name for an upload, the source name for a download.
  std::string requested{};
  // For an upload the label of its "Writing" line, for a download the
  // destination name.
  std::string second{};
  Ipv4Addr host{};
  CopyKind kind = CopyKind::RunningToTftp;
  bool operator==(const Copy&) const = default;
};
}  // namespace pending

using PendingOp =
    std::variant<pending::Ping, pending::Traceroute, pending::Remote, pending::Connect, pending::Copy>;

enum class GlobalFallback : uint8_t { No, Yes };

// What the dispatcher answered a line. `refused` marks an error reply (no
// row took the line, or the command refused it): an output modifier passes
// it whole, as the learner must see the caret and the message whatever
// filter follows.
struct DispatchReply {
  std::vector<std::string> lines;
  bool refused = false;
};

struct CommandContext;

class IosSession final : public Session {
 public:
  IosSession(DeviceKey device, AccessKind access);
  static std::unique_ptr<IosSession> create(DeviceKey device, AccessKind access) {
    return std::make_unique<IosSession>(device, access);
  }

  // --- Session ---
  std::vector<std::string> start(World& world) override;
  std::string prompt(const World& world) const override;
  std::vector<std::string> execute(World& world, std::string_view line) override;
  std::vector<std::string> poll(World& world) override;
  bool is_busy() const override;
  std::vector<std::string> interrupt(World& world) override;
  bool is_secret_input() const override;
  std::optional<Completion> complete(const World& world, std::string_view line, std::size_t cursor) override;
  bool is_at_prompt() const override;
  std::vector<std::string> help(const World& world, std::string_view line) override;
  std::optional<DeviceKey> log_context() const override;
  std::string log_line(const World& world, std::string_view line) const override;
  void set_paging(bool on) override { pager.paging = on; }
  bool has_more() const override;
  std::vector<std::string> more(World& world, uint8_t key) override;

  // --- Line execution and login ---
  // One submitted line, by login state; also the entry of replayed lines.
  std::vector<std::string> execute_line(World& world, std::string_view line);
  std::vector<std::string> begin_login(const World& world);
  std::vector<std::string> finish_aaa_login(World& world);
  std::vector<std::string> finish_aaa_result(World& world, bool accepted, uint8_t failures);
  bool lands_privileged(const World& world, const std::optional<std::string>& user) const;
  void log_login_result(World& world, bool success);
  // The device learns who is on this line now: "show users" on its other
  // lines names them.
  void note_line_user(World& world) const;
  // New console-log lines of the device, framed by empty lines.
  std::vector<std::string> console_messages(World& world);

  // --- Restarts ---
  // The device has come back from a reload or power cycle since the session
  // began: its login and mode belong to a life that is over.
  bool device_restarted(const World& world) const;
  // What a line does when its device restarts: its running operation ends, a
  // console waits for RETURN in user EXEC and prints the boot text (the
  // result), a vty login is closed.
  std::vector<std::string> start_over(World& world);

  // --- Dispatch ---
  // `caret_offset` is the prompt width (plus 3 after "do").
  DispatchReply dispatch(World& world, std::string_view text, const CliMode& match_mode,
                         std::size_t caret_offset, GlobalFallback fallback);
  // `caret_column` places the caret of an "invalid input" the handler answers.
  DispatchReply call_handler(World& world, CommandHandler handler, CommandArgs args, bool no,
                             std::optional<std::size_t> caret_column);

  // --- Context help and completion ---
  // The "?" lines for `text` in `mode` on the device.
  static std::vector<std::string> help_listing(DeviceKey device, const World& world, std::string_view text,
                                               const CliMode& mode);
  // "?" for the typed line: "do", the output modifiers after a show line's
  // bar, or the listing in the current mode; nothing before login.
  std::vector<std::string> help_with_modifiers(const World& world, std::string_view line) const;
  // The line with its last word completed and one space added; none when no
  // single keyword fits or before login.
  std::optional<std::string> complete(const World& world, std::string_view line) const;

  // --- Helpers shared with the handlers ---
  // The IOS host name on routers, switches and firewalls, else the device's name.
  std::string display_name(const World& world) const;
  const LineConfig& line_config(const World& world) const;
  // The line as log messages name it: "console" or "vty1", after the user
  // ("ops on vty1") when the login gave one; a vty's client address follows
  // when a user is named, or always with `ClientAddress::Always`.
  enum class ClientAddress : bool { WithUser, Always };
  std::string line_origin(ClientAddress shown) const;

  // One poll's step of the running operation (taken out of `pending`): its
  // output goes to the context's lines; the result is the operation to keep,
  // none once it has ended.
  std::optional<PendingOp> step_pending(CommandContext& ctx, PendingOp op);
  // The running operation's step of one poll, without the console messages:
  // what a remote session runs for the session it holds.
  std::vector<std::string> step_operation(World& world);
  // The open remote session, if the running operation is one.
  RemoteSession* open_remote();
  const RemoteSession* open_remote() const;

  std::optional<uint64_t> log_cursor;
  // The device's `epoch` when the session began or last started over.
  std::optional<uint32_t> life;
  std::vector<std::string> history;
  OutputPager pager;
  std::string user_name;
  std::optional<AaaLoginCheck> aaa_check;
  std::optional<PendingOp> pending;
  LoginState login_state;
  std::optional<std::pair<Ipv4Addr, uint16_t>> source;
  CliMode mode;
  bool config_dirty = false;
  bool replaying = false;
  bool aux_line = false;
  // The vty line a telnet or SSH login holds.
  uint8_t vty_line = 0;
  AccessKind access = AccessKind::CliTab;
  DeviceKey device;

 private:
  std::vector<std::string> run_password(World& world, const login::Password& state, std::string_view line);
  std::vector<std::string> run_enable(World& world, uint8_t tries, std::string_view line);
  std::vector<std::string> run_banner(World& world, login::Banner state, std::string_view line);
  std::vector<std::string> run_command(World& world, std::string_view line);
  std::vector<std::string> run_answer(World& world, ExecQuestion question, std::string_view line);
};

// Carries out the answer to an EXEC question.
void answer_dialog(CommandContext& ctx, const ExecQuestion& question, std::string_view answer);

// The console's "is this a show line" test: the command word (after "do" in
// configuration modes) abbreviates "show" in at least two letters and starts
// before the token at `bar_token`.
bool is_show_line(const std::vector<LineToken>& tokens, std::size_t bar_token, bool config_mode);

}  // namespace qmx
