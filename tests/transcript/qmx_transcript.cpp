// qmx-transcript FILE...: runs transcript files against a fresh world each and
// compares what the terminals would show with the expected text.
//
// One statement a line:
//   # comment
//   seed 42                               the world's seed (before any device)
//   fast_stp on|off                       world setting
//   device R1 router-2g                   a device from a palette id or model key, named R1
//   link R1 Gi0/0 S1 Fa0/1 [straight|cross|serial|console|fibre|auto]
//   ip PC1 Fa0 192.168.1.10/24 [gw 192.168.1.1]   a host address, set on the IP stack directly
//   route R1 10.0.1.0/24 10.0.0.2         a static route, set on the IP stack directly
//   aaa S1 on|off                         a server's AAA service, set directly, as are
//   aaa S1 client R1 10.0.0.1 k1 radius   its clients (radius or tacacs) and
//   aaa S1 user ops Ops-Pass              its user accounts
//   advance 5s                            runs the world (ms, s, m)
//   session R1 c1                         opens a console session c1 on R1 (paging off);
//                                         on a PC, laptop, server, tablet or smartphone it
//                                         opens the Command Prompt
//   c1> enable                            types a line ("c1>" alone types an empty line,
//                                         "c1> ^Z" types Ctrl+Z), then polls while busy
//   expect c1                             the indented block that follows is exactly what
//     Router>enable                       c1 showed since its previous expect
//   paging c1 on|off
//   more c1 page|line|quit                a key at --More--
//   save lab.qmx                          saves the world as File > Save does (a relative
//                                         path is taken from the current folder)
//   open lab.qmx                          opens a file as File > Open does; the status text the
//                                         window would show appears on the pseudo-session
//                                         "status" (nothing when the file opened cleanly).
//                                         The devices are then known by their saved names and
//                                         the open sessions end, as the device windows close.
//   c1> show ip ?                         a line ending in "?" typed at the prompt is the
//                                         help request the terminal makes as soon as "?" is
//                                         typed: the echo is the prompt, the line and "?",
//                                         then the help lines (the line is never submitted)
//   tab c1 sh                             Tab with "sh" in the input line; shown as the line
//     <tab> "show "                       <tab> and the new input in quotes, or <tab> none
//                                         when nothing is completed. The text after the
//                                         session name and one space is taken as typed, spaces
//                                         and "#" included.
// Inside an expect block every line carries a two-space indent; "  ..." matches any
// number of lines and "{*}" inside a line any run of characters. Statements other
// than typed lines may end in a "#" comment.
//
// What a terminal shows: each typed line echoed as the prompt and the line (the
// prompt alone for secret input, the prompt and "^Z" for Ctrl+Z), then the output
// lines (a line holding line breaks shown as the lines between them), where a
// line starting with 0x01 continues the previous one (which is then
// shown again in full if an expect already saw it) and a line holding 0x0C is
// recorded as "<clear>"; a line holding line breaks is shown as several lines.
// A line typed while the session is busy or paging is lost, as the terminal
// refuses it. Away from the prompt (a question, a password) "?" is
// an ordinary character and the line is typed as it stands. The terminal leaves
// the typed words in the input line after help; the runner does not keep them:
// every typed line and every tab statement starts from an empty input line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/host/host_session.h"
#include "shell/ios/ios_session.h"
#include "shell/session.h"
#include "sim/devices/device_defaults.h"
#include "sim/kernel/world.h"
#include "workspace/workspace_file.h"

namespace {

using namespace qmx;

constexpr uint64_t kPollStep = 10'000;        // 10 ms
constexpr uint64_t kBusyLimit = 600'000'000;  // 10 simulated minutes

struct Term {
  std::unique_ptr<Session> session;
  std::vector<std::string> shown;
  std::size_t mark = 0;  // first line not yet compared by an expect
  bool cleared = true;   // the scrollback is empty
};

std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// "{*}" matches any run of characters.
bool line_matches(std::string_view expected, std::string_view actual) {
  const std::size_t star = expected.find("{*}");
  if (star == std::string_view::npos) return expected == actual;
  if (actual.substr(0, star) != expected.substr(0, star)) return false;
  const std::string_view rest = expected.substr(star + 3);
  for (std::size_t i = star; i <= actual.size(); ++i) {
    if (line_matches(rest, actual.substr(i))) return true;
  }
  return false;
}

bool block_matches(const std::vector<std::string>& exp, std::size_t e, const std::vector<std::string>& act,
                   std::size_t a) {
  if (e == exp.size()) return a == act.size();
  if (exp[e] == "...") {
    for (std::size_t k = a; k <= act.size(); ++k) {
      if (block_matches(exp, e + 1, act, k)) return true;
    }
    return false;
  }
  return a < act.size() && line_matches(exp[e], act[a]) && block_matches(exp, e + 1, act, a + 1);
}

std::optional<uint64_t> parse_duration(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 12) return std::nullopt;
  const uint64_t n = std::stoull(std::string(text.substr(0, digits)));
  const std::string_view unit = text.substr(digits);
  if (unit == "ms") return n * 1'000;
  if (unit == "s") return n * 1'000'000;
  if (unit == "m") return n * 60'000'000;
  return std::nullopt;
}

class FileRun {
 public:
  explicit FileRun(std::string path) : path_(std::move(path)), world_(World::create()) { terms_["status"]; }

  // True when every statement ran and every expect matched.
  bool run() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return fail(0, "cannot open the file");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(std::move(l));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::size_t number = i + 1;
      if (line.empty() || line.front() == '#' || line.find_first_not_of(' ') == std::string::npos) continue;
      if (auto typed = typed_line(line)) {
        type(typed->first, typed->second);
        continue;
      }
      if (line.starts_with("tab ")) {
        if (auto error = tab(line.substr(4))) return fail(number, *error);
        continue;
      }
      std::string statement = line;
      if (const std::size_t hash = statement.find(" #"); hash != std::string::npos) statement.resize(hash);
      const std::vector<std::string> w = split_words(statement);
      if (w[0] == "expect") {
        std::vector<std::string> block;
        while (i + 1 < lines.size() && lines[i + 1].starts_with("  ")) block.push_back(lines[++i].substr(2));
        if (w.size() != 2 || !terms_.count(w[1])) return fail(number, "expect needs an open session");
        if (!expect(number, terms_[w[1]], block)) ok_ = false;
        continue;
      }
      if (auto error = statement_error(w)) return fail(number, *error);
    }
    return ok_;
  }

 private:
  bool fail(std::size_t line, const std::string& message) {
    std::cout << path_ << ":" << line << ": " << message << "\n";
    return false;
  }

  // "c1> text": the session name and the line typed.
  std::optional<std::pair<std::string, std::string>> typed_line(const std::string& line) const {
    const std::size_t gt = line.find('>');
    if (gt == std::string::npos || gt == 0) return std::nullopt;
    const std::string name = line.substr(0, gt);
    if (!terms_.count(name)) return std::nullopt;
    std::string_view rest = std::string_view(line).substr(gt + 1);
    if (rest.starts_with(' ')) rest.remove_prefix(1);
    return std::make_pair(name, rest == "^Z" ? std::string("\x1a") : std::string(rest));
  }

  // A message holding line breaks is shown line by line, as the terminal
  // shows it.
  static std::vector<std::string> split_breaks(std::vector<std::string> lines) {
    std::vector<std::string> out;
    for (std::string& l : lines) {
      if (l.find('\n') == std::string::npos) {
        out.push_back(std::move(l));
        continue;
      }
      std::size_t from = 0;
      for (std::size_t at; (at = l.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(l.substr(from, at - from));
      out.push_back(l.substr(from));
    }
    return out;
  }

  static void append(Term& t, std::vector<std::string> lines) {
    lines = split_breaks(std::move(lines));
    for (std::string& l : lines) {
      if (l.find('\x0c') != std::string::npos) {
        t.shown.push_back("<clear>");
        t.cleared = true;
        continue;
      }
      if (!l.empty() && l.front() == '\x01') {
        if (t.cleared) {
          t.shown.push_back(l.substr(1));
        } else {
          t.shown.back() += l.substr(1);
          if (t.shown.size() - 1 < t.mark) t.mark = t.shown.size() - 1;
        }
      } else {
        // One output line may hold line breaks (a list of helper addresses);
        // the terminal shows each part on a line of its own.
        std::size_t start = 0;
        for (std::size_t nl; (nl = l.find('\n', start)) != std::string::npos; start = nl + 1)
          t.shown.push_back(l.substr(start, nl - start));
        t.shown.push_back(l.substr(start));
      }
      t.cleared = false;
    }
  }

  void poll_all() {
    for (auto& [name, t] : terms_) {
      if (t.session) append(t, t.session->poll(world_));
    }
  }

  // The pseudo-session that shows the window's status messages.
  Term& status_term() { return terms_["status"]; }

  // "?" at the end of the input at the prompt: the terminal echoes the line
  // with its "?" and asks for help on the line without its trailing "?"s.
  bool help(Term& t, const std::string& text) {
    if (text.empty() || text.back() != '?' || !t.session->is_at_prompt() || t.session->has_more())
      return false;
    const std::string prefix = text.substr(0, text.find_last_not_of('?') + 1);
    append(t, {t.session->prompt(world_) + prefix + "?"});
    append(t, t.session->help(world_, prefix));
    poll_all();
    return true;
  }

  // "c1 text": Tab with `text` in c1's input line, the cursor at its end.
  std::optional<std::string> tab(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    const std::string name = rest.substr(0, space);
    if (!terms_.count(name)) return "tab needs an open session";
    const std::string text = space == std::string::npos ? std::string() : rest.substr(space + 1);
    Term& t = terms_[name];
    if (!t.session) return "tab needs an open session";
    const std::optional<Completion> done = t.session->complete(world_, text, text.size());
    append(t, {done ? "<tab> \"" + done->line + "\"" : std::string("<tab> none")});
    return std::nullopt;
  }

  void type(const std::string& name, const std::string& text) {
    Term& t = terms_[name];
    if (!t.session) return;
    if (help(t, text)) return;
    if (t.session->is_busy() || t.session->has_more()) return;
    std::string echo = t.session->prompt(world_);
    if (text == "\x1a") {
      echo.append("^Z");
    } else if (!t.session->is_secret_input()) {
      echo.append(text);
    }
    append(t, {std::move(echo)});
    append(t, t.session->execute(world_, text));
    poll_all();
    for (uint64_t waited = 0; t.session->is_busy() && waited < kBusyLimit; waited += kPollStep) {
      world_.advance(kPollStep);
      poll_all();
    }
  }

  bool expect(std::size_t number, Term& t, const std::vector<std::string>& block) {
    const std::vector<std::string> actual(t.shown.begin() + static_cast<std::ptrdiff_t>(t.mark),
                                          t.shown.end());
    t.mark = t.shown.size();
    if (block_matches(block, 0, actual, 0)) return true;
    std::cout << path_ << ":" << number << ": expect mismatch\n  expected:\n";
    for (const std::string& l : block) std::cout << "    |" << l << "|\n";
    std::cout << "  actual:\n";
    for (const std::string& l : actual) std::cout << "    |" << l << "|\n";
    return false;
  }

  std::optional<std::size_t> port_of(DeviceKey dev, const std::string& text) const {
    const Device& d = world_.device(dev);
    if (auto name = IfName::parse(text)) {
      if (auto p = d.find_port(*name)) return p;
    }
    return d.find_port_by_text(text);
  }

  std::optional<std::string> statement_error(const std::vector<std::string>& w) {
    const std::string& op = w[0];
    if (op == "seed" && w.size() == 2) {
      if (!devices_.empty()) return "seed must come before the devices";
      world_ = World::create(std::stoull(w[1]));
      return std::nullopt;
    }
    if (op == "fast_stp" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
      world_.settings.fast_stp = w[1] == "on";
      return std::nullopt;
    }
    if (op == "device" && w.size() == 3) {
      if (devices_.count(w[1])) return "device " + w[1] + " exists already";
      auto key = world_.add_device(w[2], 100.0f * static_cast<float>(devices_.size()), 100.0f);
      if (!key.ok()) return "no palette entry or model " + w[2];
      world_.device(*key).name = w[1];
      devices_[w[1]] = *key;
      return std::nullopt;
    }
    if (op == "link" && (w.size() == 5 || w.size() == 6)) {
      if (!devices_.count(w[1]) || !devices_.count(w[3])) return "link names an unknown device";
      const auto pa = port_of(devices_[w[1]], w[2]);
      const auto pb = port_of(devices_[w[3]], w[4]);
      if (!pa || !pb) return "link names an unknown port";
      const PortRef a{devices_[w[1]], *pa};
      const PortRef b{devices_[w[3]], *pb};
      const std::string kind = w.size() == 6 ? w[5] : "auto";
      std::optional<CableKind> cable;
      if (kind == "straight") cable = cable::Straight{};
      if (kind == "cross") cable = cable::Cross{};
      if (kind == "serial") cable = cable::Serial{true};
      if (kind == "console") cable = cable::Console{};
      if (kind == "fibre") cable = cable::Fibre{};
      if (kind == "auto") cable = world_.auto_cable(a, b);
      if (!cable) return "no cable fits " + kind;
      const auto linked = world_.connect(a, b, *cable);
      if (const auto* e = std::get_if<ConnectError>(&linked)) return std::string(connect_error_message(*e));
      return std::nullopt;
    }
    if (op == "ip" && (w.size() == 4 || w.size() == 6)) {
      if (!devices_.count(w[1])) return "ip names an unknown device";
      const DeviceKey dev = devices_[w[1]];
      const auto port = port_of(dev, w[2]);
      const auto cidr = Ipv4Cidr::parse(w[3]);
      if (!port || !cidr) return "ip needs a port and an address/length";
      Device& d = world_.device(dev);
      if (!d.l3) return "the device has no IP stack";
      std::optional<std::size_t> iface = interface_for_port(*d.l3, *port);
      if (!iface) iface = add_interface(*d.l3, d.ports[*port].name, *port, d.ports[*port].mac);
      d.l3->ifaces[*iface].v4 = *cidr;
      d.l3->ifaces[*iface].dhcp = false;
      if (w.size() == 6) {
        const auto gw = Ipv4Addr::parse(w[5]);
        if (w[4] != "gw" || !gw) return "ip expects gw and an address";
        d.l3->default_gateway = *gw;
      }
      return std::nullopt;
    }
    if (op == "route" && w.size() == 4) {
      if (!devices_.count(w[1])) return "route names an unknown device";
      const auto net = Ipv4Cidr::parse(w[2]);
      const auto next_hop = Ipv4Addr::parse(w[3]);
      if (!net || !next_hop) return "route needs a network/length and a next hop";
      Device& d = world_.device(devices_[w[1]]);
      if (!d.l3) return "the device has no IP stack";
      d.l3->static_routes.push_back(StaticRoute{*net, *next_hop, std::nullopt, 1});
      return std::nullopt;
    }
    if (op == "aaa" && w.size() >= 3) {
      if (!devices_.count(w[1])) return "aaa names an unknown device";
      AaaService& aaa = world_.device(devices_[w[1]]).services.aaa;
      if (w.size() == 3 && (w[2] == "on" || w[2] == "off")) {
        aaa.on = w[2] == "on";
        return std::nullopt;
      }
      if (w[2] == "user" && w.size() == 5) {
        aaa.users.push_back(AaaUser{w[3], w[4]});
        return std::nullopt;
      }
      const auto client_ip = w.size() == 7 ? Ipv4Addr::parse(w[4]) : std::nullopt;
      if (w[2] == "client" && client_ip && (w[6] == "radius" || w[6] == "tacacs")) {
        aaa.clients.push_back(
            AaaClient{w[3], *client_ip, w[5], w[6] == "radius" ? AaaProtocol::Radius : AaaProtocol::Tacacs});
        return std::nullopt;
      }
      return "aaa expects on, off, user NAME PASSWORD or client NAME IP SECRET radius|tacacs";
    }
    if (op == "advance" && w.size() == 2) {
      const auto span = parse_duration(w[1]);
      if (!span) return "advance needs a time such as 500ms, 5s or 2m";
      world_.advance(*span);
      poll_all();
      return std::nullopt;
    }
    if (op == "session" && w.size() == 3) {
      if (!devices_.count(w[1])) return "session names an unknown device";
      if (terms_.count(w[2])) return "session " + w[2] + " is open already";
      const DeviceKey dev = devices_[w[1]];
      const DeviceKind kind = world_.device(dev).kind;
      const bool console = kind == DeviceKind::Router || kind == DeviceKind::Switch ||
                           kind == DeviceKind::L3Switch || kind == DeviceKind::Firewall;
      const bool host = kind == DeviceKind::Pc || kind == DeviceKind::Laptop || kind == DeviceKind::Server ||
                        kind == DeviceKind::Tablet || kind == DeviceKind::Smartphone;
      if (!console && !host) return "the device has no terminal session";
      Term t;
      if (host) {
        t.session = HostSession::create(dev);
      } else {
        t.session = IosSession::create(dev, AccessKind::CliTab);
      }
      t.session->set_paging(false);
      append(t, t.session->start(world_));
      terms_[w[2]] = std::move(t);
      return std::nullopt;
    }
    if (op == "paging" && w.size() == 3 && terms_.count(w[1]) && (w[2] == "on" || w[2] == "off")) {
      terms_[w[1]].session->set_paging(w[2] == "on");
      return std::nullopt;
    }
    if (op == "more" && w.size() == 3 && terms_.count(w[1])) {
      uint8_t key = kMoreQuit;
      if (w[2] == "page") {
        key = kMoreNextPage;
      } else if (w[2] == "line") {
        key = kMoreNextLine;
      } else if (w[2] != "quit") {
        return "more takes page, line or quit";
      }
      Term& t = terms_[w[1]];
      append(t, t.session->more(world_, key));
      return std::nullopt;
    }
    if (op == "save" && w.size() == 2) {
      const WorkspaceStatus saved = save_workspace_file(w[1], world_, extras_, created_);
      if (!saved) append(status_term(), {"Could not save: " + saved.error().text()});
      return std::nullopt;
    }
    if (op == "open" && w.size() == 2) {
      auto opened = open_workspace_file(w[1]);
      if (!opened) {
        append(status_term(), {"Could not open file: " + opened.error().text()});
        return std::nullopt;
      }
      world_ = std::move(opened->world);
      extras_ = std::move(opened->extras);
      created_ = opened->meta.created;
      devices_.clear();
      world_.devices.for_each([&](DeviceKey key, const Device& dev) { devices_[dev.name] = key; });
      std::erase_if(terms_, [](const auto& entry) { return entry.second.session != nullptr; });
      if (opened->warning) append(status_term(), {*opened->warning});
      return std::nullopt;
    }
    return "unknown statement: " + op;
  }

  std::string path_;
  World world_;
  std::map<std::string, DeviceKey> devices_;
  std::map<std::string, Term> terms_;
  Extras extras_;
  std::optional<uint64_t> created_;
  bool ok_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  int passed = 0;
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    FileRun run(argv[i]);
    if (run.run()) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
