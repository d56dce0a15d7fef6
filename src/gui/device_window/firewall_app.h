// The desktop's firewall settings: one application for the IPv4 and one
// for the IPv6 half of a computer's host firewall. The editor state and
// what its buttons do are plain model code; host_firewall_app draws it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "sim/firewall/host_firewall_records.h"

namespace qmx {

struct App;
struct DeviceWindow;

// One family's rule form and table selection.
struct FwRuleEditor {
  std::optional<std::size_t> selection;
  std::string remote;    // IPv4 address, or IPv6 prefix or address
  std::string wildcard;  // IPv4 only
  std::string remote_port;
  std::string local_port;
  FwAction action = FwAction::Allow;
  FwProto proto = FwProto::Ip;
  std::optional<std::string> error;  // from the last failed Add or Save
};

Result<FwRule> rule_from_editor(const FwRuleEditor& editor);
Result<Fw6Rule> rule6_from_editor(const FwRuleEditor& editor);

// The table: number, action, protocol, remote, (IPv4: wildcard), ports.
std::vector<std::vector<std::string>> rule_row_texts(const std::vector<FwRule>& rules);
std::vector<std::vector<std::string>> rule_row_texts(const std::vector<Fw6Rule>& rules);

// A click in the table: selects rule `index` and copies it into the form.
void load_rule(FwRuleEditor& editor, const FwRule& rule, std::size_t index);
void load_rule(FwRuleEditor& editor, const Fw6Rule& rule, std::size_t index);

enum class FwButton { Add, Save, Remove, MoveUp, MoveDown };
// Applies one button to the family's half; true when the rules changed.
bool press_firewall_button(HostFirewall& fw, FwRuleEditor& editor, bool v6, FwButton button);

// Draws the application for one frame and applies the user's actions.
void host_firewall_app(App& app, DeviceWindow& win, bool v6);

}  // namespace qmx
