/*
 * Holds one table from name to rectangle behind an on/off flag. Marks made while drawing overwrite
 * the entry of the same name, and lookups read it back. An entry stays until it is marked again or
 * the table is cleared, even when its widget is no longer drawn.
 */
#include "gui/app/widget_probe.h"

#include <imgui.h>

#include <map>
#include <string>
#include <vector>

namespace qmx {

namespace {

bool g_on = false;

// The transparent std::less<> lets find and lower_bound take a string_view without building a
// string.
std::map<std::string, ProbeRect, std::less<>>& table() {
  static std::map<std::string, ProbeRect, std::less<>> t;
  return t;
}

// Must run right after the widget's own ImGui call, as it reads the last item's bounds.
void record(std::string name) {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  table()[std::move(name)] = ProbeRect{a.x, a.y, b.x, b.y};
}

}  // namespace

void enable_widget_probe(bool on) {
  g_on = on;
  if (!on) table().clear();
}

bool widget_probe_enabled() { return g_on; }

void mark_widget(std::string_view name) {
  if (g_on) record(std::string(name));
}

void mark_widget(std::string_view prefix, std::string_view name) {
  if (!g_on) return;
  std::string key(prefix);
  key += name;
  record(std::move(key));
}

void mark_rect(std::string_view name, float x0, float y0, float x1, float y1) {
  if (g_on) table()[std::string(name)] = ProbeRect{x0, y0, x1, y1};
}

void mark_rect(std::string_view prefix, std::string_view name, float x0, float y0, float x1, float y1) {
  if (!g_on) return;
  std::string key(prefix);
  key += name;
  table()[std::move(key)] = ProbeRect{x0, y0, x1, y1};
}

std::optional<ProbeRect> widget_rect(std::string_view name) {
  if (!g_on) return std::nullopt;
  auto it = table().find(name);
  if (it == table().end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> widget_names_starting(std::string_view prefix) {
  std::vector<std::string> out;
  if (!g_on) return out;
  // The map is sorted, so names sharing the prefix stand together and the loop can stop at the
  // first other one.
  for (auto it = table().lower_bound(prefix); it != table().end() && it->first.starts_with(prefix); ++it)
    out.push_back(it->first);
  return out;
}

void clear_widget_probe() { table().clear(); }

}  // namespace qmx
