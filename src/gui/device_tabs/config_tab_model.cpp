/*
 * Turns form texts into IOS lines, types them into a private session on the World, and reads
 * device state back as the views and texts the pages draw. Hostname, routing and interface edits
 * go through run_config_lines, while the display name, the NVRAM actions and the first port's
 * state are written directly. Echo and command log both live in ConfigTabForms and lose their
 * oldest entries first. Code that changes the configuration through a ConfigCapture takes it
 * before the change and hands it to config_changed afterwards.
 */
#include "gui/device_tabs/config_tab_model.h"

#include <algorithm>
#include <charconv>

#include "base/text.h"
#include "gui/app/app.h"
#include "gui/device_tabs/form_text.h"
#include "shell/ios/console_services.h"
#include "shell/ios/ios_session.h"
#include "sim/devices/device_defaults.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// The session a form's lines are typed into: logged in, in global
// configuration, without banner, console messages or paging. It is not a
// replay of stored text, so entering an interface leaves its shutdown state
// alone, exactly as typing "interface" at the console does.
IosSession form_session(DeviceKey dev) {
  IosSession s(dev, AccessKind::Replay);
  s.replaying = false;
  return s;
}

// Call this before the line is executed: the prompt comes from the session's present mode, so an
// "interface" line must be echoed with the global configuration prompt and not with the one it
// leads to.
void echo_and_log(App& app, DeviceKey dev, ConfigTabForms& forms, const IosSession& session,
                  const std::string& line) {
  const std::string prompt = session.prompt(app.world);
  forms.echo_lines.push_back(prompt + line);
  // The log keeps passwords and keys masked, as for a line typed at a terminal.
  const std::string command = trim(session.log_line(app.world, line));
  const Device* d = app.world.devices.get(dev);
  // A blank command stays in the echo but gets no log entry.
  if (command.empty() || !d) return;
  forms.log_entries.push_back(ConfigLogLine{d->name, trim(prompt), command, app.world.clock});
  // Drops entries from the front so the newest kCommandLogKept remain: with a limit of 3, a fourth
  // entry pushes out the first.
  if (forms.log_entries.size() > kCommandLogKept)
    forms.log_entries.erase(forms.log_entries.begin(),
                            forms.log_entries.end() - static_cast<std::ptrdiff_t>(kCommandLogKept));
}

void trim_echo(ConfigTabForms& forms) {
  // The early return is needed as well as quick: with fewer lines than the limit, end() minus the
  // limit would point before begin().
  if (forms.echo_lines.size() <= kEchoLinesKept) return;
  forms.echo_lines.erase(forms.echo_lines.begin(),
                         forms.echo_lines.end() - static_cast<std::ptrdiff_t>(kEchoLinesKept));
}

bool is_switch_kind(DeviceKind k) { return k == DeviceKind::Switch || k == DeviceKind::L3Switch; }

}  // namespace

// Also returns false when the device no longer exists. True means the lines were typed, not that
// they were accepted: a refused line leaves its answer in the echo and the following lines still
// run.
bool run_config_lines(App& app, DeviceKey dev, ConfigTabForms& forms, const std::optional<IfName>& iface,
                      const std::vector<std::string>& lines) {
  World& world = app.world;
  if (!world.devices.contains(dev)) return false;
  // Must be taken before the first line runs, since config_changed is given the state from before
  // the edit.
  const ConfigCapture before = ConfigCapture::take(world, dev);
  IosSession session = form_session(dev);
  if (iface) {
    const std::string line = "interface " + iface->to_text();
    echo_and_log(app, dev, forms, session, line);
    (void)session.execute_line(world, line);
    // Success is judged by the mode the session ended up in, not by its output, which is dropped
    // in favour of one fixed message. Going on would type interface commands in global
    // configuration.
    if (!std::holds_alternative<mode::InterfaceConfig>(session.mode)) {
      forms.echo_lines.push_back("% Interface not available");
      trim_echo(forms);
      world.config_changed(before);
      return false;
    }
  }
  // One session serves the whole list, so a mode entered by one line holds for the next: "version
  // 2" works because "router rip" came before it.
  for (const std::string& line : lines) {
    echo_and_log(app, dev, forms, session, line);
    for (std::string& out : session.execute_line(world, line)) forms.echo_lines.push_back(std::move(out));
  }
  trim_echo(forms);
  world.config_changed(before);
  app.dirty.note_edit();
  return true;
}

// Two passes over the ports put serial ports last and keep port order within each group. Ports
// Gi0/0, Se0/0/0, Gi0/1 plus a Loopback0 give Gi0/0, Gi0/1, Se0/0/0, Loopback0. Other media are
// left out, and so are layer-3 interfaces bound to a port, which would repeat it.
std::vector<IfName> config_interface_names(const Device& d) {
  std::vector<IfName> out;
  for (const Port& p : d.ports)
    if (p.medium == Medium::Copper || p.medium == Medium::Fibre) out.push_back(p.name);
  for (const Port& p : d.ports)
    if (p.medium == Medium::Serial) out.push_back(p.name);
  if (d.l3) {
    for (const L3If& f : d.l3->ifaces)
      if (!std::holds_alternative<bind::Port>(f.bind)) out.push_back(f.name);
  }
  return out;
}

// SettingsPage stands for two pages: with no selected interface it is the global settings, with
// one it is that interface's page. The selection therefore has to be cleared here.
void choose_settings_page(ConfigTabForms& forms) {
  forms.selected_interface.reset();
  forms.page = ConfigPage::SettingsPage;
}

void choose_routing_page(ConfigTabForms& forms, ConfigPage page) {
  forms.page = page;
  forms.selected_interface.reset();
}

void choose_config_interface(ConfigTabForms& forms, const IfName& name) {
  forms.selected_interface = name;
  forms.page = ConfigPage::SettingsPage;
  // Makes interface_page reload its texts even if the same interface is picked again, which
  // discards uncommitted typing.
  forms.form_interface.reset();
}

// Blank text leaves the old name in place. The hostname is a separate value and does not follow
// the rename.
void commit_display_name(App& app, DeviceKey dev, std::string_view text) {
  Device* d = app.world.devices.get(dev);
  const std::string name = trim(text);
  if (!d || name.empty()) return;
  d->name = name;
  app.dirty.note_edit();
}

void commit_hostname(App& app, DeviceKey dev, ConfigTabForms& forms, std::string_view text) {
  const Device* d = app.world.devices.get(dev);
  if (!d) return;
  const std::string name = trim(text);
  // An unchanged name types nothing. A blank one differs from a non-empty hostname, so it is still
  // typed and left to the session to answer.
  if (name == d->ios.hostname) return;
  run_config_lines(app, dev, forms, std::nullopt, {"hostname " + name});
  // Reads the result back, so a name the session refused is replaced in the field by the hostname
  // still in force.
  if (const Device* now = app.world.devices.get(dev)) forms.hostname_text = now->ios.hostname;
}

// No copy command is executed: the rendered configuration is stored directly and matching console
// text is added to the echo. The command log gets no entry.
void save_running_config(App& app, DeviceKey dev, ConfigTabForms& forms) {
  if (!app.world.devices.contains(dev)) return;
  IosSession s = form_session(dev);
  // Set just for the prompt, because form_session starts in global configuration and the copy
  // command belongs to privileged mode.
  s.mode = mode::PrivilegedExec{};
  forms.echo_lines.push_back(s.prompt(app.world) + "copy running-config startup-config");
  app.world.device(dev).ios.startup_config = join(render_running_config(app.world, dev), "\n");
  forms.echo_lines.push_back("[OK]");
  app.dirty.note_edit();
}

void erase_nvram(App& app, DeviceKey dev, ConfigTabForms& forms) {
  Device* d = app.world.devices.get(dev);
  if (!d) return;
  // Leaves the device with no startup configuration at all, which differs from an empty text. The
  // running configuration is not touched.
  d->ios.startup_config.reset();
  forms.echo_lines.push_back(d->ios.hostname + "#erase startup-config");
  app.dirty.note_edit();
}

// The caller marks the document as edited, since App is not available here.
void set_first_port_admin(World& world, DeviceKey dev, bool up) {
  Device* d = world.devices.get(dev);
  if (!d || d->ports.empty()) return;
  const ConfigCapture before = ConfigCapture::take(world, dev);
  world.device(dev).ports[0].admin_up = up;
  world.config_changed(before);
}

std::string first_port_text(const Device& d) { return d.ports.empty() ? "" : d.ports[0].name.to_text(); }
bool first_port_admin_up(const Device& d) { return !d.ports.empty() && d.ports[0].admin_up; }

std::string static_route_line(const ConfigTabForms& f) {
  return "ip route " + trim(f.route_network_text) + " " + trim(f.route_mask_text) + " " +
         trim(f.route_next_hop_text);
}

std::vector<std::string> static_route_entries(const World& world, DeviceKey dev) {
  static constexpr std::string_view kPrefix = "ip route ";
  std::vector<std::string> out;
  for (const std::string& line : render_running_config(world, dev))
    if (line.starts_with(kPrefix)) out.push_back(line.substr(kPrefix.size()));
  return out;
}

std::vector<std::string> rip_add_lines(const ConfigTabForms& f) {
  return {"router rip", "network " + trim(f.route_network_text)};
}

InterfaceView interface_view(const World& world, DeviceKey dev, const IfName& name) {
  InterfaceView v;
  const Device& d = world.device(dev);
  v.port = d.find_port(name);
  if (d.l3) {
    v.l3 = find_interface(*d.l3, name);
    // When no layer-3 interface carries this name, the first one bound to the port is used
    // instead.
    if (!v.l3 && v.port) {
      for (std::size_t i = 0; i < d.l3->ifaces.size() && !v.l3; ++i) {
        const auto* b = std::get_if<bind::Port>(&d.l3->ifaces[i].bind);
        if (b && b->port == *v.port) v.l3 = i;
      }
    }
  }
  if (v.port) {
    const Port& p = d.ports[*v.port];
    // A routed port on a layer-3 switch does not count as a switch port, so the page offers it
    // address fields instead of mode and VLAN.
    v.switch_port = is_switch_kind(d.kind) && !p.l2.routed;
    v.admin_up = p.admin_up;
    v.trunk = p.l2.mode == SwitchportMode::Trunk;
    v.medium = p.medium;
    v.clock_rate = p.clock_rate;
  } else if (v.l3) {
    // An interface without a port keeps medium and clock rate unset, so the page draws no Clock
    // Rate row for it.
    v.admin_up = interface_admin_up(world, dev, *v.l3);
  }
  return v;
}

// Where a port exists, its description is used and not that of the layer-3 interface. A name that
// matches neither gives four empty texts.
InterfaceTexts interface_texts(const World& world, DeviceKey dev, const IfName& name) {
  const InterfaceView v = interface_view(world, dev, name);
  const Device& d = world.device(dev);
  InterfaceTexts t;
  const L3If* f = v.l3 ? &d.l3->ifaces[*v.l3] : nullptr;
  if (f) {
    t.ipv4 = address_text(f->v4);
    t.mask = mask_text(f->v4);
  }
  if (v.port) {
    t.description = d.ports[*v.port].description;
    t.vlan = std::to_string(d.ports[*v.port].l2.access_vlan);
  } else if (f) {
    t.description = f->description;
  }
  return t;
}

void fill_interface_form(const World& world, DeviceKey dev, ConfigTabForms& forms, const IfName& name) {
  InterfaceTexts t = interface_texts(world, dev, name);
  forms.if_ipv4_text = std::move(t.ipv4);
  forms.if_mask_text = std::move(t.mask);
  forms.if_description_text = std::move(t.description);
  forms.if_vlan_text = std::move(t.vlan);
  // Marks the form as belonging to this interface, which stops interface_page from refilling it on
  // the next frame.
  forms.form_interface = name;
}

std::string description_line(std::string_view typed) {
  const std::string t = trim(typed);
  return t.empty() ? "no description" : "description " + t;
}

std::optional<std::string> access_vlan_line(std::string_view typed) {
  std::string_view digits = typed;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  // The typed text is not trimmed first, so " 10" is refused. The empty test is needed because
  // all_of is true for an empty range.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  uint32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // "70000" parses but fails the limit, and "99999999999" already fails in from_chars because it
  // overflows 32 bits. Smaller numbers pass even if no such VLAN can exist; the session answers
  // those.
  if (ec != std::errc{} || end != digits.data() + digits.size() || n > 65535) return std::nullopt;
  return "switchport access vlan " + trim(typed);
}

std::string ip_address_line(ConfigTabForms& forms) {
  const std::string addr = trim(forms.if_ipv4_text);
  if (addr.empty()) return "no ip address";
  if (trim(forms.if_mask_text).empty()) {
    if (const auto a = Ipv4Addr::parse(addr)) forms.if_mask_text = classful_mask_text(*a);
  }
  return "ip address " + addr + " " + trim(forms.if_mask_text);
}

}  // namespace qmx

namespace qmx {

// The tab starts on the global settings page with every text empty; the
// fields fill themselves from the device when they are first drawn.
ConfigTabForms ConfigTabForms::load(const World&, DeviceKey) { return {}; }

}  // namespace qmx
