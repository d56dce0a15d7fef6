// The terminal's model driving real console sessions of a real world, and a
// scripted session where the console cannot show a case yet (help lines,
// secret input that reports being at the prompt, the pager).
#include "gui/device_window/terminal_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/ios/ios_session.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

using Lines = std::vector<std::string>;

// Runs a TerminalView against two kinds of session. RouterTerminal puts a real IosSession on a
// router in its own World and polls once, which starts the session; ScriptedTerminal holds a
// ScriptedSession whose fields set the answers and record the questions. The tests then submit
// lines, press keys or ask for help, and read the results from the view's lines, input, history
// and log entries. The view owns the session but not the world, so the world is passed in with
// each call that runs the session.
struct RouterTerminal {
  World world = World::create();
  DeviceKey dev;
  TerminalView view;

  RouterTerminal() {
    dev = *world.add_device("router-2g", 0, 0);
    view = TerminalView::create(IosSession::create(dev, AccessKind::CliTab), "cli");
    poll_terminal(view, world);
  }
  // Submits the line directly, without going through view.input or the Enter key; tests about
  // refused keys use keys() instead.
  void type(std::string line) { submit_line(view, world, std::move(line)); }
  void keys(TerminalKeys k) { handle_terminal_keys(view, world, k); }
  std::string prompt() const { return view.session->prompt(world); }
  // The empty line answers "Press RETURN to get started!", the second reaches Router# and the
  // third Router(config)#. This works while no enable password is set, since otherwise the third
  // line would be taken as the password.
  void to_config() {
    type("");
    type("enable");
    type("configure terminal");
  }
};

// A session that says what the test tells it to and records what it is asked.
class ScriptedSession final : public Session {
 public:
  std::string prompt_text = "Router#";
  // The flags are independent, so a test can combine states such as secret input while at the
  // prompt. interrupt clears busy, and set_paging records its argument in paging.
  bool at_prompt = true, secret = false, busy = false, paging = false;
  std::optional<Completion> completion;
  Lines help_lines, more_lines;
  std::vector<std::string> help_asked;
  std::vector<uint8_t> more_keys;
  std::size_t more_pages = 0;  // pages held behind --More--

  Lines start(World&) override { return {"hello"}; }
  std::string prompt(const World&) const override { return prompt_text; }
  // The prefix shows in the scrollback exactly which text reached the session, even when the echo
  // hides it.
  Lines execute(World&, std::string_view line) override { return {"ran " + std::string(line)}; }
  Lines poll(World&) override { return {}; }
  bool is_busy() const override { return busy; }
  Lines interrupt(World&) override {
    busy = false;
    return {""};
  }
  bool is_secret_input() const override { return secret; }
  std::optional<Completion> complete(const World&, std::string_view, std::size_t) override {
    return completion;
  }
  bool is_at_prompt() const override { return at_prompt; }
  Lines help(const World&, std::string_view line) override {
    help_asked.emplace_back(line);
    return help_lines;
  }
  std::optional<DeviceKey> log_context() const override { return std::nullopt; }
  void set_paging(bool on) override { paging = on; }
  bool has_more() const override { return more_pages > 0; }
  Lines more(World&, uint8_t key) override {
    more_keys.push_back(key);
    // Quitting drops all held pages, any other key uses up one. The count is unsigned, so a key
    // other than quit must come while has_more is true, or it would wrap round.
    more_pages = key == kMoreQuit ? 0 : more_pages - 1;
    return more_lines;
  }
};

struct ScriptedTerminal {
  World world = World::create();
  ScriptedSession* s = nullptr;
  TerminalView view;
  ScriptedTerminal() {
    auto session = std::make_unique<ScriptedSession>();
    // Taken before the move, which leaves the unique_ptr null. The session itself stays at the
    // same address, so s remains valid for as long as the view keeps it.
    s = session.get();
    view = TerminalView::create(std::move(session), "t");
  }
};

// A leading \x01 glues the text to the last line, and a form feed clears what came before. In the
// third case "c" is added to "a" and "b", then "x\x0cy" wipes all three and is itself dropped,
// both halves included, which leaves "after".
TEST(TerminalOutput, FormFeedContinuationAndTheLineLimit) {
  struct Case {
    const char* name;
    Lines before, batch, after;
  };
  const Case cases[] = {
      {"ping marks grow on one line", {"x"}, {"!", "\x01!", "\x01!", "\x01!", "\x01!"}, {"x", "!!!!!"}},
      {"a continuation reaching an empty scrollback starts a line", {}, {"\x01."}, {"."}},
      {"a form feed anywhere clears and is not shown", {"a", "b"}, {"c", "x\x0cy", "after"}, {"after"}},
      {"an empty batch changes nothing", {"a"}, {}, {"a"}},
  };
  for (const Case& c : cases) {
    TerminalView v;
    v.lines = c.before;
    append_output(v, c.batch);
    EXPECT_EQ(v.lines, c.after) << c.name;
  }

  TerminalView v;
  Lines many;
  // Lines "0" to "3000" are one more than the limit of 3000, so the oldest, "0", is dropped and
  // "1" comes first.
  for (int i = 0; i < 3001; ++i) many.push_back(std::to_string(i));
  append_output(v, many);
  ASSERT_EQ(v.lines.size(), 3000u);
  EXPECT_EQ(v.lines.front(), "1");
  EXPECT_EQ(v.lines.back(), "3000");
}

TEST(TerminalSession, StartsOnceWithPagingOnAndGreets) {
  RouterTerminal t;
  EXPECT_TRUE(t.view.started);
  EXPECT_EQ(t.view.lines, (Lines{"", "Press RETURN to get started!", ""}));
  poll_terminal(t.view, t.world);
  // A second poll must not greet again, so the three lines stay three.
  EXPECT_EQ(t.view.lines.size(), 3u);
  ScriptedTerminal s;
  // This terminal was never polled: paging and the wish for focus are set by create, while started
  // waits for the first poll.
  EXPECT_TRUE(s.s->paging);
  EXPECT_FALSE(s.view.started);
  EXPECT_TRUE(s.view.focus_input);
}

TEST(TerminalSubmit, PasswordEchoesThePromptAloneAndStaysOutOfHistoryAndLog) {
  RouterTerminal t;
  // With a password set, enable asks for it instead of going straight to Router#.
  t.world.device(t.dev).ios.enable_password = "lab42";
  t.type("");
  t.type("enable");
  ASSERT_EQ(t.prompt(), "Password: ");
  EXPECT_TRUE(t.view.session->is_secret_input());
  t.type("lab42");
  EXPECT_EQ(t.prompt(), "Router#");
  EXPECT_EQ(t.view.history, Lines{"enable"});
  ASSERT_EQ(t.view.log_entries.size(), 1u);
  EXPECT_EQ(t.view.log_entries[0].command, "enable");
  // The entry keeps the prompt the line was typed at, not the "Password: " that follows it.
  EXPECT_EQ(t.view.log_entries[0].prompt, "Router>");
  EXPECT_EQ(t.view.log_entries[0].device, t.world.device(t.dev).name);
  const auto echo = std::find(t.view.lines.begin(), t.view.lines.end(), "Router>enable");
  // Both checks must come before the dereference below, because either position could be the end
  // of the list.
  ASSERT_NE(echo, t.view.lines.end());
  ASSERT_NE(echo + 1, t.view.lines.end());
  EXPECT_EQ(*(echo + 1), "Password: ");
  // Searches the whole scrollback, so the password may not show up inside a longer line either.
  for (const std::string& l : t.view.lines) EXPECT_EQ(l.find("lab42"), std::string::npos) << l;
}

TEST(TerminalSubmit, BlankLinesAreNotRememberedButDuplicatesAre) {
  RouterTerminal t;
  t.type("");
  t.type("   ");
  t.type("show version");
  t.type("show version");
  // The empty line and the line of spaces leave no trace, while the repeated command is kept
  // twice, here and in the log.
  EXPECT_EQ(t.view.history, (Lines{"show version", "show version"}));
  EXPECT_EQ(t.view.log_entries.size(), 2u);
}

// The cursor is an index into history, and nullopt means the line being typed. From nullopt, Up
// goes to 1 ("two"), then 0 ("one"), and stays there. Down goes back to 1, then past the end,
// which empties the input and resets the cursor.
TEST(TerminalKeys, HistoryWalksUpAndBackDownToAnEmptyLine) {
  ScriptedTerminal t;
  t.view.history = {"one", "two"};
  auto key = [&](TerminalKeys k) { handle_terminal_keys(t.view, t.world, k); };
  key({.up = true});
  EXPECT_EQ(t.view.input, "two");
  EXPECT_TRUE(t.view.input_replaced);
  key({.up = true});
  key({.up = true});  // the oldest line stays
  EXPECT_EQ(t.view.input, "one");
  EXPECT_EQ(t.view.history_cursor, 0u);
  key({.down = true});
  EXPECT_EQ(t.view.input, "two");
  key({.down = true});
  EXPECT_EQ(t.view.input, "");
  EXPECT_EQ(t.view.history_cursor, std::nullopt);
  t.view.input = "typed";
  key({.down = true});  // without a cursor nothing happens
  EXPECT_EQ(t.view.input, "typed");
  key({.enter = true});
  EXPECT_EQ(t.view.history_cursor, std::nullopt);
  EXPECT_EQ(t.view.input, "");
  EXPECT_EQ(t.view.lines, (Lines{"Router#typed", "ran typed"}));
}

TEST(TerminalKeys, CtrlZInConfigModeEchoesAndLeavesTheInputAlone) {
  RouterTerminal t;
  t.to_config();
  ASSERT_EQ(t.prompt(), "Router(config)#");
  // Half-typed text that Ctrl+Z must neither submit nor clear.
  t.view.input = "hostname";
  const std::size_t history = t.view.history.size(), log = t.view.log_entries.size();
  t.keys({.ctrl_z = true});
  EXPECT_NE(std::find(t.view.lines.begin(), t.view.lines.end(), "Router(config)#^Z"), t.view.lines.end());
  EXPECT_EQ(t.prompt(), "Router#");
  EXPECT_EQ(t.view.input, "hostname");
  // The shortcut is echoed like a command but is not one, so neither history nor log grows.
  EXPECT_EQ(t.view.history.size(), history);
  EXPECT_EQ(t.view.log_entries.size(), log);
}

TEST(TerminalKeys, BusySessionRefusesEnterAndCtrlZUntilCtrlCInterrupts) {
  RouterTerminal t;
  t.type("");
  t.type("ping 10.0.0.9");
  ASSERT_TRUE(t.view.session->is_busy());
  // The running ping is a job held by the world, so stopping it has to change the world as well as
  // the session.
  ASSERT_EQ(t.world.jobs.size(), 1u);
  const std::size_t shown = t.view.lines.size();
  t.view.input = "show version";
  t.keys({.enter = true});
  t.keys({.ctrl_z = true});
  EXPECT_EQ(t.view.lines.size(), shown);
  EXPECT_EQ(t.view.input, "show version");  // a refused Enter keeps the text
  EXPECT_TRUE(handle_terminal_keys(t.view, t.world, {.interrupt = true}));
  EXPECT_FALSE(t.view.session->is_busy());
  EXPECT_EQ(t.world.jobs.size(), 0u);
  // Ctrl+C discards the typed text, unlike the refused Enter above.
  EXPECT_EQ(t.view.input, "");
}

TEST(TerminalKeys, ReleasingABusyTerminalEndsItsJob) {
  RouterTerminal t;
  t.type("");
  t.type("ping 10.0.0.9");
  ASSERT_EQ(t.world.jobs.size(), 1u);
  // The job lives in the world and would outlast the view, so a terminal has to be released before
  // it is dropped.
  release_terminal(t.view, t.world);
  EXPECT_EQ(t.world.jobs.size(), 0u);
}

TEST(TerminalKeys, PagerKeysGoToTheSessionAndEnterIsRefusedMeanwhile) {
  ScriptedTerminal t;
  // Two pages wait. The next-page key leaves one, so Enter is still refused; the quit key drops
  // that one, and the last pager key finds nothing waiting and never reaches the session.
  t.s->more_pages = 2;
  t.s->more_lines = {"page"};
  t.view.input = "x";
  handle_terminal_keys(t.view, t.world, {.pager = kMoreNextPage});
  handle_terminal_keys(t.view, t.world, {.enter = true});
  EXPECT_EQ(t.view.input, "x");
  handle_terminal_keys(t.view, t.world, {.pager = kMoreQuit});
  EXPECT_EQ(t.s->more_keys, (std::vector<uint8_t>{kMoreNextPage, kMoreQuit}));
  // The scripted session returns its page for the quit key too, so the text appears twice.
  EXPECT_EQ(t.view.lines, (Lines{"page", "page"}));
  handle_terminal_keys(t.view, t.world, {.pager = kMoreNextLine});  // nothing waits any more
  EXPECT_EQ(t.s->more_keys.size(), 2u);
}

TEST(TerminalHelp, QuestionMarkEchoesAndKeepsTheWords) {
  RouterTerminal t;
  t.type("");
  t.type("enable");
  t.view.input = "show ip ?";
  EXPECT_TRUE(apply_context_help(t.view, t.world));
  EXPECT_NE(std::find(t.view.lines.begin(), t.view.lines.end(), "Router#show ip ?"), t.view.lines.end());
  EXPECT_EQ(t.view.input, "show ip ");
  EXPECT_TRUE(t.view.input_replaced);

  ScriptedTerminal s;
  s.s->help_lines = {"  route  IP routing table"};
  // Both marks are stripped, so help is asked once, for "show ", and the echo carries a single
  // mark.
  s.view.input = "show ??";
  EXPECT_TRUE(apply_context_help(s.view, s.world));
  EXPECT_EQ(s.s->help_asked, Lines{"show "});
  EXPECT_EQ(s.view.lines, (Lines{"Router#show ?", "  route  IP routing table"}));
  EXPECT_EQ(s.view.input, "show ");
}

TEST(TerminalHelp, QuestionMarkIsPlainAwayFromThePrompt) {
  ScriptedTerminal s;
  s.s->at_prompt = false;
  s.view.input = "?";
  EXPECT_FALSE(apply_context_help(s.view, s.world));
  EXPECT_EQ(s.view.input, "?");
  // The mark stays in the input and is submitted like any other text.
  handle_terminal_keys(s.view, s.world, {.enter = true});
  EXPECT_EQ(s.view.lines, (Lines{"Router#?", "ran ?"}));
}

TEST(TerminalSecret, QuestionMarkAndTabAreIgnoredWhileASecretIsRead) {
  ScriptedTerminal s;
  s.s->secret = true;  // also claims to be at the prompt
  s.s->prompt_text = "Password: ";
  // A completion is ready, so an input left unchanged after Tab shows that the key was ignored and
  // not that there was nothing to complete.
  s.s->completion = Completion{"completed", 9};
  s.view.input = "pa?";
  EXPECT_FALSE(apply_context_help(s.view, s.world));
  handle_terminal_keys(s.view, s.world, {.tab = true});
  EXPECT_EQ(s.view.input, "pa?");
  EXPECT_TRUE(s.s->help_asked.empty());
  EXPECT_TRUE(s.view.lines.empty());
  handle_terminal_keys(s.view, s.world, {.enter = true});
  // The echo is the prompt alone, yet the session received the whole text, mark included.
  EXPECT_EQ(s.view.lines, (Lines{"Password: ", "ran pa?"}));
  EXPECT_TRUE(s.view.history.empty());

  // The same completion now goes through, so secret input was what held it back.
  s.s->secret = false;
  s.view.input = "sh";
  handle_terminal_keys(s.view, s.world, {.tab = true});
  EXPECT_EQ(s.view.input, "completed");
}

}  // namespace
}  // namespace qmx
