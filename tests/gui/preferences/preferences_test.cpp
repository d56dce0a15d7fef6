#include "gui/preferences/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "gui/app/app.h"

namespace qmx {
namespace {

AppSettings dark() {
  AppSettings s;
  s.theme = ThemeMode::Dark;
  return s;
}

struct ReadCase {
  const char* text;
  bool ok;
  AppSettings want;  // when ok
};

TEST(SettingsText, ReadsLikeTheSavedRecords) {
  AppSettings device_names_off;
  device_names_off.prefs.device_names = false;
  AppSettings office;
  office.model_names["pc"] = "Office";
  AppSettings always;
  always.prefs.port_labels = PortLabelMode::Always;
  const ReadCase cases[] = {
      {"{}", true, {}},
      {" \t\r\n{\"theme\": \"Dark\"}\n", true, dark()},
      {"{\"prefs\": {\"device_names\": false}}", true, device_names_off},
      {"{\"theme\": {\"Dark\": null}}", true, dark()},
      {"{\"theme\": \"Dark\", \"zoom\": [1, 2]}", true, dark()},
      {"{\"Theme\": \"Dark\"}", true, {}},
      {"[\"Dark\"]", true, dark()},
      {"{\"model_names\": {\"pc\": \"Desk\", \"pc\": \"Office\"}}", true, office},
      {"{\"prefs\": [\"Always\"]}", true, always},
      {"", false, {}},
      {"   ", false, {}},
      {"\xEF\xBB\xBF{}", false, {}},
      {"{\"theme\": \"dark\"}", false, {}},
      {"{\"theme\": {\"Dark\": 1}}", false, {}},
      {"{\"theme\": \"Dark\", \"theme\": \"Light\"}", false, {}},
      {"{\"prefs\": {\"model_names\": true, \"model_names\": false}}", false, {}},
      {"[\"Dark\", {}, {}, 1]", false, {}},
      {"{\"theme\": \"Dark\"} x", false, {}},
      {"{\"theme\": \"Dark\", \"prefs\": {\"port_labels\": \"onhover\"}}", false, {}},
      {"{\"prefs\": {\"device_names\": 0}}", false, {}},
      {"{\"model_names\": {\"pc\": 3}}", false, {}},
      {"{\"model_names\": []}", false, {}},
      {"\"Dark\"", false, {}},
      {"{\"theme\": \"Dark\"", false, {}},
      {"{\"model_names\": {\"pc\": \"\xff\"}}", false, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    Result<AppSettings> r = read_settings_text(c.text);
    ASSERT_EQ(r.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*r, c.want);
    }
  }
}

// The reader's own messages, each ending with the place in the text where the
// fault was found; the repeated key is caught although a value tree would
// have kept only one of the two.
TEST(SettingsText, FaultsNameTheirPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"theme\": \"Dark\", \"theme\": \"Light\"}", "duplicate field `theme` at line 1 column 34"},
      {"{\"theme\": \"dark\"}", "unknown variant `dark`, expected `Light` or `Dark` at line 1 column 16"},
      {"{\"prefs\": {\"port_labels\": \"onhover\"}}",
       "unknown variant `onhover`, expected one of `Never`, `OnHover`, `Always` at line 1 column 35"},
      {"\"Dark\"", "invalid type: string \"Dark\", expected struct Settings at line 1 column 6"},
      {"{\n  \"prefs\": 5\n}", "invalid type: integer `5`, expected struct Prefs at line 2 column 12"},
      {"{\"prefs\": {\"device_names\": 0}}",
       "invalid type: integer `0`, expected a boolean at line 1 column 28"},
      {"{\"model_names\": {\"pc\": 3}}", "invalid type: integer `3`, expected a string at line 1 column 24"},
      {"{\"model_names\": []}", "invalid type: sequence, expected a map at line 1 column 16"},
      {"{\"theme\": \"Dark\"} x", "trailing characters at line 1 column 19"},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    Result<AppSettings> r = read_settings_text(text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), want);
  }
}

TEST(SettingsText, DefaultsWriteNineLines) {
  EXPECT_EQ(write_settings_text(AppSettings{}),
            "{\n"
            "  \"theme\": \"Light\",\n"
            "  \"model_names\": {},\n"
            "  \"prefs\": {\n"
            "    \"port_labels\": \"OnHover\",\n"
            "    \"device_names\": true,\n"
            "    \"model_names\": true\n"
            "  }\n"
            "}");
}

TEST(SettingsText, NamesInByteOrderWithEscapesAndReadBack) {
  AppSettings s = dark();
  s.prefs = Prefs{PortLabelMode::Never, false, true};
  s.model_names["router-2g"] = "Core \"R\" \\ 1\t\x01 \xC3\xA9/";
  s.model_names["pc"] = "Desk";
  const std::string text = write_settings_text(s);
  EXPECT_EQ(text,
            "{\n"
            "  \"theme\": \"Dark\",\n"
            "  \"model_names\": {\n"
            "    \"pc\": \"Desk\",\n"
            "    \"router-2g\": \"Core \\\"R\\\" \\\\ 1\\t\\u0001 \xC3\xA9/\"\n"
            "  },\n"
            "  \"prefs\": {\n"
            "    \"port_labels\": \"Never\",\n"
            "    \"device_names\": false,\n"
            "    \"model_names\": true\n"
            "  }\n"
            "}");
  Result<AppSettings> back = read_settings_text(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, s);
}

class SettingsFile : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qmx-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(SettingsFile, MissingOrUnreadableGivesDefaultsAndKeepsThePath) {
  const auto path = dir / "quillmesh" / "config" / "settings.json";
  App missing = load_settings(path);
  EXPECT_FALSE(missing.dark_theme);
  EXPECT_EQ(missing.prefs, Prefs{});
  EXPECT_EQ(missing.settings_path, path);
  EXPECT_FALSE(std::filesystem::exists(path));  // not written at start-up

  std::filesystem::create_directories(path);  // a folder where the file should be
  EXPECT_EQ(app_settings(load_settings(path)), AppSettings{});
}

TEST_F(SettingsFile, FirstChangeCreatesFolderAndThemeSwitchRoundTrips) {
  const auto path = dir / "quillmesh" / "config" / "settings.json";
  App app = load_settings(path);
  app.dark_theme = true;
  save_settings(app);
  const std::string dark_text = slurp(path);
  EXPECT_NE(dark_text.find("\"theme\": \"Dark\""), std::string::npos);
  EXPECT_TRUE(load_settings(path).dark_theme);
  app.dark_theme = false;
  save_settings(app);
  EXPECT_EQ(slurp(path), write_settings_text(AppSettings{}));
  EXPECT_FALSE(std::filesystem::exists(dir / "quillmesh" / "config" / "settings.json.tmp"));
}

TEST_F(SettingsFile, BrokenFileGivesAllDefaultsThenIsOverwritten) {
  const auto path = dir / "settings.json";
  std::filesystem::create_directories(dir);
  std::ofstream(path) << "{\"theme\": \"Dark\", \"prefs\": {\"port_labels\": \"Sometimes\"}}";
  App app = load_settings(path);
  EXPECT_FALSE(app.dark_theme);
  app.prefs.model_names = false;
  save_settings(app);
  AppSettings want;
  want.prefs.model_names = false;
  EXPECT_EQ(read_settings_text(slurp(path)).value_or({}), want);
}

TEST_F(SettingsFile, UnwritableFolderIsIgnored) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "blocker") << "x";  // a file where a folder is needed
  App app = load_settings(dir / "blocker" / "settings.json");
  app.dark_theme = true;
  save_settings(app);  // must not throw or crash
  EXPECT_EQ(slurp(dir / "blocker"), "x");
}

TEST(SettingsPath, ConfigFolderLookup) {
  EXPECT_EQ(settings_path_for("/xdg", "/home/u"),
            std::filesystem::path("/xdg/quillmesh/config/settings.json"));
  EXPECT_EQ(settings_path_for(nullptr, "/home/u"),
            std::filesystem::path("/home/u/.config/quillmesh/config/settings.json"));
  // A relative XDG_CONFIG_HOME is not a folder to use.
  EXPECT_EQ(settings_path_for("rel", "/home/u"),
            std::filesystem::path("/home/u/.config/quillmesh/config/settings.json"));
  EXPECT_EQ(settings_path_for(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(settings_path_for("", ""), std::nullopt);
}

}  // namespace
}  // namespace qmx
