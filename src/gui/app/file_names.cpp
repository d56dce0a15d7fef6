#include "gui/app/file_names.h"

#include <string>

namespace qmx {

std::filesystem::path with_default_extension(std::filesystem::path path, std::string_view extension) {
  const std::string name = path.filename().string();
  if (!name.empty() && name.find('.', 1) == std::string::npos) path += std::string(extension);
  return path;
}

}  // namespace qmx
