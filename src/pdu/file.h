// Files and mail: the application records that transfers carry and that
// devices store (a host's files, flash images, mailboxes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qmx {

// A file: its name, its size in bytes and, for a text file, its contents.
// Files whose contents are not modelled (operating-system images and the
// like) carry only a name and a size.
struct FileData {
  std::string name{};
  uint64_t size = 0;
  std::optional<std::string> text{};

  // A text file whose size is the byte length of its text.
  static FileData text_file(std::string name, std::string text);
  // A file whose contents are not held.
  static FileData sized(std::string name, uint64_t size);

  bool operator==(const FileData&) const = default;
};

// One e-mail message with exactly one recipient.
struct Mail {
  std::string from{};
  std::string to{};
  std::string subject{};
  std::string body{};

  bool operator==(const Mail&) const = default;
};

}  // namespace qmx
