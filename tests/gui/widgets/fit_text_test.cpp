// Where a caption's text breaks into its two lines, with the real fonts:
// a text that fits its line is never broken, a line ends after a hyphen
// rather than before it, and a word is broken only when it is wider than
// the line by itself.
#include "gui/widgets/fit_text.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "gui/headless_ui.h"
#include "gui/theme/theme.h"

namespace qmx {
namespace {

class FitText : public test::HeadlessUi {
 protected:
  static constexpr float kPx = 13.0f;
  static float width_of(std::string_view t) {
    ImFont* f = text_styles().body;
    return f->CalcTextSizeA(kPx, 1e9f, 0.0f, t.data(), t.data() + t.size()).x;
  }
};

struct Break {
  const char* what;
  const char* text;
  const char* line;  // the line is this text's width ...
  float plus;        // ... and this much more
  const char* first;
  const char* second;  // the rest, of which the second line shows the start
  bool cut;
};

TEST_F(FitText, TwoLinesBreakWhereTheNameBreaksByItself) {
  const Break cases[] = {
      {"a short name at its own width", "Router1", "Router1", 0.0f, "Router1", "", false},
      {"a short name with room to spare", "Switch1", "Switch1", 0.5f, "Switch1", "", false},
      {"a short name at its width less a sum's last bits", "Router1", "Router1", -0.0001f, "Router1", "", false},
      {"spaces around a name that fits", "  Router1  ", "Router1", 0.0f, "Router1", "", false},
      {"a hyphen that just fits ends the line", "Accounting-office", "Accounting-", 0.0f, "Accounting-", "office",
       false},
      {"a hyphen that does not fit still ends the line, not starts the next", "Accounting-office",
       "Accounting", 1.0f, "Accounting-", "office", false},
      {"the last hyphen that fits", "Accounting-office-laptop", "Accounting-office-", 1.0f, "Accounting-office-",
       "laptop", false},
      {"an earlier hyphen rather than a broken word", "Accounting-office-laptop-spare-one", "Accounting-offi",
       0.0f, "Accounting-", "office-laptop-spare-one", true},
      {"a space", "Reception desk", "Reception desk", -1.0f, "Reception", "desk", false},
      {"a space before a hyphen", "Core switch-A", "Core switc", 0.0f, "Core", "switch-A", false},
      {"two hyphens stay together", "core--switch", "core--sw", 0.0f, "core--", "switch", false},
      {"dots of a name like an address", "lab.example.com", "lab.example.", 0.0f, "lab.example.", "com", false},
      {"a word wider than the line is broken", "ReceptionDeskComputer", "ReceptionDesk", 0.0f, "ReceptionDesk",
       "Computer", false},
      {"the rest cut with an ellipsis", "Classroom-2B-student-laptop-by-the-window", "Classroom-2B-", 0.0f,
       "Classroom-2B-", "student-laptop-by-the-window", true},
  };
  ImFont* f = text_styles().body;
  for (const Break& c : cases) {
    const FittedLines l = fit_two_lines(f, kPx, c.text, width_of(c.line) + c.plus);
    EXPECT_EQ(l.first, c.first) << c.what;
    if (std::string_view(c.second).empty()) {
      EXPECT_EQ(l.lines, 1) << c.what;
    } else {
      EXPECT_EQ(l.lines, 2) << c.what;
      if (!c.cut) {
        EXPECT_EQ(l.second, c.second) << c.what;
      }
      EXPECT_TRUE(!l.second.empty() && std::string_view(c.second).starts_with(l.second)) << c.what << ": " << l.second;
    }
    EXPECT_EQ(l.cut, c.cut) << c.what;
  }
}

}  // namespace
}  // namespace qmx
