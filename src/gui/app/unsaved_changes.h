// Whether the network holds changes its file does not: the one owner of the
// title's mark and of the question before Quit and Open. Every path that may
// change what a save writes reports here (a form or button, a canvas edit, a
// line submitted at any terminal of any device); a successful save clears
// it, and Open and New start from a clean App. Drawing a page, time running
// on its own and polls report nothing.
#pragma once

namespace qmx {

class UnsavedChanges {
 public:
  // Reported for a learner's change, also for a line whose effect nobody
  // checked: a typed command may change a configuration, a host's files,
  // its addresses or its leases.
  void note_edit() { unsaved_ = true; }
  // Reported once the network has been written to its file.
  void note_saved() { unsaved_ = false; }
  explicit operator bool() const { return unsaved_; }

 private:
  bool unsaved_ = false;
};

}  // namespace qmx
