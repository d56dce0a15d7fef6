// A folder of its own for each save test, and what stands in it, so a test
// can say that a save left nothing behind it did not mean to.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/kernel/world.h"
#include "workspace/archive.h"

namespace qmx::test {

constexpr uint64_t kSaveCreated = 1'700'000'000;
constexpr uint64_t kSaveNow = 1'700'000'123;

struct SaveFolder {
  std::filesystem::path path;
  SaveFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::temp_directory_path() /
           (std::string("qmx-save-") + info->test_suite_name() + "-" + info->name() + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~SaveFolder() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

inline std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void put_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline unsigned mode_of(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

inline std::string octal(unsigned mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

// Every name below `dir` with what it is: a link with its text, a folder, a
// file with its size and mode.
inline std::string listing(const std::filesystem::path& dir) {
  std::vector<std::string> lines;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    std::string line = e.path().lexically_relative(dir).string();
    if (e.is_symlink())
      line += " -> " + std::filesystem::read_symlink(e.path()).string();
    else if (e.is_directory())
      line += "/";
    else
      line += " " + std::to_string(e.file_size()) + " bytes, mode " + octal(mode_of(e.path()));
    lines.push_back(std::move(line));
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

inline World one_pc_world() {
  World w = World::create();
  (void)w.add_device("pc", 1, 1);
  return w;
}

inline WorkspaceStatus save_at(const std::filesystem::path& target, const World& w,
                               const nlohmann::json& gui = nullptr) {
  return save_workspace(target, w, gui, std::nullopt, kSaveNow);
}

// The archive such a save writes.
inline std::string saved_bytes(const World& w) {
  return encode_workspace(w, nullptr, std::nullopt, kSaveNow).value();
}

inline std::string said(const WorkspaceStatus& st) { return st ? std::string("saved") : st.error().text(); }

inline std::string refusal(const std::filesystem::path& chosen, const std::string& why) {
  return "could not read or write the file: " + chosen.string() + ": " + why;
}

}  // namespace qmx::test
