// Reading straight from text (the preferences file): keys in text order, a
// repeated field is an error, every message names its place in the text.
#include <gtest/gtest.h>

#include <string>

#include "record/fixtures.h"

namespace qmx::rec::test {
namespace {

// Reads the text as AppSettings and gives back one string, either the reader's error or "="
// followed by the record in its file form, so that one table can expect accepted and refused texts
// alike. The "=" keeps a written record from being taken for an error; a failure while writing
// comes back without it. The helpers below spell the text that accepted rows expect, and the later
// tests call read_text and write_file themselves.
std::string settings(std::string_view text) {
  Result<AppSettings> r = read_text<AppSettings>(text);
  if (!r) return r.error();
  Result<std::string> w = write_file(r.value());
  return w.ok() ? "=" + w.value() : w.error();
}

// Splices names and prefs in as raw JSON, so they must come with the indentation they have inside
// the outer object; only theme gets its quotes here.
std::string defaults_with(std::string_view theme, std::string_view names, std::string_view prefs) {
  return "={\n  \"theme\": \"" + std::string(theme) + "\",\n  \"model_names\": " + std::string(names) +
         ",\n  \"prefs\": " + std::string(prefs) + "\n}";
}

const std::string kPrefs =
    "{\n    \"port_labels\": \"OnHover\",\n    \"device_names\": true,\n    \"model_names\": true\n  }";

// A repeated record field is an error but a repeated map key is not: "pc" given twice keeps
// "Office". Unknown fields are passed over, and "Theme" counts as one because case matters. A
// record may also be an array in field order, where fields left off at the end take their defaults
// and a fourth element is refused. Columns count bytes from 1: in {"theme": "dark"} the error
// stands at the closing quote of the value, byte 16.
TEST(RecordReadText, PreferencesRules) {
  struct Row {
    const char* text;
    std::string expect;
  } rows[] = {
      {"{}", defaults_with("Light", "{}", kPrefs)},
      {R"({"theme": "Dark"})", defaults_with("Dark", "{}", kPrefs)},
      {R"({"theme": {"Dark": null}})", defaults_with("Dark", "{}", kPrefs)},
      {R"({"theme": "Dark", "zoom": [1, 2]})", defaults_with("Dark", "{}", kPrefs)},
      {R"(["Dark"])", defaults_with("Dark", "{}", kPrefs)},
      {R"({"Theme": "Dark"})", defaults_with("Light", "{}", kPrefs)},
      {R"({"prefs": {"device_names": false}})",
       defaults_with("Light", "{}",
                     "{\n    \"port_labels\": \"OnHover\",\n    \"device_names\": false,\n    "
                     "\"model_names\": true\n  }")},
      {R"({"model_names": {"pc": "Desk", "pc": "Office", "router-2g": "R"}})",
       defaults_with("Light", "{\n    \"pc\": \"Office\",\n    \"router-2g\": \"R\"\n  }", kPrefs)},
      {R"({"theme": "Dark", "theme": "Light"})", "duplicate field `theme` at line 1 column 34"},
      {R"({"theme": "dark"})", "unknown variant `dark`, expected `Light` or `Dark` at line 1 column 16"},
      {R"({"theme": {"Dark": 1}})", "invalid type: integer `1`, expected unit at line 1 column 20"},
      {R"({"prefs": {"port_labels": "onhover"}})",
       "unknown variant `onhover`, expected one of `Never`, `OnHover`, `Always` at line 1 column 35"},
      {R"({"prefs": {"model_names": 1}})",
       "invalid type: integer `1`, expected a boolean at line 1 column 27"},
      {"{\"model_names\": {\"pc\": 5}\n}",
       "invalid type: integer `5`, expected a string at line 1 column 24"},
      {"\n\n  [\"Dark\", {}, {}, 1]",
       "invalid length 4, expected fewer elements in array at line 3 column 20"},
      {"5", "invalid type: integer `5`, expected struct Settings at line 1 column 1"},
      {R"({"prefs": [1]})", "invalid type: integer `1`, expected string or map at line 1 column 12"},
      {R"({"prefs": "x"})", "invalid type: string \"x\", expected struct Prefs at line 1 column 13"},
      {R"({"theme": "Dark"} x)", "trailing characters at line 1 column 19"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   \n ", "EOF while parsing a value at line 2 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
  };
  for (const auto& r : rows) EXPECT_EQ(settings(r.text), r.expect) << r.text;
}

TEST(RecordReadText, MissingFieldAndNumberKeyCarryTheirPlace) {
  Result<Vlan> v = read_text<Vlan>("{\n  \"other\": 1\n}");
  ASSERT_FALSE(v.ok());
  // The place is just before the closing brace, as the text reader reports it.
  EXPECT_EQ(v.error(), "missing field `name` at line 3 column 0");
  // A map key is text but is read as the key's number type: 70000 is above 65535, and column 18 is
  // the closing quote of the key, ahead of its value.
  Result<Fabric> f = read_text<Fabric>(R"({"vlans": {"70000": ["x"]}})");
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error(), "invalid value: integer `70000`, expected u16 at line 1 column 18");
  Result<Nums> n = read_text<Nums>(R"({"b": 70000})");
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error(), "invalid value: integer `70000`, expected u16 at line 1 column 11");
}

TEST(RecordReadText, DefaultSettingsTextIsTheNineLines) {
  Result<std::string> w = write_file(AppSettings{});
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w.value(),
            "{\n  \"theme\": \"Light\",\n  \"model_names\": {},\n  \"prefs\": {\n    \"port_labels\": "
            "\"OnHover\",\n"
            "    \"device_names\": true,\n    \"model_names\": true\n  }\n}");
  AppSettings s{};
  s.model_names = {{"router-2g", "Edge \"R\""}, {"pc", "Desk\\1"}};
  Result<std::string> t = write_file(s);
  ASSERT_TRUE(t.ok());
  Result<AppSettings> back = read_text<AppSettings>(t.value());
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), s);
  // The names were given with router-2g first; the file has them in key order.
  EXPECT_LT(t->find("\"pc\""), t->find("\"router-2g\""));
}

}  // namespace
}  // namespace qmx::rec::test
