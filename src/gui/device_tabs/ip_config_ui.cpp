// The IP Configuration page: IPv4 by DHCP or static, IPv6 automatic, by
// DHCPv6 or static, applied as soon as the learner commits a field.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "base/text.h"
#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/host_services_pending.h"
#include "gui/device_tabs/ip_config_model.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

void row_label(const char* text) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text);
  ImGui::TableNextColumn();
}

enum class ApplyOn : uint8_t { FocusLost, EveryEdit };

// One row of a grid; true when it marks the page for apply.
bool field_row(const char* label, const char* id, std::string& text, ApplyOn when, const char* hint = nullptr) {
  row_label(label);
  ImGui::SetNextItemWidth(220);
  // An apply may fill the mask while its field has the keyboard.
  const bool edited = followed_text_field(id, text, hint);
  mark_widget("ipcfg-field:", label);
  return ImGui::IsItemDeactivated() || (when == ApplyOn::EveryEdit && edited);
}

void text_row(const char* label, const std::string& value) {
  row_label(label);
  ImGui::TextUnformatted(value.c_str());
}

}  // namespace

void ip_config_page(App& app, DeviceKey dev, IpConfigForm& form) {
  if (!app.world.devices.contains(dev)) return;
  const ThemeColors& c = theme_colors(is_dark_theme());
  const Device& d = app.world.device(dev);
  strong_text(d.ports.empty() ? std::string() : d.ports[0].name.to_text());
  bool apply = false;
  if (ImGui::RadioButton("DHCP", form.dhcp) && !form.dhcp) {
    form.dhcp = true;
    apply = true;
  }
  ImGui::SameLine();
  if (ImGui::RadioButton("Static", !form.dhcp) && form.dhcp) {
    form.dhcp = false;
    apply = true;
  }
  if (form.dhcp && d.l3) {
    colored_text(c.text_weak, dhcp_status_text(app.world, dev));
    form.refill_ipv4(app.world, dev);
  }

  push_key_id("ipcfg", dev);
  if (begin_grid("grid", 16, 8)) {
    ImGui::BeginDisabled(form.dhcp);
    apply |= field_row("IPv4 Address", "##ipv4", form.ipv4, ApplyOn::FocusLost);
    apply |= field_row("Subnet Mask", "##mask", form.mask, ApplyOn::EveryEdit);
    apply |= field_row("Default Gateway", "##gateway", form.gateway, ApplyOn::EveryEdit);
    apply |= field_row("DNS Server", "##dns", form.dns, ApplyOn::EveryEdit);
    ImGui::EndDisabled();
    end_grid();
  }
  pop_key_id();

  ImGui::Dummy(ImVec2(0, 8));
  strong_text("IPv6");
  for (std::size_t i = 0; i < kIpv6ModeNames.size(); ++i) {
    const auto mode = static_cast<Ipv6Mode>(i);
    if (i) ImGui::SameLine();
    if (ImGui::RadioButton(kIpv6ModeNames[i].data(), form.ipv6_mode == mode) && form.ipv6_mode != mode) {
      form.ipv6_mode = mode;
      apply = true;
    }
  }
  push_key_id("ip6cfg", dev);
  if (begin_grid("grid", 16, 8)) {
    if (form.ipv6_mode == Ipv6Mode::Static) {
      apply |= field_row("IPv6 Address", "##ipv6", form.ipv6, ApplyOn::FocusLost, "2001:db8:1::10/64");
      apply |= field_row("IPv6 Gateway", "##ipv6-gateway", form.ipv6_gateway, ApplyOn::FocusLost, "fe80::1");
    } else {
      const std::vector<std::string> addrs = host_ipv6_address_text(app.world, dev, 0);
      text_row("IPv6 Address", addrs.empty() ? "(none yet)" : join(addrs, "\n"));
      text_row("IPv6 Gateway", host_ipv6_gateway_text(app.world, dev).value_or(""));
      text_row("DHCPv6", dhcpv6_status_text(app.world, dev));
      if (d.l3 && !d.l3->v6.dhcp6_client.dns.empty()) {
        std::vector<std::string> dns;
        for (const Ipv6Addr& a : d.l3->v6.dhcp6_client.dns) dns.push_back(a.to_text());
        text_row("IPv6 DNS Server", join(dns, ", "));
      }
    }
    end_grid();
  }
  pop_key_id();

  if (apply) {
    form.apply(app.world, dev);
    app.dirty.note_edit();
  }
  if (form.message) colored_text(c.red, *form.message);
}

}  // namespace qmx
