// The one error of saving and opening a workspace file. Its text is what the
// window shows after its own prefix ("Could not open file: ").
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace qmx {

struct WorkspaceError {
  enum class Kind : uint8_t { Io, Archive, Damaged, NewerFormat };

  Kind kind = Kind::Io;
  std::string detail;   // the underlying description (empty for NewerFormat)
  uint32_t format = 0;  // NewerFormat: the file's format version

  static WorkspaceError io(std::string d) { return {Kind::Io, std::move(d), 0}; }
  static WorkspaceError archive(std::string d) { return {Kind::Archive, std::move(d), 0}; }
  static WorkspaceError damaged(std::string d) { return {Kind::Damaged, std::move(d), 0}; }
  static WorkspaceError newer(uint32_t format) { return {Kind::NewerFormat, {}, format}; }
  // An open that ran out of memory part of the way: reading failed, whatever
  // the file holds.
  static WorkspaceError out_of_memory() { return io("not enough memory to open it"); }

  std::string text() const {
    switch (kind) {
      case Kind::Io:
        return "could not read or write the file: " + detail;
      case Kind::Archive:
        return "the file is not a valid archive: " + detail;
      case Kind::Damaged:
        return "the file contents are damaged: " + detail;
      case Kind::NewerFormat:
        break;
    }
    return "this file was made by a newer version (format " + std::to_string(format) + "); please update the app";
  }

  friend bool operator==(const WorkspaceError&, const WorkspaceError&) = default;
};

// A value or a WorkspaceError.
template <typename T>
class [[nodiscard]] WorkspaceResult {
 public:
  WorkspaceResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  WorkspaceResult(WorkspaceError e) : v_(std::in_place_index<1>, std::move(e)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const WorkspaceError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, WorkspaceError> v_;
};

struct Done {};
using WorkspaceStatus = WorkspaceResult<Done>;

}  // namespace qmx
