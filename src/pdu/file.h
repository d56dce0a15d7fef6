// Files and mail: the application records that transfers carry and that
// devices store (a host's files, flash images, mailboxes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/schema.h"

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

template <>
struct qmx::rec::Schema<qmx::FileData> {
  using T = qmx::FileData;
  static constexpr std::string_view name = "FileData";
  static constexpr auto fields = std::make_tuple(rec::field("name", &T::name, rec::Required),
                                                 rec::field("size", &T::size, rec::Required),
                                                 rec::field("text", &T::text, rec::Optional));
};

template <>
struct qmx::rec::Schema<qmx::Mail> {
  using T = qmx::Mail;
  static constexpr std::string_view name = "Mail";
  static constexpr auto fields = std::make_tuple(
      rec::field("from", &T::from, rec::Required), rec::field("to", &T::to, rec::Required),
      rec::field("subject", &T::subject, rec::Required), rec::field("body", &T::body, rec::Required));
};
