#include "gui/app/file_names.h"

#include <string>

#include "base/text.h"

namespace qmx {

std::filesystem::path with_default_extension(std::filesystem::path path, std::string_view extension) {
  const std::string name = path.filename().string();
  if (!name.empty() && name.find('.', 1) == std::string::npos) path += std::string(extension);
  return path;
}

std::filesystem::path with_lab_extension(std::filesystem::path path) {
  constexpr std::string_view kLab = ".qmx";
  const std::string name = path.filename().string();
  if (name.empty()) return path;
  if (name.size() > kLab.size() && to_lower_ascii(std::string_view(name).substr(name.size() - kLab.size())) == kLab)
    return path;
  path += std::string(kLab);
  return path;
}

}  // namespace qmx
