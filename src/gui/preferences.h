// The user's preferences, kept in "settings.json" in the configuration
// folder: the theme, custom display names of palette models and three
// display options of the canvas. They belong to the user, not a workspace.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace qmx {

enum class ThemeMode { Light, Dark };
enum class PortLabelMode { Never, OnHover, Always };

std::string_view theme_mode_name(ThemeMode m);
std::string_view port_label_mode_name(PortLabelMode m);

struct Prefs {
  PortLabelMode port_labels = PortLabelMode::OnHover;
  bool device_names = true;
  bool model_names = true;
  friend bool operator==(const Prefs&, const Prefs&) = default;
};

struct AppSettings {
  ThemeMode theme = ThemeMode::Light;
  std::map<std::string, std::string> model_names;  // palette id -> display name, byte order
  Prefs prefs;
  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// Reads the file's text. Any fault (not JSON, a wrong type, an unknown
// variant name, a repeated field, text after the value) is an error; the
// caller then uses the defaults as a whole.
Result<AppSettings> read_settings_text(std::string_view text);

// The file's exact text: two-space indentation, members in field order, no
// line break after the final brace.
std::string write_settings_text(const AppSettings& s);

// Reads the file at `path`; a missing or unreadable file gives the defaults.
AppSettings read_settings_file(const std::filesystem::path& path);

// Writes the file, creating its folder first. Failures are ignored: the
// preferences then hold for this run only.
void write_settings_file(const std::filesystem::path& path, const AppSettings& s);

// The per-user configuration folder's settings file: $XDG_CONFIG_HOME (when
// absolute) or $HOME/.config, then quillmesh/config/settings.json. None when
// neither gives a folder. The values are passed in so tests need no
// environment.
std::optional<std::filesystem::path> settings_path_for(const char* xdg_config_home, const char* home);
std::optional<std::filesystem::path> default_settings_path();

}  // namespace qmx
