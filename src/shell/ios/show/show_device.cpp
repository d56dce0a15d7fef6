/*
 * Formats whole-device state as lists of text lines, which the exec handlers at the end print. The
 * show functions take a const World and return their lines, so they can be used without a command
 * session and leave the simulation unchanged. Times come from the world clock in microseconds and
 * are cut down to whole minutes or seconds. show_login differs in that its failure record is
 * passed in, because the handler has to settle the quiet period before reading it.
 */
#include "shell/ios/show/show_device.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "shell/ios/command_context.h"
#include "shell/ios/running_config/running_config.h"
#include "shell/ios/selections.h"
#include "shell/ios/show/show_interfaces.h"
#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/login/login_block.h"

namespace qmx {

namespace {

void print_all(CommandContext& ctx, std::vector<std::string> lines) {
  for (std::string& l : lines) ctx.print(std::move(l));
}

// Adds an "s" unless the count is exactly 1, so zero reads "0 minutes".
std::string counted(uint64_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

const DeviceModel& model_of(const Device& d) {
  const DeviceModel* model = DeviceModel::by_key(d.model);
  // A device whose model is not in the catalogue breaks a rule the program relies on, so it stops
  // here and callers can use the reference without a check.
  if (!model) {
    std::fputs("broken invariant: device model in catalogue\n", stderr);
    std::abort();
  }
  return *model;
}

// Decides whether the flash listing shows vlan.dat. A VLAN numbered 2 to 1001 is enough, and so is
// any VTP setting that differs from its default; VLAN 1 or VLANs from 1002 up do not count by
// themselves.
bool vlan_database_stored(const SwitchFabric& l2) {
  for (const auto& [id, vlan] : l2.vlans)
    if (id >= 2 && id <= 1001) return true;
  return l2.vtp != VtpState{};
}

}  // namespace

std::string format_uptime(uint64_t us) {
  // Days are not wrapped, while hours and minutes are remainders. For 90,060,000,000 µs this gives
  // 1 day, 25 % 24 = 1 hour and 1501 % 60 = 1 minute.
  const uint64_t days = us / 86'400'000'000ull;
  const uint64_t hours = (us / 3'600'000'000ull) % 24;
  const uint64_t minutes = (us / 60'000'000ull) % 60;
  std::vector<std::string> parts;
  if (days > 0) parts.push_back(counted(days, "day"));
  if (hours > 0) parts.push_back(counted(hours, "hour"));
  // Minutes are added even when zero, so the list is never empty: exactly 24 hours reads "1 day, 0
  // minutes".
  parts.push_back(counted(minutes, "minute"));
  return join(parts, ", ");
}

std::string device_host_name(const Device& d) {
  // Other kinds of device use their plain name even if the hostname field holds something.
  const bool ios = d.kind == DeviceKind::Switch || d.kind == DeviceKind::L3Switch || d.kind == DeviceKind::Router ||
                   d.kind == DeviceKind::Firewall;
  return ios && !d.ios.hostname.empty() ? d.ios.hostname : d.name;
}

std::vector<std::string> show_version(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const DeviceModel& model = model_of(d);
  std::vector<std::string> out{"Simulated IOS-style software (Quillmesh 1.2.0), " + model.key + " image",
                               "This is a learning simulator; it does not contain any vendor's software.",
                               "",
                               device_host_name(d) + " uptime is " + format_uptime(world.clock),
                               "System image file is \"flash:qmx-" + model.key + ".bin\"",
                               "",
                               model.display_name + " (matches course model " + model.model_name +
                                   ") with 512K bytes of memory."};
  // Eight hex digits and the terminator need 9 bytes, which fits the buffer; short serials are
  // padded with zeros, so 0x1A2B prints as 00001A2B.
  char serial[16];
  std::snprintf(serial, sizeof serial, "%08X", d.serial);
  out.push_back("Processor board ID QMX" + std::string(serial));
  // Ports of other kinds are not counted, and a kind with no ports gets no line.
  const std::pair<IfKind, std::string_view> labels[] = {{IfKind::FastEthernet, "FastEthernet"},
                                                        {IfKind::GigabitEthernet, "Gigabit Ethernet"},
                                                        {IfKind::Serial, "Serial"}};
  for (const auto& [kind, label] : labels) {
    const auto n = std::count_if(d.ports.begin(), d.ports.end(), [&](const Port& p) { return p.name.kind == kind; });
    if (n > 0) out.push_back(std::to_string(n) + " " + std::string(label) + " interface" + (n == 1 ? "" : "s"));
  }
  out.push_back("Base ethernet MAC Address       : " + d.base_mac.to_text());
  out.push_back("Configuration register is 0x2102");
  out.push_back("");
  return out;
}

std::vector<std::string> show_flash(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<std::string> out{"Directory of flash:/", ""};
  uint64_t used = 0;
  std::size_t number = 0;
  // Numbers the line and adds to the used total in one step, so every file listed, vlan.dat
  // included, also lowers the free space printed below.
  auto file_line = [&](uint64_t size, std::string_view name) {
    ++number;
    used += size;
    out.push_back(pad_left(std::to_string(number), 5) + "  -rw-  " + pad_left(std::to_string(size), 10) +
                  "          <no date>  " + std::string(name));
  };
  for (const FileData& f : d.flash) file_line(f.size, f.name);
  if (d.l2 && vlan_database_stored(*d.l2)) file_line(736, "vlan.dat");
  const uint64_t total = d.kind == DeviceKind::Router ? 255744000 : 64016384;
  out.push_back("");
  // The sizes are unsigned, so the subtraction would wrap to a huge number if the files exceeded
  // the total; in that case 0 bytes free is printed.
  out.push_back(std::to_string(total) + " bytes total (" + std::to_string(used > total ? 0 : total - used) +
                " bytes free)");
  return out;
}

std::vector<std::string> show_protocols(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  std::vector<std::string> out{"Global values:"};
  out.push_back(std::string("  Internet Protocol routing is ") + (d.l3 && d.l3->ip_routing ? "enabled" : "disabled"));
  for (const IfName& name : sorted_interface_names(d)) {
    const InterfaceStatus st = interface_status(world, dev, name);
    out.push_back(name.to_text() + " is " + st.status + ", line protocol is " + st.protocol);
    // This test guards the next line, which dereferences the IP stack, the interface record and
    // its address without checking them again.
    if (interface_ip_enabled(d, name))
      out.push_back("  Internet address is " + d.l3->ifaces[*l3_record_for(d, name)].v4->to_text());
  }
  return out;
}

// Lists the device's own interface addresses together with the ARP entries it has learned, sorted
// by address. A device with no IP stack gets the heading alone.
std::vector<std::string> show_arp(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const std::vector<Column> cols{{10}, {17}, {11}, {16}, {7}, {0}};
  std::vector<std::string> out{columns(cols, {"Protocol", "Address", "Age (min)", "Hardware Addr", "Type", "Interface"})};
  if (!d.l3) return out;
  const IpStack& ip = *d.l3;
  struct Row {
    Ipv4Addr addr;
    std::string age;
    MacAddr mac;
    std::string iface;
  };
  std::vector<Row> rows;
  for (std::size_t i = 0; i < ip.ifaces.size(); ++i) {
    const L3If& f = ip.ifaces[i];
    // Interfaces that have no address or are down contribute no row of their own.
    if (!f.v4 || !ip_interface_is_up(world, dev, i)) continue;
    std::optional<std::size_t> port;
    if (const auto* b = std::get_if<bind::Port>(&f.bind)) port = b->port;
    if (const auto* b = std::get_if<bind::Sub>(&f.bind)) port = b->port;
    // VLAN interfaces are listed as they are. A physical port or subinterface needs a valid port
    // index and a medium other than serial; other bindings leave port empty and are passed over.
    const bool listed = std::holds_alternative<bind::Svi>(f.bind) ||
                        (port && *port < d.ports.size() && d.ports[*port].medium != Medium::Serial);
    // The dash in place of an age marks the device's own address, which does not grow old.
    if (listed) rows.push_back({f.v4->addr, "-", f.mac, f.name.to_text()});
  }
  for (const auto& [addr, entry] : arp_table_rows(world, dev)) {
    // Whole minutes since the entry was learned: 150 seconds gives 2. An entry stamped at or after
    // the current clock gets 0, where a plain unsigned subtraction could wrap.
    const uint64_t age = world.clock > entry.learned ? (world.clock - entry.learned) / 60'000'000ull : 0;
    // A saved entry may name an interface the stack no longer has: it is
    // listed without a name rather than read past the list.
    const std::string iface = entry.iface < ip.ifaces.size() ? ip.ifaces[entry.iface].name.to_text() : "";
    rows.push_back({addr, std::to_string(age), entry.mac, iface});
  }
  // Being stable, the sort keeps an interface's own row ahead of a learned row with the same
  // address, because the own rows were added first.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.addr.value < b.addr.value; });
  for (const Row& r : rows)
    out.push_back(pad_right("Internet", 10) + pad_right(r.addr.to_text(), 17) + pad_left(r.age, 9) + "  " +
                  pad_right(r.mac.to_text(), 16) + pad_right("ARPA", 7) + r.iface);
  return out;
}

std::vector<std::string> show_login(const World& world, DeviceKey dev, const LoginFailures& failures) {
  const LoginSecurity& sec = world.device(dev).ios.login;
  const std::string quiet_acl = sec.quiet_acl ? "     Quiet-Mode access list " + *sec.quiet_acl + " is applied."
                                              : "     No Quiet-Mode access list has been configured.";
  // With no blocking configured there is no watch window to describe, so the failure counts are
  // left out, even if some were passed in.
  if (!sec.block)
    return {"     No login delay has been applied.", quiet_acl, "", "     Router NOT enabled to watch for login Attacks"};
  const BlockFor& b = *sec.block;
  std::vector<std::string> out{"     A login delay of 1 seconds is applied.",
                               quiet_acl,
                               "",
                               "     Router enabled to watch for login Attacks.",
                               "     If more than " + std::to_string(b.attempts) + " login failures occur in " +
                                   std::to_string(b.within) + " seconds or less,",
                               "     logins will be disabled for " + std::to_string(b.block) + " seconds.",
                               ""};
  if (failures.quiet_seconds_left) {
    out.push_back("     Router presently in Quiet-Mode.");
    out.push_back("     Will remain in Quiet-Mode for " + std::to_string(*failures.quiet_seconds_left) + " seconds.");
    out.push_back(sec.quiet_acl ? "     Restricted logins filtered by applied ACL " + *sec.quiet_acl + "."
                                : "     Denying logins from all sources.");
  } else {
    const std::vector<const uint64_t*> window = login_block_list(failures.times, world.clock, b.within);
    const uint64_t period = uint64_t{b.within} * 1'000'000;
    // With no failure in the window, the whole period is shown as remaining.
    uint64_t remaining = b.within;
    if (!window.empty()) {
      // Time is counted from the window's first entry. With a 60-second period and that failure
      // 12.5 seconds ago, 47.5 seconds are left and 47 is printed. Both subtractions stop at 0
      // because the values are unsigned.
      const uint64_t since = world.clock > *window.front() ? world.clock - *window.front() : 0;
      remaining = (period > since ? period - since : 0) / 1'000'000;
    }
    out.push_back("     Router presently in Normal-Mode.");
    out.push_back("     Current Watch Window");
    out.push_back("         Time remaining: " + std::to_string(remaining) + " seconds.");
    out.push_back("         Login failures for current window: " + std::to_string(window.size()) + ".");
  }
  out.push_back("     Total login failures: " + std::to_string(failures.total) + ".");
  return out;
}

HandlerResult exec_show_login(CommandContext& ctx) {
  // Asking ends a quiet period that is over (and logs its end) first.
  const std::optional<uint64_t> quiet = quiet_seconds_remaining(ctx.world, ctx.key);
  // Read after the quiet-period call, so the counts shown reflect anything that call changed.
  const LoginBlockState& state = ctx.device().login_block;
  print_all(ctx, show_login(ctx.world, ctx.key, LoginFailures{state.failures, state.failed_total, quiet}));
  return std::nullopt;
}

HandlerResult exec_show_version(CommandContext& ctx) {
  print_all(ctx, show_version(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_flash(CommandContext& ctx) {
  print_all(ctx, show_flash(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_protocols(CommandContext& ctx) {
  print_all(ctx, show_protocols(ctx.world, ctx.key));
  return std::nullopt;
}
HandlerResult exec_show_arp(CommandContext& ctx) {
  print_all(ctx, show_arp(ctx.world, ctx.key));
  return std::nullopt;
}

}  // namespace qmx
