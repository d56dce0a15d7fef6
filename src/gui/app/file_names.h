// The extension rules of the save dialogs.
#pragma once

#include <filesystem>
#include <string_view>

namespace qmx {

// A chosen name without an extension (no "." but a leading one) gets
// `extension`; ".qmx" unless told otherwise.
std::filesystem::path with_default_extension(std::filesystem::path path, std::string_view extension = ".qmx");
// A lab's name: every name that does not end in ".qmx" (in any case) gets
// it, so that "week 1.2" is saved as "week 1.2.qmx", where the Open
// dialog's filter finds it again. A name that is only ".qmx" is a hidden
// file's and gets it too.
std::filesystem::path with_lab_extension(std::filesystem::path path);

}  // namespace qmx
