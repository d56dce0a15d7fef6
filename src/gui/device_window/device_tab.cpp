/*
 * Maps each device kind to its tab strip and opening tab through one table indexed by the kind's
 * numeric value, and each desktop application to its heading in the same way. Both tab lookups go
 * through kind_tabs, so strip and opening tab come from the same row. The tables have static
 * storage, so the spans and views handed out stay valid for the whole run.
 */
#include "gui/device_window/device_tab.h"

namespace qmx {

namespace {

using T = DeviceTab;

constexpr TabEntry kComputer[] = {
    {T::Physical, "Physical"}, {T::Config, "Config"}, {T::Desktop, "Desktop"}, {T::Attributes, "Attributes"}};
constexpr TabEntry kServer[] = {{T::Physical, "Physical"},
                                {T::Config, "Config"},
                                {T::Services, "Services"},
                                {T::Desktop, "Desktop"},
                                {T::Attributes, "Attributes"}};
constexpr TabEntry kPassive[] = {{T::Physical, "Physical"}, {T::Attributes, "Attributes"}};
constexpr TabEntry kIos[] = {
    {T::Physical, "Physical"}, {T::Config, "Config"}, {T::Cli, "CLI"}, {T::Attributes, "Attributes"}};
constexpr TabEntry kFirewall[] = {{T::Physical, "Physical"}, {T::Cli, "CLI"}, {T::Attributes, "Attributes"}};
constexpr TabEntry kWebConfig[] = {
    {T::Physical, "Physical"}, {T::WebConfig, "Config"}, {T::Attributes, "Attributes"}};
constexpr TabEntry kHomeRouter[] = {
    {T::Physical, "Physical"}, {T::WebConfig, "GUI"}, {T::Attributes, "Attributes"}};
constexpr TabEntry kIot[] = {
    {T::Physical, "Physical"}, {T::Config, "Config"}, {T::Thing, "Thing"}, {T::Attributes, "Attributes"}};

// The opening tab must also appear in the row's tabs, or a new window would show a page that no
// strip entry marks as selected.
struct KindTabs {
  std::span<const TabEntry> tabs;
  DeviceTab opening;
};

// Indexed by the DeviceKind value.
constexpr KindTabs kKindTabs[] = {
    {kComputer, T::Desktop},      // Pc
    {kComputer, T::Desktop},      // Laptop
    {kServer, T::Desktop},        // Server
    {kPassive, T::Physical},      // Hub
    {kIos, T::Cli},               // Switch
    {kIos, T::Cli},               // L3Switch
    {kIos, T::Cli},               // Router
    {kComputer, T::Desktop},      // Tablet
    {kComputer, T::Desktop},      // Smartphone
    {kWebConfig, T::WebConfig},   // AccessPoint
    {kHomeRouter, T::WebConfig},  // WirelessRouter
    {kWebConfig, T::WebConfig},   // WirelessController
    {kPassive, T::Physical},      // Modem
    {kWebConfig, T::WebConfig},   // Cloud
    {kFirewall, T::Cli},          // Firewall
    {kIot, T::Thing},             // Iot
};
// Stops the build when a kind has no row. It compares counts only, so reordering the enum still
// means moving the rows by hand.
static_assert(std::size(kKindTabs) == kDeviceKindNames.size());

// A value past the end of the table falls back to row 0, the Pc row, so the returned reference is
// always valid.
const KindTabs& kind_tabs(DeviceKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return kKindTabs[i < std::size(kKindTabs) ? i : 0];
}

constexpr std::string_view kHeadings[] = {
    "IP Configuration", "Command Prompt", "Terminal", "Web Browser",   "Email",
    "PC Wireless",      "Text Editor",    "Firewall", "IPv6 Firewall", "Traffic Generator",
};
static_assert(std::size(kHeadings) == kDesktopAppNames.size());

}  // namespace

// Unlike kind_tabs, a value out of range gives an empty view here, not the first entry.
std::string_view desktop_app_heading(DesktopApp app) {
  const auto i = static_cast<std::size_t>(app);
  return i < std::size(kHeadings) ? kHeadings[i] : std::string_view{};
}

std::span<const TabEntry> tab_set(DeviceKind kind) { return kind_tabs(kind).tabs; }
DeviceTab opening_tab(DeviceKind kind) { return kind_tabs(kind).opening; }

}  // namespace qmx
