/*
 * Fills the wireless pages' forms from a device and turns what was typed back into checked
 * settings in the world. The load functions copy device state into WirelessForms and set
 * wireless_loaded, which the pages test so that typing is not overwritten on the next frame. The
 * save functions parse the text before they write, and report through wireless_error and
 * wireless_notice. WLAN definitions typed for an access point, a home router or a controller go
 * through WlanForm::to_wlan, and the management address of an access point or controller goes
 * through MgmtForm::apply. The functions that return lines of text only read the world.
 */
#include "gui/device_tabs/wireless_forms.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "base/utf8.h"
#include "gui/device_tabs/form_text.h"
#include "sim/hooks.h"
#include "sim/kernel/config_change.h"
#include "sim/kernel/world.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "sim/wireless/capwap.h"
#include "sim/wireless/cloud_pairs.h"
#include "sim/wireless/home_router.h"
#include "sim/wireless/wireless.h"

namespace qmx {

namespace {

std::string invalid(std::string_view name) { return "Invalid " + std::string(name) + "."; }

// A lightweight access point's page has no WLAN rows, so saving one stores this default WLAN
// instead of checking an unseen form. It is built once and returned by reference;
// save_access_point works on a copy.
const Wlan& default_lap_wlan() {
  static const Wlan w = ApRadio{}.wlan;
  return w;
}

// The maximum users as typed: digits with an optional leading plus sign,
// fitting in 32 bits.
std::optional<uint32_t> parse_max_users(std::string_view text) {
  const std::string t = trim(text);
  std::string_view digits = t;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Testing after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit sum cannot overflow however long the text is. "+50" gives 50, while "4294967296" is
    // one past the limit and gives no value.
    if (v > 0xFFFF'FFFFull) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

}  // namespace

// The enum value is the index, so kWlanSecurityDisplayNames must stay in the order of
// WlanSecurity. The security combo relies on the same mapping in the other direction.
std::string_view security_display_name(WlanSecurity s) {
  return kWlanSecurityDisplayNames[static_cast<std::size_t>(s)];
}

Result<Ipv4Addr> parse_ipv4_field(std::string_view text, std::string_view name) {
  if (auto a = Ipv4Addr::parse(trim(text))) return *a;
  return Error{invalid(name)};
}

Result<Ipv4Cidr> parse_address_and_mask(std::string_view address, std::string_view mask, std::string_view name) {
  const std::string n(name);
  auto addr = parse_ipv4_field(address, n + " address");
  if (!addr) return Error{addr.error()};
  auto m = parse_ipv4_field(mask, n + " subnet mask");
  if (!m) return Error{m.error()};
  const auto len = mask_prefix_len(*m);
  if (!len) return Error{invalid(n + " subnet mask")};
  return Ipv4Cidr::make(*addr, *len);
}

// The signal falls linearly with distance: 12.5 m from an access point with a 50 m range gives (1
// - 0.25) * 100 = 75. The range counts as at least 1, which avoids a division by zero.
int signal_percent(float distance, float range) {
  const float pct = (1.0f - distance / std::max(range, 1.0f)) * 100.0f;
  // Written as a negated comparison so that a NaN also ends as 0. Both bounds are handled before
  // the cast, because converting a NaN or an out-of-range float to int is undefined.
  if (!(pct > 0.0f)) return 0;
  if (pct >= 100.0f) return 100;
  return static_cast<int>(pct);
}

// An absent RADIUS server becomes an empty field. All fields are copied whatever the security, so
// the form shows what is stored.
WlanForm WlanForm::from_wlan(const Wlan& w) {
  WlanForm f;
  f.ssid = w.ssid;
  f.passphrase = w.passphrase;
  f.radius = w.radius ? w.radius->to_text() : std::string();
  f.radius_secret = w.radius_secret;
  f.security = w.security;
  return f;
}

// Only the fields the chosen security uses are copied into the result. A passphrase left in the
// form after switching to Open therefore does not reach the saved WLAN.
Result<Wlan> WlanForm::to_wlan() const {
  Wlan w;
  w.ssid = trim(ssid);
  if (w.ssid.empty() || w.ssid.size() > 32) return Error{"The SSID must be 1 to 32 characters."};
  w.security = security;
  switch (security) {
    case WlanSecurity::Open:
      return w;
    case WlanSecurity::Wpa2Psk: {
      const std::size_t n = utf8_length(passphrase);
      if (n < 8 || n > 63) return Error{"A WPA2 passphrase is 8 to 63 characters."};
      // The passphrase is kept exactly as typed, unlike the SSID, because spaces at its ends are
      // part of the key.
      w.passphrase = passphrase;
      return w;
    }
    case WlanSecurity::Wpa2Enterprise: {
      const auto server = Ipv4Addr::parse(trim(radius));
      if (!server) return Error{"Enter the RADIUS server's IPv4 address."};
      if (radius_secret.empty()) return Error{"Enter the RADIUS shared secret."};
      w.radius = *server;
      w.radius_secret = radius_secret;
      return w;
    }
  }
  return w;
}

// Reads the first interface only, the same one apply writes. A device without layer 3 or without
// interfaces gets a blank, static form.
MgmtForm MgmtForm::load(const World& world, DeviceKey dev) {
  MgmtForm f;
  const Device& d = world.device(dev);
  if (!d.l3 || d.l3->ifaces.empty()) return f;
  const L3If& first = d.l3->ifaces.front();
  f.dhcp = first.dhcp;
  f.address = address_text(first.v4);
  f.mask = mask_text(first.v4);
  f.gateway = d.l3->default_gateway ? d.l3->default_gateway->to_text() : std::string();
  return f;
}

std::optional<std::string> MgmtForm::apply(World& world, DeviceKey dev) const {
  std::optional<Ipv4Cidr> addr;
  std::optional<Ipv4Addr> gw;
  // With DHCP chosen the static texts are skipped, so a half-typed address left in the form cannot
  // block the save. A blank address is accepted and its mask is then not looked at.
  if (!dhcp && !trim(address).empty()) {
    auto a = parse_address_and_mask(address, mask, "management");
    if (!a) return a.error();
    addr = *a;
  }
  if (!dhcp && !trim(gateway).empty()) {
    auto g = parse_ipv4_field(gateway, "default gateway");
    if (!g) return g.error();
    gw = *g;
  }
  // The capture has to be taken before the first write, because config_changed is handed the state
  // from before the change. Both texts have been parsed by now, so a bad field returns without
  // touching the device.
  const ConfigCapture before = ConfigCapture::take(world, dev);
  Device& d = world.device(dev);
  if (!d.l3 || d.l3->ifaces.empty()) return "no IP";
  L3If& first = d.l3->ifaces.front();
  const bool was_dhcp = first.dhcp;
  first.dhcp = dhcp;
  if (!dhcp) {
    // Empty optionals are written too: saving Static with blank fields clears the address and the
    // gateway.
    first.v4 = addr;
    d.l3->default_gateway = gw;
  } else if (!was_dhcp) {
    // The static address is dropped only on the switch from static to DHCP. Saving again while
    // DHCP was already on keeps the current address, and no new request is started below.
    first.v4.reset();
  }
  world.config_changed(before);
  if (dhcp && !was_dhcp) (void)start_dhcp_request(world, dev, DhcpJobOwner::None);
  return std::nullopt;
}

// --- Station ---

bool has_wireless_adapter(const Device& d) {
  return d.wireless.station.has_value() && station_radio_port(d).has_value();
}

// A device without a station profile keeps the form as it was but still counts as loaded, so the
// page does not try again on each frame.
void load_station_forms(WirelessForms& f, const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (d.wireless.station) {
    const Station& s = *d.wireless.station;
    f.station_form = WlanForm{s.ssid, s.passphrase, "", "", s.security};
    f.station_username = s.username;
    f.station_password = s.password;
  }
  f.wireless_loaded = true;
}

AssociationLine association_line(const World& world, DeviceKey dev) {
  const auto assoc = associated_access_point(world, dev);
  if (!assoc) return {false, "Not connected."};
  int signal = 0;
  // The signal comes from the candidate with the same access point key. If the associated access
  // point is not among the candidates, the line says 0%.
  for (const WlanCandidate& c : wireless_candidates(world, dev))
    if (c.ap == assoc->first) {
      signal = signal_percent(c.distance, c.range);
      break;
    }
  const Device* ap = world.devices.get(assoc->first);
  return {true, "Connected to " + assoc->second + " through " + (ap ? ap->name : std::string()) + " (signal " +
                    std::to_string(signal) + "%)."};
}

// The passphrase and the user's credentials stay as typed, and the world is unchanged until
// "Connect".
void choose_network(WirelessForms& f, const WlanCandidate& network) {
  f.station_form.ssid = network.wlan.ssid;
  f.station_form.security = network.wlan.security;
}

// The profile is stored without checks. The SSID and user name are trimmed, while the passphrase
// and password are taken as typed.
void station_connect(WirelessForms& f, World& world, DeviceKey dev) {
  Station s;
  s.ssid = trim(f.station_form.ssid);
  s.security = f.station_form.security;
  s.passphrase = f.station_form.passphrase;
  s.username = trim(f.station_username);
  s.password = f.station_password;
  set_station_config(world, dev, std::move(s));
  f.wireless_error.reset();
  f.wireless_notice = "Profile saved. The computer joins when the network accepts it.";
}

void station_disconnect(WirelessForms& f, World& world, DeviceKey dev) {
  // Starts from a copy of the stored profile and blanks only the SSID, so the passphrase, security
  // and credentials remain for the next connection.
  Station s = world.device(dev).wireless.station.value_or(Station{});
  s.ssid.clear();
  set_station_config(world, dev, std::move(s));
  f.station_form.ssid.clear();
  f.wireless_notice = "Disconnected.";
}

// --- Access point and controller ---

void load_ap_forms(WirelessForms& f, const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const ApRadio radio = d.wireless.ap.value_or(ApRadio{});
  f.ap_form = WlanForm::from_wlan(radio.wlan);
  f.ap_enabled = radio.enabled;
  f.ap_channel = radio.channel;
  f.ap_range = radio.range_m;
  f.mgmt_form = MgmtForm::load(world, dev);
  f.controller_text =
      d.wireless.lap && d.wireless.lap->controller ? d.wireless.lap->controller->to_text() : std::string();
  f.wireless_loaded = true;
}

bool save_access_point(WirelessForms& f, World& world, DeviceKey dev) {
  // Decides whether the WLAN form is checked at all; a lightweight access point gets its WLANs
  // from the controller it joins.
  const bool lightweight = world.device(dev).wireless.lap.has_value();
  Wlan wlan = default_lap_wlan();
  if (!lightweight) {
    auto w = f.ap_form.to_wlan();
    if (!w) {
      f.wireless_error = w.error();
      return false;
    }
    wlan = *w;
  }
  std::optional<Ipv4Addr> controller;
  if (!trim(f.controller_text).empty()) {
    auto c = parse_ipv4_field(f.controller_text, "controller address");
    if (!c) {
      f.wireless_error = c.error();
      return false;
    }
    controller = *c;
  }
  // This is the first call that changes the device, so it must follow the WLAN and controller
  // checks. A refusal up to here leaves the old settings whole.
  if (auto problem = f.mgmt_form.apply(world, dev)) {
    f.wireless_error = *problem;
    return false;
  }
  ApRadio radio;
  radio.wlan = std::move(wlan);
  radio.enabled = f.ap_enabled;
  radio.channel = f.ap_channel;
  radio.range_m = f.ap_range;
  set_ap_radio(world, dev, std::move(radio));
  // A blank controller field stores an empty optional and so clears an earlier address. Devices
  // without a lightweight part skip this.
  if (Device& d = world.device(dev); d.wireless.lap) d.wireless.lap->controller = controller;
  f.wireless_error.reset();
  f.wireless_notice = "Saved.";
  return true;
}

std::optional<std::string> lap_joined_text(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  if (!d.wireless.lap || !d.wireless.lap->joined) return std::nullopt;
  const JoinedController& j = *d.wireless.lap->joined;
  return "Joined " + j.name + " (" + j.address.to_text() + ").";
}

std::vector<std::string> lap_serving_lines(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  const Device& d = world.device(dev);
  // While not joined the list is empty; once joined it has at least one line, because an empty
  // WLAN list is replaced by a message.
  if (!d.wireless.lap || !d.wireless.lap->joined) return out;
  for (const Wlan& w : d.wireless.lap->joined->wlans)
    out.push_back("Serving " + w.ssid + " \xE2\x80\x94 " + std::string(security_display_name(w.security)));
  if (out.empty()) out.emplace_back("The controller has no WLANs yet.");
  return out;
}

void load_controller_forms(WirelessForms& f, const World& world, DeviceKey dev) {
  f.mgmt_form = MgmtForm::load(world, dev);
  f.wlan_editor = WlanForm{};
  f.wireless_loaded = true;
}

bool save_controller_address(WirelessForms& f, World& world, DeviceKey dev) {
  if (auto problem = f.mgmt_form.apply(world, dev)) {
    f.wireless_error = *problem;
    return false;
  }
  f.wireless_error.reset();
  f.wireless_notice = "Saved.";
  return true;
}

bool controller_save_wlan(WirelessForms& f, std::vector<Wlan>& wlans) {
  auto w = f.wlan_editor.to_wlan();
  if (!w) {
    f.wireless_error = w.error();
    return false;
  }
  // The SSID identifies a WLAN, so saving a known one replaces it and moves it to the end: saving
  // A into [A, B] gives [B, A]. Only the caller's copy changes, and the caller must pass it to
  // set_controller_wlans.
  std::erase_if(wlans, [&](const Wlan& x) { return x.ssid == w->ssid; });
  wlans.push_back(*w);
  f.wireless_error.reset();
  f.wireless_notice = "WLAN saved. Joined APs pick it up within a few seconds.";
  return true;
}

std::vector<std::string> controller_ap_lines(const World& world, DeviceKey dev) {
  std::vector<std::string> out;
  const Device& d = world.device(dev);
  if (!d.wireless.controller) return out;
  for (const JoinedAp& ap : d.wireless.controller->aps)
    out.push_back(ap.name + " \xE2\x80\x94 " + ap.address.to_text() + " (" + format_mac(ap.mac) + ")");
  return out;
}

// --- Home router ---

void load_home_forms(WirelessForms& f, const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  const HomeSettings s = d.wireless.home.value_or(HomeSettings{});
  HomeForm& h = f.home;
  if (const auto* st = std::get_if<wan_mode::Static>(&s.wan)) {
    h.wan_dhcp = false;
    h.wan_ip = st->ip.addr.to_text();
    h.wan_mask = prefix_mask(st->ip.effective_len()).to_text();
    h.wan_gateway = st->gateway.to_text();
    h.wan_dns = st->dns ? st->dns->to_text() : std::string();
  } else {
    // The static fields are left alone in DHCP mode, since nothing is stored to fill them with.
    h.wan_dhcp = true;
  }
  h.lan_ip = s.lan.addr.to_text();
  h.lan_mask = prefix_mask(s.lan.effective_len()).to_text();
  h.lan_dhcp = s.dhcp_on;
  h.dhcp_start_text = s.dhcp_start.to_text();
  h.dhcp_max_text = std::to_string(s.dhcp_max);
  const ApRadio radio = d.wireless.ap.value_or(ApRadio{});
  f.ap_form = WlanForm::from_wlan(radio.wlan);
  f.ap_enabled = radio.enabled;
  f.ap_channel = radio.channel;
  f.ap_range = radio.range_m;
  f.wireless_loaded = true;
}

std::string internet_address_text(const World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  // Finds the index of the first Internet port, then the interface bound to that index. Without
  // layer 3, a matching interface or an address, the search ends in the "No Internet address yet"
  // text.
  for (std::size_t p = 0; p < d.ports.size(); ++p) {
    if (d.ports[p].name.kind != IfKind::Internet) continue;
    if (!d.l3) break;
    for (const L3If& f : d.l3->ifaces) {
      const auto* b = std::get_if<bind::Port>(&f.bind);
      if (b && b->port == p && f.v4) return "Internet address from the provider: " + f.v4->to_text();
    }
    break;
  }
  return "No Internet address yet. Connect the Internet port to the provider.";
}

bool save_home_settings(WirelessForms& f, World& world, DeviceKey dev) {
  const HomeForm& h = f.home;
  // Stores the message and returns false, so each check below can leave in a single return.
  auto fail = [&](std::string text) {
    f.wireless_error = std::move(text);
    return false;
  };
  HomeSettings s;
  if (!h.wan_dhcp) {
    auto ip = parse_address_and_mask(h.wan_ip, h.wan_mask, "Internet");
    if (!ip) return fail(ip.error());
    auto gw = parse_ipv4_field(h.wan_gateway, "Internet gateway");
    if (!gw) return fail(gw.error());
    std::optional<Ipv4Addr> dns;
    if (!trim(h.wan_dns).empty()) {
      auto d = parse_ipv4_field(h.wan_dns, "DNS server");
      if (!d) return fail(d.error());
      dns = *d;
    }
    // Reached only for Static; in DHCP mode s.wan keeps the default of HomeSettings. The gateway
    // is required, and a blank DNS field means no DNS server.
    s.wan = wan_mode::Static{*ip, *gw, dns};
  }
  auto lan = parse_address_and_mask(h.lan_ip, h.lan_mask, "router");
  if (!lan) return fail(lan.error());
  s.lan = *lan;
  s.dhcp_on = h.lan_dhcp;
  auto start = parse_ipv4_field(h.dhcp_start_text, "DHCP start address");
  if (!start) return fail(start.error());
  s.dhcp_start = *start;
  const auto max = parse_max_users(h.dhcp_max_text);
  if (!max) return fail("Invalid maximum users.");
  s.dhcp_max = *max;
  // Checks the settings as a whole once each field has parsed. The WLAN form is checked after it,
  // still before the first write.
  if (auto problem = validate_home_settings(s)) return fail(*problem);
  auto wlan = f.ap_form.to_wlan();
  if (!wlan) return fail(wlan.error());

  // Only settings in effect stay stored: a refusal puts the old ones back, so
  // the page, a paste and the saved file never hold what the router refused.
  std::optional<HomeSettings>& stored = world.device(dev).wireless.home;
  // apply_home_settings receives only the world and the key, so the new settings must already be
  // stored when it runs. The old ones have to be copied first, or a refusal would have nothing to
  // restore.
  const std::optional<HomeSettings> previous = stored;
  stored = s;
  if (auto refused = apply_home_settings(world, dev)) {
    world.device(dev).wireless.home = previous;
    return fail(*refused);
  }
  ApRadio radio;
  radio.wlan = std::move(*wlan);
  radio.enabled = f.ap_enabled;
  radio.channel = f.ap_channel;
  radio.range_m = f.ap_range;
  // The radio is set only after the router accepted its settings, so a refused save leaves the
  // wireless network as it was.
  set_ap_radio(world, dev, std::move(radio));
  f.wireless_error.reset();
  f.wireless_notice = "Settings saved.";
  return true;
}

// --- Cloud ---

std::vector<IfName> cloud_line_ports(const Device& d) {
  std::vector<IfName> out;
  for (const Port& p : d.ports)
    if (p.medium == Medium::Phone || p.medium == Medium::Coaxial) out.push_back(p.name);
  return out;
}

std::vector<IfName> cloud_ethernet_ports(const Device& d) {
  std::vector<IfName> out;
  for (const Port& p : d.ports)
    if (p.medium == Medium::Copper) out.push_back(p.name);
  return out;
}

bool cloud_add_pair(WirelessForms& f, World& world, DeviceKey dev) {
  // Both choices are needed before they are dereferenced. Further refusals come from
  // add_cloud_pair, and its text is shown as it is. The choices stay selected after a success.
  if (!f.cloud_line || !f.cloud_eth) {
    f.wireless_error = "Choose a line port and an Ethernet port.";
    return false;
  }
  const Status s = add_cloud_pair(world, dev, *f.cloud_line, *f.cloud_eth);
  if (!s.ok()) {
    f.wireless_error = s.error();
    return false;
  }
  f.wireless_error.reset();
  return true;
}

}  // namespace qmx
