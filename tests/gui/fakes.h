// Test doubles for the archive and the file dialogs.
#pragma once

#include <string>
#include <vector>

#include "gui/app/workspace_io.h"

namespace qmx::test {

class FakeIo final : public WorkspaceIo {
 public:
  std::optional<std::string> open_error;  // set: every open fails with it
  std::optional<std::string> save_error;
  uint64_t opened_clock = 0;  // the clock of the world an open returns
  std::optional<uint64_t> opened_created;
  Point opened_pan;  // the view the opened file holds
  float opened_zoom = 1.0f;
  std::vector<std::filesystem::path> saved;
  std::vector<std::optional<uint64_t>> saved_created;

  Result<OpenedWorkspace> open(const std::filesystem::path&) override {
    if (open_error) return make_error(*open_error);
    OpenedWorkspace w{World::create(kWorldSeed), opened_created, {}, {}};
    w.world.clock = opened_clock;
    w.extras.pan = {opened_pan.x, opened_pan.y};
    w.extras.zoom = opened_zoom;
    return w;
  }
  Status save(const std::filesystem::path& path, const World&, const Extras&,
              std::optional<uint64_t> created) override {
    if (save_error) return make_error(*save_error);
    saved.push_back(path);
    saved_created.push_back(created);
    return {};
  }
};

class FakeDialog final : public FileDialog {
 public:
  std::optional<std::filesystem::path> answer;  // none: the user cancels
  int opens = 0, saves = 0, image_saves = 0;
  std::string proposed;

  std::optional<std::filesystem::path> choose_open() override {
    ++opens;
    return answer;
  }
  std::optional<std::filesystem::path> choose_save(std::string_view name) override {
    ++saves;
    proposed = std::string(name);
    return answer;
  }
  std::optional<std::filesystem::path> choose_save_image(std::string_view name) override {
    ++image_saves;
    proposed = std::string(name);
    return answer;
  }
};

}  // namespace qmx::test
