// A course lab at the consoles: palette devices by name, cabled with the
// cable the window would choose, a console session on each router and
// switch and a Command Prompt on each host; lines typed into them, time
// stepped while a command runs, and everything each terminal printed kept;
// the lab can be opened again from a saved world with new terminals.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session_fixture.h"
#include "shell/host/host_session.h"
#include "shell/ios/ios_session.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"

namespace qmx::test {

struct ConsoleLab {
  using Lines = std::vector<std::string>;

  World world;
  std::map<std::string, DeviceKey, std::less<>> devices;
  std::map<std::string, std::unique_ptr<Session>, std::less<>> sessions;

  explicit ConsoleLab(uint64_t seed = 7) : world(World::create(seed)) { world.settings.fast_stp = true; }

  DeviceKey add(const std::string& name, std::string_view templ) {
    auto key = world.add_device(templ, 100.0f * static_cast<float>(devices.size()), 0);
    EXPECT_TRUE(key.ok()) << templ;
    world.device(*key).name = name;
    devices[name] = *key;
    open_terminal(name, *key);
    return *key;
  }

  // The lab opened again from a saved world, keys and names as saved, with
  // new terminals as the window gives a reopened lab.
  void reopen(World opened) {
    world = std::move(opened);
    sessions.clear();
    for (const auto& [name, key] : devices) open_terminal(name, key);
  }

  DeviceKey dev(std::string_view name) const { return devices.find(name)->second; }

  std::size_t port(std::string_view name, std::string_view port_name) const {
    const auto p = world.device(dev(name)).find_port(*IfName::parse(port_name));
    EXPECT_TRUE(p.has_value()) << name << " " << port_name;
    return p.value_or(0);
  }

  void link(std::string_view a, std::string_view pa, std::string_view b, std::string_view pb) {
    const PortRef ra{dev(a), port(a, pa)};
    const PortRef rb{dev(b), port(b, pb)};
    const auto linked = world.connect(ra, rb, *world.auto_cable(ra, rb));
    ASSERT_TRUE(std::holds_alternative<LinkKey>(linked)) << a << " " << b;
  }

  // A host's address and gateway, set on its stack as its IP configuration
  // tab sets them.
  void host_ip(std::string_view name, std::string_view cidr, std::string_view gateway) {
    IpStack& ip = *world.device(dev(name)).l3;
    ip.ifaces.at(0).v4 = *Ipv4Cidr::parse(cidr);
    ip.ifaces.at(0).dhcp = false;
    ip.default_gateway = *Ipv4Addr::parse(gateway);
  }

  // A host set to DHCP as its IP configuration tab sets it: the address
  // goes and the client starts, nobody waiting for the outcome.
  void host_dhcp(std::string_view name) {
    IpStack& ip = *world.device(dev(name)).l3;
    ip.ifaces.at(0).dhcp = true;
    ip.ifaces.at(0).v4.reset();
    (void)start_dhcp_request(world, dev(name), DhcpJobOwner::None);
  }

  // Types the lines into the device's terminal; a line that starts a
  // command which takes time is polled, time stepping, until it ends.
  // Returns everything the terminal printed.
  Lines type(std::string_view name, const std::vector<std::string>& lines) {
    return type_until_done(*sessions.find(name)->second, world, lines, 60'000);
  }

  // "enable", "configure terminal" and "hostname <name>", then `lines`, then
  // "end", typed into the device's terminal: every line must be taken
  // (nothing printed starts with "% ").
  void configure(const std::string& name, const std::vector<std::string>& lines) {
    Lines all{"", "enable", "configure terminal", "hostname " + name};
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back("end");
    const Lines out = type(name, all);
    EXPECT_FALSE(has_prefix(out, "% ")) << name << "\n" << join(out);
  }

  // Runs the world, every terminal polled as the window polls them.
  void advance_seconds(uint64_t s) {
    for (uint64_t t = 0; t < s * 10; ++t) {
      world.advance(100'000);
      for (auto& [name, session] : sessions) (void)session->poll(world);
    }
  }

  static bool has(const Lines& lines, std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  static bool has_prefix(const Lines& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(text); });
  }
  // The `n`th word (from 1) of the first line that starts with `row`, as a
  // table of a show command lists it; empty without such a line or word.
  static std::string word_of(const Lines& lines, std::string_view row, int n) {
    for (const std::string& line : lines) {
      if (!line.starts_with(row)) continue;
      std::istringstream in(line);
      std::string word;
      for (int i = 0; i < n; ++i)
        if (!(in >> word)) return {};
      return word;
    }
    return {};
  }
  static std::string join(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }

 private:
  void open_terminal(const std::string& name, DeviceKey key) {
    const DeviceKind kind = world.device(key).kind;
    std::unique_ptr<Session> s;
    if (kind == DeviceKind::Pc || kind == DeviceKind::Laptop || kind == DeviceKind::Server) {
      s = HostSession::create(key);
    } else {
      s = IosSession::create(key, AccessKind::CliTab);
    }
    s->set_paging(false);
    (void)s->start(world);
    sessions[name] = std::move(s);
  }
};

}  // namespace qmx::test
