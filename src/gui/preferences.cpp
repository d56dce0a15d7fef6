// "settings.json" read and written with nlohmann::json directly. The reader
// is strict in the way the saved records are (a repeated field or an
// unknown variant name spoils the whole file), which nlohmann's own DOM
// parser is not: it silently keeps the last of two equal keys. A small SAX
// handler builds the tree and notes every object that held a repeated key.
#include "gui/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <vector>

namespace qmx {

namespace {

using nlohmann::json;
using Object = json::object_t;

class TreeBuilder : public nlohmann::json_sax<json> {
 public:
  json root;
  // Objects (by the address of their member map, which stays put when the
  // value holding it moves) in which some key came twice.
  std::set<const Object*> repeated;

  bool null() override { return put(json(nullptr)); }
  bool boolean(bool v) override { return put(json(v)); }
  bool number_integer(number_integer_t v) override { return put(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(json(v)); }
  bool string(string_t& v) override { return put(json(v)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    stack_.push_back(put_container(json::object()));
    return true;
  }
  bool key(string_t& k) override {
    Object* obj = stack_.back()->get_ptr<Object*>();
    if (obj->count(k) != 0) repeated.insert(obj);
    slot_ = &(*obj)[k];
    *slot_ = nullptr;
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    stack_.push_back(put_container(json::array()));
    return true;
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::vector<json*> stack_;
  json* slot_ = nullptr;

  json* place(json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool put(json v) {
    place(std::move(v));
    return true;
  }
  json* put_container(json v) { return place(std::move(v)); }
};

struct Reader {
  const std::set<const Object*>& repeated;

  bool has_repeat(const json& j) const { return repeated.count(j.get_ptr<const Object*>()) != 0; }

  static Error type_error(std::string_view expected) {
    return make_error("invalid type, expected " + std::string(expected));
  }

  // An enumeration without data: its name, or a one-member object whose key
  // is the name and whose value is null.
  template <typename E, std::size_t N>
  Result<E> read_enum(const json& j, const std::string_view (&names)[N], std::string_view expected) const {
    std::string name;
    if (j.is_string()) {
      name = j.get<std::string>();
    } else if (j.is_object() && j.size() == 1 && !has_repeat(j) && j.begin().value().is_null()) {
      name = j.begin().key();
    } else {
      return type_error("enum");
    }
    for (std::size_t i = 0; i < N; ++i)
      if (names[i] == name) return static_cast<E>(i);
    return make_error("unknown variant `" + name + "`, expected " + std::string(expected));
  }

  // A record read either as an object by key or as an array in field order;
  // `field(i, value)` reads the i-th field.
  template <typename F>
  Status read_record(const json& j, const std::string_view* fields, std::size_t count, std::string_view what,
                     F field) const {
    if (j.is_object()) {
      if (has_repeat(j)) return make_error("duplicate field in " + std::string(what));
      for (auto it = j.begin(); it != j.end(); ++it)
        for (std::size_t i = 0; i < count; ++i)
          if (it.key() == fields[i]) {
            Status s = field(i, it.value());
            if (!s) return s;
          }
      return {};
    }
    if (j.is_array()) {
      if (j.size() > count) return make_error("invalid length, expected " + std::string(what));
      for (std::size_t i = 0; i < j.size(); ++i) {
        Status s = field(i, j[i]);
        if (!s) return s;
      }
      return {};
    }
    return type_error(what);
  }

  Status read_prefs(const json& j, Prefs& p) const {
    static constexpr std::string_view kFields[] = {"port_labels", "device_names", "model_names"};
    return read_record(j, kFields, 3, "struct Prefs", [&](std::size_t i, const json& v) -> Status {
      if (i == 0) {
        static constexpr std::string_view kNames[] = {"Never", "OnHover", "Always"};
        auto m = read_enum<PortLabelMode>(v, kNames, "one of `Never`, `OnHover`, `Always`");
        if (!m) return make_error(m.error());
        p.port_labels = *m;
        return {};
      }
      if (!v.is_boolean()) return type_error("a boolean");
      (i == 1 ? p.device_names : p.model_names) = v.get<bool>();
      return {};
    });
  }

  Status read_settings(const json& j, AppSettings& s) const {
    static constexpr std::string_view kFields[] = {"theme", "model_names", "prefs"};
    return read_record(j, kFields, 3, "struct Settings", [&](std::size_t i, const json& v) -> Status {
      if (i == 0) {
        static constexpr std::string_view kNames[] = {"Light", "Dark"};
        auto m = read_enum<ThemeMode>(v, kNames, "`Light` or `Dark`");
        if (!m) return make_error(m.error());
        s.theme = *m;
        return {};
      }
      if (i == 1) {
        if (!v.is_object()) return type_error("a map");
        // A repeated palette id keeps its last name: the tree already did so.
        for (auto it = v.begin(); it != v.end(); ++it) {
          if (!it.value().is_string()) return type_error("a string");
          s.model_names[it.key()] = it.value().get<std::string>();
        }
        return {};
      }
      return read_prefs(v, s.prefs);
    });
  }
};

}  // namespace

std::string_view theme_mode_name(ThemeMode m) { return m == ThemeMode::Dark ? "Dark" : "Light"; }

std::string_view port_label_mode_name(PortLabelMode m) {
  switch (m) {
    case PortLabelMode::Never:
      return "Never";
    case PortLabelMode::OnHover:
      return "OnHover";
    case PortLabelMode::Always:
      return "Always";
  }
  return "OnHover";
}

Result<AppSettings> read_settings_text(std::string_view text) {
  // nlohmann skips a byte-order mark; the file format does not allow one.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") return make_error("expected value");
  TreeBuilder tree;
  bool parsed = false;
  try {
    parsed = json::sax_parse(text.begin(), text.end(), &tree, json::input_format_t::json, true);
  } catch (const std::exception& e) {
    return make_error(e.what());
  }
  if (!parsed) return make_error("not a JSON value");
  AppSettings s;
  Status st = Reader{tree.repeated}.read_settings(tree.root, s);
  if (!st) return make_error(st.error());
  return s;
}

std::string write_settings_text(const AppSettings& s) {
  nlohmann::ordered_json names = nlohmann::ordered_json::object();
  for (const auto& [id, name] : s.model_names) names[id] = name;
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  prefs["port_labels"] = port_label_mode_name(s.prefs.port_labels);
  prefs["device_names"] = s.prefs.device_names;
  prefs["model_names"] = s.prefs.model_names;
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  root["theme"] = theme_mode_name(s.theme);
  root["model_names"] = std::move(names);
  root["prefs"] = std::move(prefs);
  return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
