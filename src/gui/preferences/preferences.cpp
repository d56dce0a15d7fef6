// "settings.json" through the saved-record engine: the records' Schemas sit
// beside the types in the header, and the file is read straight from its
// text so a repeated key is caught in text order and every message names its
// place in the file.
#include "gui/preferences/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "record/record.h"

namespace qmx {

std::string_view theme_mode_name(ThemeMode m) {
  const auto& names = rec::Schema<ThemeMode>::names;
  const auto i = static_cast<std::size_t>(m);
  return i < names.size() ? names[i] : names[0];
}

std::string_view port_label_mode_name(PortLabelMode m) {
  const auto& names = rec::Schema<PortLabelMode>::names;
  const auto i = static_cast<std::size_t>(m);
  return i < names.size() ? names[i] : names[1];
}

Result<AppSettings> read_settings_text(std::string_view text) { return rec::read_text<AppSettings>(text); }

std::string write_settings_text(const AppSettings& s) {
  // The records hold no floats, so only an enumeration value outside its
  // names could fail; the empty text then tells the file writer to keep the
  // old file.
  return rec::write_file(s).value_or(std::string());
}

AppSettings read_settings_file(const std::filesystem::path& path) {
  // Plain stdio: a stream reading a folder throws where this just fails.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return AppSettings{};
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return AppSettings{};
  return read_settings_text(text).value_or(AppSettings{});
}

void write_settings_file(const std::filesystem::path& path, const AppSettings& s) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::string text = write_settings_text(s);
  if (text.empty()) return;
  // Written beside the target and renamed over it, so a failed write leaves
  // the old file as it was.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

std::optional<std::filesystem::path> settings_path_for(const char* xdg_config_home, const char* home) {
  std::filesystem::path base;
  if (xdg_config_home != nullptr && std::filesystem::path(xdg_config_home).is_absolute()) {
    base = xdg_config_home;
  } else if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return base / "quillmesh" / "config" / "settings.json";
}

std::optional<std::filesystem::path> default_settings_path() {
  return settings_path_for(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace qmx
