// How the queued window keys are split into frames: each case is what the
// window system reported, and the events each frame hands to ImGui.
#include "gui/platform/key_queue.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmx {
namespace {

// "+R" press of key R, "-R" its release, "'r" the character r typed;
// "C" stands for the left Ctrl, "S" for the left Shift.
int key_code(char c) {
  if (c == 'C') return GLFW_KEY_LEFT_CONTROL;
  if (c == 'S') return GLFW_KEY_LEFT_SHIFT;
  if (c == '>') return GLFW_KEY_ENTER;
  if (c == '<') return GLFW_KEY_BACKSPACE;
  return GLFW_KEY_A + (c - 'a');
}

std::string name_of(int key) {
  if (key == GLFW_KEY_LEFT_CONTROL) return "C";
  if (key == GLFW_KEY_LEFT_SHIFT) return "S";
  if (key == GLFW_KEY_ENTER) return ">";
  if (key == GLFW_KEY_BACKSPACE) return "<";
  return std::string(1, char('a' + (key - GLFW_KEY_A)));
}

void feed(KeyQueue& q, const std::vector<std::string>& events) {
  int mods = 0;
  for (const std::string& e : events) {
    if (e[0] == '\'') {
      q.push(CharEvent{static_cast<unsigned char>(e[1])});
      continue;
    }
    const int key = key_code(e[1]);
    const bool press = e[0] == '+';
    const int bit = key == GLFW_KEY_LEFT_CONTROL ? GLFW_MOD_CONTROL
                    : key == GLFW_KEY_LEFT_SHIFT ? GLFW_MOD_SHIFT
                                                 : 0;
    // GLFW gives a modifier's own event the state after it.
    mods = press ? (mods | bit) : (mods & ~bit);
    q.push(KeyEvent{key, 0, press ? KeyAction::Press : KeyAction::Release, mods});
  }
}

std::vector<std::string> frames_of(KeyQueue& q) {
  std::vector<std::string> frames;
  while (!q.empty()) {
    std::string f;
    for (const InputEvent& e : q.take_frame()) {
      if (!f.empty()) f += ' ';
      if (const auto* k = std::get_if<KeyEvent>(&e)) {
        f += (k->action == KeyAction::Press ? "+" : "-") + name_of(k->key);
      } else {
        f += std::string("'") + char(std::get<CharEvent>(e).codepoint);
      }
    }
    frames.push_back(f);
  }
  return frames;
}

TEST(KeyQueue, SplitsWhatImGuiWouldMergeOrLose) {
  struct Case {
    const char* what;
    std::vector<std::string> events;
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      {"a tap of Return", {"+>", "->"}, {"+>", "->"}},
      {"typed text in one frame", {"+a", "'a", "-a", "+a", "'a", "-a"}, {"+a 'a -a +a 'a -a"}},
      {"a capital, its Shift let go in the next frame",
       {"+S", "+b", "'B", "-b", "-S", "+c", "'c"},
       {"+S +b 'B -b", "-S +c 'c"}},
      {"Return between texts has a frame of its own",
       {"+r", "'r", "-r", "+>", "->", "+e", "'e", "-e"},
       {"+r 'r -r", "+>", "-> +e 'e -e"}},
      {"Backspace between characters",
       {"+x", "'x", "+<", "-x", "-<", "+y", "'y"},
       {"+x 'x", "+< -x", "-< +y 'y"}},
      {"Ctrl+A keeps Ctrl down for the A", {"+C", "+a", "-a", "-C", "+x", "'x"}, {"+C +a", "-a -C +x 'x"}},
      {"Ctrl let go before the A", {"+C", "+a", "-C", "-a"}, {"+C +a", "-C -a"}},
      {"two acting keys go to two frames", {"+>", "+<", "->", "-<"}, {"+>", "+< ->", "-<"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyQueue q;
    feed(q, c.events);
    EXPECT_EQ(frames_of(q), c.frames);
  }
}

}  // namespace
}  // namespace qmx
