/*
 * Edits a computer's host firewall for IPv4 or IPv6, changing the rule list directly in the
 * device's service data. FwRuleEditor holds the form as text: the builders parse it into a rule,
 * and load_rule writes a clicked rule back into it. Each frame host_firewall_app draws the form,
 * passes at most one pressed button through press_firewall_button, then draws the rows from the
 * resulting list. The editor's selection links form and list; it is an index, so it is checked
 * against the list's size before use.
 */
#include "gui/device_window/firewall_app.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <utility>

#include "gui/app/app.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme.h"
#include "sim/firewall/host_firewall.h"

namespace qmx {
namespace {

// Indexed by the FwProto value, and the protocol combo casts the index back to FwProto. Both label
// arrays must therefore follow the enum's order and keep the four entries the combo loops over.
constexpr const char* kFwProtoLabels[] = {"IP", "ICMP", "TCP", "UDP"};
constexpr const char* kFw6ProtoLabels[] = {"IPv6", "ICMPv6", "TCP", "UDP"};

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool has_ports(FwProto p) { return p == FwProto::Tcp || p == FwProto::Udp; }

// The port ranges of the form, for TCP and UDP only.
std::optional<std::string> read_ports(const FwRuleEditor& e, std::optional<PortRange>& remote,
                                      std::optional<PortRange>& local) {
  // The returned text is an error, and none means success. Both ranges are cleared first and set
  // only once both texts have parsed, so a failure never leaves just one of them set.
  remote.reset();
  local.reset();
  // Other protocols skip the port texts entirely, so leftover or malformed text in the disabled
  // fields cannot block the rule.
  if (!has_ports(e.proto)) return std::nullopt;
  auto r = parse_port_range(e.remote_port);
  if (!r) return r.error();
  auto l = parse_port_range(e.local_port);
  if (!l) return l.error();
  remote = *r;
  local = *l;
  return std::nullopt;
}

std::string port_cell(FwProto p, const std::optional<PortRange>& range) {
  return has_ports(p) ? format_port_range(range) : std::string();
}

// A missing range becomes an empty field, where the form shows its "any" hint. port_cell differs:
// for TCP and UDP it has format_port_range word the missing range.
std::string port_text(const std::optional<PortRange>& range) { return range ? format_port_range(range) : ""; }

// Serves both rule types. True means the list changed, which is what the caller uses to note an
// unsaved edit; a refused press or a failed build returns false.
template <typename Rule>
bool apply_button(std::vector<Rule>& rules, FwRuleEditor& e, FwButton button, Result<Rule> (*build)(const FwRuleEditor&)) {
  // The list may have shrunk since the row was picked. Dropping a stale index here keeps every
  // access below in range.
  if (e.selection && *e.selection >= rules.size()) e.selection.reset();
  switch (button) {
    case FwButton::Add:
    case FwButton::Save: {
      if (button == FwButton::Save && !e.selection) return false;
      // The rule is built before the list is touched, so bad input leaves the rules as they were
      // and only sets the message. A good build clears the earlier message.
      auto rule = build(e);
      if (!rule) {
        e.error = rule.error();
        return false;
      }
      e.error.reset();
      if (button == FwButton::Add) {
        // A new rule goes to the end, behind the existing ones in a list where the first match
        // wins. The selection stays on the row it had.
        rules.push_back(std::move(*rule));
      } else {
        rules[*e.selection] = std::move(*rule);
      }
      return true;
    }
    case FwButton::Remove:
      if (!e.selection) return false;
      rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*e.selection));
      // The same index would now name the following rule, or lie past the end.
      e.selection.reset();
      return true;
    case FwButton::MoveUp:
      // Index 0 is refused before the subtraction, which would wrap around on an unsigned value.
      // From index 2 the rule trades places with index 1 and the selection becomes 1, so repeated
      // presses carry the same rule upwards.
      if (!e.selection || *e.selection == 0) return false;
      std::swap(rules[*e.selection], rules[*e.selection - 1]);
      --*e.selection;
      return true;
    case FwButton::MoveDown:
      // Adding 1 to the index avoids computing size - 1, which would wrap on an empty list. With
      // three rules, index 2 gives 3 >= 3 and stays put.
      if (!e.selection || *e.selection + 1 >= rules.size()) return false;
      std::swap(rules[*e.selection], rules[*e.selection + 1]);
      ++*e.selection;
      return true;
  }
  return false;
}

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

}  // namespace

// Parses in order and stops at the first bad field, so one message is shown at a time. On an error
// no rule is returned.
Result<FwRule> rule_from_editor(const FwRuleEditor& e) {
  FwRule rule;
  rule.action = e.action;
  rule.proto = e.proto;
  const std::string remote = trimmed(e.remote);
  if (remote.empty()) {
    // An empty remote means any address, stored as an all-ones wildcard. The wildcard field is not
    // read in this case.
    rule.remote = Ipv4Addr{};
    rule.wildcard = Ipv4Addr{0xFFFF'FFFFu};
  } else {
    const auto a = Ipv4Addr::parse(remote);
    if (!a) return Result<FwRule>::err("Invalid remote IP address");
    rule.remote = *a;
    const std::string wild = trimmed(e.wildcard);
    if (wild.empty()) {
      rule.wildcard = Ipv4Addr{};
    } else {
      const auto w = Ipv4Addr::parse(wild);
      if (!w) return Result<FwRule>::err("Invalid remote wildcard mask");
      rule.wildcard = *w;
    }
  }
  if (auto error = read_ports(e, rule.remote_port, rule.local_port)) return Result<FwRule>::err(*error);
  return rule;
}

// Works like rule_from_editor, but the prefix length takes the place of the wildcard. With an
// empty remote the rule keeps its default prefix.
Result<Fw6Rule> rule6_from_editor(const FwRuleEditor& e) {
  Fw6Rule rule;
  rule.action = e.action;
  rule.proto = e.proto;
  const std::string remote = trimmed(e.remote);
  if (!remote.empty()) {
    if (remote.find('/') != std::string::npos) {
      const auto c = Ipv6Cidr::parse(remote);
      if (!c) return Result<Fw6Rule>::err("Invalid remote IPv6 prefix");
      rule.remote = *c;
    } else {
      // A bare address is parsed as a full-length prefix: "2001:db8::5" becomes "2001:db8::5/128",
      // a single host. Taking this path apart from the slash case also lets the error say address
      // instead of prefix.
      const auto c = Ipv6Cidr::parse(remote + "/128");
      if (!c) return Result<Fw6Rule>::err("Invalid remote IPv6 address");
      rule.remote = *c;
    }
  }
  if (auto error = read_ports(e, rule.remote_port, rule.local_port)) return Result<Fw6Rule>::err(*error);
  return rule;
}

// Gives seven cells a row, numbered from 1. The all-ones wildcard alone decides "Any", whatever
// address the rule holds, and it also blanks the wildcard cell.
std::vector<std::vector<std::string>> rule_row_texts(const std::vector<FwRule>& rules) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const FwRule& r = rules[i];
    const bool any = r.wildcard.value == 0xFFFF'FFFFu;
    rows.push_back({std::to_string(i + 1), r.action == FwAction::Allow ? "Allow" : "Deny",
                    kFwProtoLabels[static_cast<std::size_t>(r.proto)], any ? "Any" : r.remote.to_text(),
                    any ? "" : r.wildcard.to_text(), port_cell(r.proto, r.remote_port), port_cell(r.proto, r.local_port)});
  }
  return rows;
}

// Gives six cells a row: address and length share one cell, as in "2001:db8:1::/64", and length 0
// reads "Any".
std::vector<std::vector<std::string>> rule_row_texts(const std::vector<Fw6Rule>& rules) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const Fw6Rule& r = rules[i];
    rows.push_back({std::to_string(i + 1), r.action == FwAction::Allow ? "Allow" : "Deny",
                    kFw6ProtoLabels[static_cast<std::size_t>(r.proto)],
                    r.remote.len == 0 ? "Any" : r.remote.addr.to_text() + "/" + std::to_string(r.remote.len),
                    port_cell(r.proto, r.remote_port), port_cell(r.proto, r.local_port)});
  }
  return rows;
}

// The reverse of rule_from_editor: "any" returns as empty fields, which Save turns back into the
// all-ones wildcard.
void load_rule(FwRuleEditor& e, const FwRule& rule, std::size_t index) {
  e.selection = index;
  e.action = rule.action;
  e.proto = rule.proto;
  const bool any = rule.wildcard.value == 0xFFFF'FFFFu;
  e.remote = any ? "" : rule.remote.to_text();
  e.wildcard = any ? "" : rule.wildcard.to_text();
  e.remote_port = port_text(rule.remote_port);
  e.local_port = port_text(rule.local_port);
}

// The length is written even for a single host, so saving takes the slash branch of
// rule6_from_editor. The wildcard text is left alone, as the IPv6 form does not use it.
void load_rule(FwRuleEditor& e, const Fw6Rule& rule, std::size_t index) {
  e.selection = index;
  e.action = rule.action;
  e.proto = rule.proto;
  e.remote = rule.remote.len == 0 ? "" : rule.remote.addr.to_text() + "/" + std::to_string(rule.remote.len);
  e.remote_port = port_text(rule.remote_port);
  e.local_port = port_text(rule.local_port);
}

// The flag picks list and builder together, and `editor` should be the one for the same address
// family, since its selection indexes that list.
bool press_firewall_button(HostFirewall& fw, FwRuleEditor& editor, bool v6, FwButton button) {
  return v6 ? apply_button(fw.v6_rules, editor, button, &rule6_from_editor)
            : apply_button(fw.rules, editor, button, &rule_from_editor);
}

void host_firewall_app(App& app, DeviceWindow& win, bool v6) {
  HostFirewall& fw = app.world.device(win.device).services.firewall;
  // Each family has its own form, so a draft and a selection in one survive a visit to the other.
  FwRuleEditor& e = v6 ? win.firewall6 : win.firewall4;
  // Added to the ImGui ids below, it tells apart the two families and the windows of different
  // devices, as in "fw-form-4/3/2".
  const std::string suffix = device_widget_id(v6 ? "-6" : "-4", win.device);
  const bool dark = is_dark_theme();
  const ImVec4 weak = dark ? rgb(154, 163, 174) : rgb(94, 103, 115);
  const ImVec4 red = dark ? rgb(240, 84, 92) : rgb(209, 36, 47);

  bool& on = v6 ? fw.v6_on : fw.on;
  ImGui::TextUnformatted("Service");
  ImGui::SameLine();
  // Clicking the state already in force is not an edit, hence the test of `on`; the Off entry
  // mirrors it.
  if (ImGui::Selectable("On", on, 0, ImVec2(ImGui::CalcTextSize("On").x, 0)) && !on) {
    on = true;
    app.dirty.note_edit();
  }
  ImGui::SameLine();
  if (ImGui::Selectable("Off", !on, 0, ImVec2(ImGui::CalcTextSize("Off").x, 0)) && on) {
    on = false;
    app.dirty.note_edit();
  }
  ImGui::PushStyleColor(ImGuiCol_Text, weak);
  ImGui::TextWrapped(
      "When on, traffic arriving for this computer must match an Allow rule (first match wins). Replies to "
      "traffic this computer sends always get through.");
  ImGui::PopStyleColor();

  const char* const* protos = v6 ? kFw6ProtoLabels : kFwProtoLabels;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8.0f, 2.0f));
  if (ImGui::BeginTable(("fw-form" + suffix).c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
    // Ends in the second column, so the widget drawn next lands beside its label.
    auto label = [](const char* text) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(text);
      ImGui::TableNextColumn();
    };
    label("Action");
    if (ImGui::Selectable("Allow", e.action == FwAction::Allow, 0, ImVec2(ImGui::CalcTextSize("Allow").x, 0)))
      e.action = FwAction::Allow;
    ImGui::SameLine();
    if (ImGui::Selectable("Deny", e.action == FwAction::Deny, 0, ImVec2(ImGui::CalcTextSize("Deny").x, 0)))
      e.action = FwAction::Deny;
    label("Protocol");
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::BeginCombo(("##fw-proto" + suffix).c_str(), protos[static_cast<std::size_t>(e.proto)])) {
      for (std::size_t i = 0; i < 4; ++i)
        if (ImGui::Selectable(protos[i], static_cast<std::size_t>(e.proto) == i)) e.proto = static_cast<FwProto>(i);
      ImGui::EndCombo();
    }
    if (v6) {
      label("Remote IPv6 prefix");
      ImGui::SetNextItemWidth(220.0f);
      ImGui::InputTextWithHint(("##fw-remote" + suffix).c_str(), "2001:db8:1::/64 (empty: any)", &e.remote);
    } else {
      label("Remote IP");
      ImGui::SetNextItemWidth(220.0f);
      ImGui::InputTextWithHint(("##fw-remote" + suffix).c_str(), "192.168.1.0 (empty: any)", &e.remote);
      label("Remote Wildcard Mask");
      ImGui::SetNextItemWidth(220.0f);
      ImGui::InputTextWithHint(("##fw-wild" + suffix).c_str(), "0.0.0.255", &e.wildcard);
    }
    const bool ports = has_ports(e.proto);
    label("Remote Port");
    // The fields are greyed out but keep their text, so switching from TCP to ICMP and back loses
    // nothing.
    ImGui::BeginDisabled(!ports);
    ImGui::SetNextItemWidth(120.0f);
    ImGui::InputTextWithHint(("##fw-rport" + suffix).c_str(), "any", &e.remote_port);
    ImGui::EndDisabled();
    label("Local Port");
    ImGui::BeginDisabled(!ports);
    ImGui::SetNextItemWidth(120.0f);
    ImGui::InputTextWithHint(("##fw-lport" + suffix).c_str(), "any", &e.local_port);
    ImGui::EndDisabled();
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();

  const std::size_t count = v6 ? fw.v6_rules.size() : fw.rules.size();
  // The disabled states below read the selection on every frame, while apply_button checks it only
  // on a press, so the check is needed here too.
  if (e.selection && *e.selection >= count) e.selection.reset();
  const bool selected = e.selection.has_value();
  // A press is only remembered while the buttons are drawn. List and selection thus stay in step
  // with `count` and `selected` until the whole row is done.
  std::optional<FwButton> pressed;
  if (ImGui::Button("Add")) pressed = FwButton::Add;
  ImGui::SameLine();
  ImGui::BeginDisabled(!selected);
  if (ImGui::Button("Save")) pressed = FwButton::Save;
  ImGui::SameLine();
  if (ImGui::Button("Remove")) pressed = FwButton::Remove;
  ImGui::EndDisabled();
  ImGui::SameLine();
  // `!selected` must be tested first, because reading an empty optional is undefined.
  ImGui::BeginDisabled(!selected || *e.selection == 0);
  if (ImGui::Button("Move up")) pressed = FwButton::MoveUp;
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!selected || *e.selection + 1 >= count);
  if (ImGui::Button("Move down")) pressed = FwButton::MoveDown;
  ImGui::EndDisabled();
  if (pressed && press_firewall_button(fw, e, v6, *pressed)) app.dirty.note_edit();

  if (e.error) ImGui::TextColored(red, "%s", e.error->c_str());
  // Built after the press is handled, so an added, moved or removed rule shows in the same frame.
  const auto rows = v6 ? rule_row_texts(fw.v6_rules) : rule_row_texts(fw.rules);
  if (rows.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, weak);
    ImGui::TextUnformatted("No rules: with the service on, nothing new gets in.");
    ImGui::PopStyleColor();
    return;
  }
  // Room for the rows, one header row and 8 pixels, up to 180. At 23 pixels a row, three rules
  // take 4 * 23 + 8 = 100, while ten would need 261 and scroll within 180.
  const float height = std::min(180.0f, ImGui::GetFrameHeightWithSpacing() * static_cast<float>(rows.size() + 1) + 8.0f);
  ImGui::BeginChild(("fw-rules" + suffix).c_str(), ImVec2(0.0f, height));
  const std::vector<const char*> heads =
      v6 ? std::vector<const char*>{"#", "Action", "Protocol", "Remote IP", "Remote Port", "Local Port"}
         : std::vector<const char*>{"#", "Action", "Protocol", "Remote IP", "Wildcard", "Remote Port", "Local Port"};
  // The column count must equal the cells per row from rule_row_texts, six or seven. Otherwise the
  // cells would run on into the wrong columns.
  if (ImGui::BeginTable(("fw-table" + suffix).c_str(), static_cast<int>(heads.size()), ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableNextRow();
    for (const char* h : heads) {
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(h);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ImGui::TableNextRow();
      for (std::size_t c = 0; c < rows[i].size(); ++c) {
        ImGui::TableNextColumn();
        // ImGui hides what follows "##" but counts it in the id, so equal or empty cells stay
        // distinct: the action cell of the first row is "Allow##fw0-1".
        const std::string id = rows[i][c] + "##fw" + std::to_string(i) + "-" + std::to_string(c);
        // Any cell of a row selects it. With no selection the comparison is false for each index,
        // so nothing is highlighted.
        if (ImGui::Selectable(id.c_str(), e.selection == i)) {
          if (v6) {
            load_rule(e, fw.v6_rules[i], i);
          } else {
            load_rule(e, fw.rules[i], i);
          }
        }
      }
    }
    ImGui::EndTable();
  }
  ImGui::EndChild();
}

}  // namespace qmx
