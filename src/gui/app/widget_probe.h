// Where a few widgets were drawn in the last frame, by name. The window
// tests press them through the X server, as a learner does with the mouse;
// nothing in the program reads them. Off unless turned on, and then only a
// table write per marked widget.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmx {

struct ProbeRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float cx() const { return (x0 + x1) * 0.5f; }
  float cy() const { return (y0 + y1) * 0.5f; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

void enable_widget_probe(bool on);
bool widget_probe_enabled();
// Records ImGui's last item under `name` (a later mark of the name wins).
void mark_widget(std::string_view name);
void mark_widget(std::string_view prefix, std::string_view name);
// Records a rectangle that was painted rather than laid out as an item.
void mark_rect(std::string_view name, float x0, float y0, float x1, float y1);
void mark_rect(std::string_view prefix, std::string_view name, float x0, float y0, float x1, float y1);
// The rectangle the name was last marked with, in screen points; none
// before its first mark or while the probe is off.
std::optional<ProbeRect> widget_rect(std::string_view name);
// The names marked so far that start with `prefix`, in byte order.
std::vector<std::string> widget_names_starting(std::string_view prefix);
void clear_widget_probe();

}  // namespace qmx
