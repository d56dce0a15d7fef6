// ImGui's text fields put back the text they started with when Escape ends
// their editing. A field whose Escape is to keep what was typed is drawn
// inside this scope: the frame's Escape press is hidden from the field, and
// the code after the scope still sees it and ends the editing itself.
#pragma once

namespace qmx {

class EscapeKeepsText {
 public:
  EscapeKeepsText();
  ~EscapeKeepsText();
  EscapeKeepsText(const EscapeKeepsText&) = delete;
  EscapeKeepsText& operator=(const EscapeKeepsText&) = delete;

 private:
  int key_ = -1;
  float down_for_ = -1.0f;
};

}  // namespace qmx
