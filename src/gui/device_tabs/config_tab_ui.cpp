// The Config tab's frame: the page selector, the page column and the echo of
// the lines the pages ran.
#include <imgui.h>
#include <imgui_internal.h>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/device_tabs/config_tab_model.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/tab_pages.h"
#include "gui/theme/theme_colors.h"

namespace qmx {

namespace {

// One light colour serves both themes, because echo_area uses a dark background in either.
constexpr Rgb kEchoText{228, 231, 235};

// Clicks change the form at once. router_config draws this selector before the page, so the newly
// chosen page appears in the same frame.
void page_selector(const Device& d, ConfigTabForms& forms, const ThemeColors& c) {
  section_heading("GLOBAL", c);
  if (ImGui::Selectable("Settings", !forms.selected_interface && forms.page == ConfigPage::SettingsPage))
    choose_settings_page(forms);
  // Devices without an IP stack get no routing entries.
  if (d.l3) {
    ImGui::Dummy(ImVec2(0, 4));
    section_heading("ROUTING", c);
    if (ImGui::Selectable("Static", forms.page == ConfigPage::StaticPage))
      choose_routing_page(forms, ConfigPage::StaticPage);
    if (ImGui::Selectable("RIP", forms.page == ConfigPage::RipPage)) choose_routing_page(forms, ConfigPage::RipPage);
  }
  ImGui::Dummy(ImVec2(0, 4));
  section_heading("INTERFACE", c);
  // The interfaces follow in the selector itself, which scrolls as one:
  // a list of its own inside it would need a second scrollbar to reach the
  // last ports of a large switch.
  const std::vector<IfName> names = config_interface_names(d);
  for (std::size_t i = 0; i < names.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Selectable(names[i].to_text().c_str(), forms.selected_interface == names[i]))
      choose_config_interface(forms, names[i]);
    mark_widget("cfg-page:", names[i].to_text());
    ImGui::PopID();
  }
}

// Shows the echoed lines as one block of text that follows new output like a terminal, unless the
// reader has scrolled up.
void echo_area(const ConfigTabForms& forms, bool dark) {
  ImGui::PushStyleColor(ImGuiCol_ChildBg, dark ? IM_COL32(14, 16, 19, 255) : IM_COL32(21, 24, 29, 255));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
  // The height is 110 for text plus 8 of padding above and below, 126 in all. The flag is needed
  // because ImGui ignores window padding in a child without a border.
  ImGui::BeginChild("cfg-echo", ImVec2(0, 110 + 16), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  // Must be read before the text is laid out: it tells whether the view was at the end, and only
  // then is it moved to the new end below.
  const bool at_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
  std::string text;
  for (std::size_t i = 0; i < forms.echo_lines.size(); ++i) {
    if (i) text += '\n';
    text += forms.echo_lines[i];
  }
  ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(kEchoText));
  mono_text(text);
  ImGui::PopStyleColor();
  if (at_bottom) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  // Has to match the three style variables pushed above; a wrong count would upset the style of
  // whatever is drawn next.
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
}

// Lays out a region 300 high, with a selector 170 wide on the left and the page in the remaining
// width, and puts the echo underneath. The echo is drawn last, so lines a page ran in this frame
// are already in it.
void router_config(App& app, DeviceKey dev, ConfigTabForms& forms) {
  const ThemeColors& c = theme_colors(is_dark_theme());
  ImGui::BeginChild("cfg-region", ImVec2(0, 300));
  // The inner children are nested in the region, and ImGui requires an EndChild for each
  // BeginChild whatever it returned.
  ImGui::BeginChild("cfg-selector", ImVec2(170, 0));
  page_selector(app.world.device(dev), forms, c);
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine();
  ImGui::BeginChild("cfg-page", ImVec2(0, 0));
  switch (forms.page) {
    case ConfigPage::StaticPage:
      static_routes_page(app, dev, forms);
      break;
    case ConfigPage::RipPage:
      rip_page(app, dev, forms);
      break;
    case ConfigPage::SettingsPage:
      // The settings page shows the chosen interface, or the global settings when none is
      // selected.
      if (forms.selected_interface)
        interface_page(app, dev, forms, *forms.selected_interface);
      else
        global_settings_page(app, dev, forms);
      break;
  }
  ImGui::EndChild();
  ImGui::EndChild();
  ImGui::Dummy(ImVec2(0, 8));
  strong_text("Equivalent IOS Commands");
  echo_area(forms, is_dark_theme());
}

}  // namespace

void config_tab_page(App& app, DeviceKey dev, ConfigTabForms& forms) {
  const Device* d = app.world.devices.get(dev);
  // A device removed from the world while its tab is open draws nothing.
  if (!d) return;
  switch (d->kind) {
    case DeviceKind::Router:
    case DeviceKind::Switch:
    case DeviceKind::L3Switch:
      router_config(app, dev, forms);
      return;
    case DeviceKind::Iot:
      // The rest of a thing's tab needs its window's forms: iot_config_page.
      host_settings_grid(app, dev, forms);
      return;
    default:
      host_settings_grid(app, dev, forms);
      ImGui::Dummy(ImVec2(0, 8));
      ImGui::TextDisabled("Addresses are set in Desktop \xE2\x80\xBA IP Configuration.");
      return;
  }
}

}  // namespace qmx
