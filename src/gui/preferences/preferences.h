// The user's preferences, kept in "settings.json" in the configuration
// folder: the theme, custom display names of palette models and three
// display options of the canvas. They belong to the user, not a workspace.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "base/result.h"
#include "record/schema.h"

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

// Reads the file's text with the saved-record rules, straight from the text
// (keys in text order). Any fault (not JSON, a wrong type, an unknown variant
// name, a repeated field, text after the value) is an error whose message ends
// with its place in the text; the caller then uses the defaults as a whole.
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

// Every field may be absent and then keeps the value its member initialiser
// gives, so a file from an older or newer program still reads.
template <>
struct qmx::rec::Schema<qmx::ThemeMode> {
  static constexpr std::string_view name = "ThemeMode";
  static constexpr std::array<std::string_view, 2> names{"Light", "Dark"};
};

template <>
struct qmx::rec::Schema<qmx::PortLabelMode> {
  static constexpr std::string_view name = "PortLabelMode";
  static constexpr std::array<std::string_view, 3> names{"Never", "OnHover", "Always"};
};

template <>
struct qmx::rec::Schema<qmx::Prefs> {
  using T = qmx::Prefs;
  static constexpr std::string_view name = "Prefs";
  static constexpr auto fields = std::make_tuple(rec::field("port_labels", &T::port_labels, rec::Defaulted),
                                                 rec::field("device_names", &T::device_names, rec::Defaulted),
                                                 rec::field("model_names", &T::model_names, rec::Defaulted));
};

template <>
struct qmx::rec::Schema<qmx::AppSettings> {
  using T = qmx::AppSettings;
  static constexpr std::string_view name = "Settings";
  static constexpr auto fields = std::make_tuple(rec::field("theme", &T::theme, rec::Defaulted),
                                                 rec::field("model_names", &T::model_names, rec::Defaulted),
                                                 rec::field("prefs", &T::prefs, rec::Defaulted));
};
