/*
 * Edits one text buffer against a computer's list of files. Opening copies a file into the buffer,
 * saving replaces the file of that exact name and sorts the list again, and deleting acts on the
 * file last opened or saved. Every refusal or success of a save is left in `status` for the window
 * to show.
 */
#include "gui/desktop/text_editor.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"

namespace qmx {

namespace {

char32_t lower_cp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;
  // Capitals are odd in this stretch and even in the ones around it: 0x139 goes to 0x13A, while
  // 0x14A goes to 0x14B.
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c == 0x179 || c == 0x17B || c == 0x17D) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool names_file(const FileData& f, std::string_view name) { return f.name == name; }

}  // namespace

std::string to_lower_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      const char c = s[i++];
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
      continue;
    }
    const Decoded d = decode_or_replace(s.substr(i));
    // At least one byte is consumed, so the loop ends on any input.
    const std::size_t len = d.len == 0 ? 1 : d.len;
    const char32_t low = lower_cp(d.cp);
    // An unchanged character keeps its original bytes instead of being encoded again.
    if (low == d.cp)
      out.append(s.substr(i, len));
    else
      out += encode(low);
    i += len;
  }
  return out;
}

bool file_name_less(std::string_view a, std::string_view b) { return to_lower_text(a) < to_lower_text(b); }

void TextEditor::new_file() {
  file_name.clear();
  text.clear();
  current.reset();
  status = "New file.";
  status_is_error = false;
}

void TextEditor::open_file(const FileData& file) {
  current = file.name;
  file_name = file.name;
  text = file.text.value_or(std::string());
  status = "Opened " + file.name + ".";
  status_is_error = false;
}

bool TextEditor::save(std::vector<FileData>& files) {
  const std::string name = trim(file_name);
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) {
    status = "Type a file name (no \\, / or :).";
    status_is_error = true;
    return false;
  }
  // Checked before anything is erased, so a refused save leaves the disk as it was.
  for (const FileData& f : files) {
    if (names_file(f, name) && !f.text) {
      status = name + " is not a text file; choose another name.";
      status_is_error = true;
      return false;
    }
  }
  std::erase_if(files, [&](const FileData& f) { return names_file(f, name); });
  files.push_back(FileData::text_file(name, text));
  // Read before the sort, after which the last element may be another file.
  const uint64_t size = files.back().size;
  std::stable_sort(files.begin(), files.end(),
                   [](const FileData& x, const FileData& y) { return file_name_less(x.name, y.name); });
  status = "Saved " + name + " (" + std::to_string(size) + " bytes).";
  status_is_error = false;
  file_name = name;
  current = name;
  return true;
}

bool TextEditor::can_delete(const std::vector<FileData>& files) const {
  return current && std::any_of(files.begin(), files.end(), [&](const FileData& f) { return f.name == *current; });
}

bool TextEditor::delete_current(std::vector<FileData>& files) {
  if (!can_delete(files)) return false;
  // Copied first, because the reset below destroys the string. The name comes from `current`, so
  // retyping the name field does not change which file is deleted.
  const std::string name = *current;
  current.reset();
  std::erase_if(files, [&](const FileData& f) { return f.name == name; });
  status = "Deleted " + name + ".";
  status_is_error = false;
  file_name.clear();
  text.clear();
  return true;
}

}  // namespace qmx
