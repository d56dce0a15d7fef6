// Whether the network holds changes its file does not: the one owner of the
// title's mark and of the question before Quit and Open. Every path that may
// change what a save writes reports here (a form or button, a canvas edit, a
// line submitted at any terminal of any device); a successful save clears
// it, and Open and New start from a clean App. Drawing a page, time running
// on its own and polls report nothing.
//
// The edits of the network itself are also counted, and that count is what
// simulation mode's step-back history follows: an edit made after a step
// starts the history afresh, so Back never takes an edit away.
#pragma once

#include <cstdint>

namespace qmx {

// What an edit changed: the simulated network (devices, cables, any
// configuration) or only what the workspace keeps beside it (notes, shapes,
// the activity's texts, the scenario PDUs, whose state a step back restores
// itself).
enum class EditScope : uint8_t { Network, Workspace };

class UnsavedChanges {
 public:
  // Reported for a learner's change, also for a line whose effect nobody
  // checked: a typed command may change a configuration, a host's files,
  // its addresses or its leases.
  void note_edit(EditScope scope = EditScope::Network) {
    unsaved_ = true;
    if (scope == EditScope::Network) ++network_edits_;
  }
  // Reported once the network has been written to its file.
  void note_saved() { unsaved_ = false; }
  explicit operator bool() const { return unsaved_; }
  // How many edits of the network have been reported; a save keeps it.
  uint64_t network_edits() const { return network_edits_; }

 private:
  bool unsaved_ = false;
  uint64_t network_edits_ = 0;
};

}  // namespace qmx
