/*
 * Builds file records in two forms: with text and a size measured from it, or with a stated size
 * and no contents.
 */
#include "pdu/file.h"

#include <utility>

namespace qmx {

FileData FileData::text_file(std::string name, std::string text) {
  // Read before `text` is moved from below.
  uint64_t size = text.size();
  return FileData{std::move(name), size, std::move(text)};
}

FileData FileData::sized(std::string name, uint64_t size) {
  return FileData{std::move(name), size, std::nullopt};
}

}  // namespace qmx
