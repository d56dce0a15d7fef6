// The Text Editor of a computer's Desktop: edits the text files on the
// computer's disk (the `files` of its services, the files `dir` lists).
// Only Save and Delete touch the disk; typing changes the buffer alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/file.h"

namespace qmx {

struct TextEditor {
  std::string file_name;
  std::string text;
  std::string status;
  std::optional<std::string> current;
  // Whether `status` reports a refusal (drawn in the error colour).
  bool status_is_error = false;

  void new_file();
  void open_file(const FileData& file);
  // True when the disk changed.
  bool save(std::vector<FileData>& files);
  // Whether Delete is offered: the current file is still on the disk.
  bool can_delete(const std::vector<FileData>& files) const;
  // True when the disk changed.
  bool delete_current(std::vector<FileData>& files);
};

// The disk's order: by the lower-case form of the names, byte by byte.
bool file_name_less(std::string_view a, std::string_view b);

// The lower-case form of a UTF-8 text: ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic capitals lowered.
std::string to_lower_text(std::string_view s);

}  // namespace qmx
