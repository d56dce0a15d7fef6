// The extension rule the save dialogs share.
#pragma once

#include <filesystem>
#include <string_view>

namespace qmx {

// A chosen name without an extension (no "." but a leading one) gets
// `extension`; ".qmx" unless told otherwise.
std::filesystem::path with_default_extension(std::filesystem::path path, std::string_view extension = ".qmx");

}  // namespace qmx
