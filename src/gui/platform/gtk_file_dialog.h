// The native file chooser of GTK 3 behind the FileDialog interface.
#pragma once

#include "gui/app/workspace_io.h"

namespace qmx {

class GtkFileDialog final : public FileDialog {
 public:
  std::optional<std::filesystem::path> choose_open() override;
  std::optional<std::filesystem::path> choose_save(std::string_view proposed_name) override;
  std::optional<std::filesystem::path> choose_save_image(std::string_view proposed_name) override;
};

}  // namespace qmx
