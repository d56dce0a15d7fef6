/*
 * Runs the commands behind New, Open, Save, Save As and Quit against a fake file service and a
 * fake dialog, and checks what they leave in the App. A request either goes ahead or raises a
 * question, and the answer then saves, discards or cancels before the command continues. A save
 * passes from the dialog's name through the extension rule to the file service, and only its
 * success changes the file path and clears the unsaved mark. Times are passed in as plain numbers,
 * so the life of status messages is tested without waiting. The title and file name rules are
 * tested by themselves first.
 */
#include "gui/app/workspace_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>

#include "gui/fakes.h"
#include "gui/app/app.h"
#include "gui/app/status.h"

namespace qmx {
namespace {

using test::FakeDialog;
using test::FakeIo;

// GoogleTest builds a new fixture for each test, so errors, answers and counts set in one do not
// reach the next.
class FileCommands : public ::testing::Test {
 protected:
  App app;
  // Keeps the path of a successful save in saved and its creation time at the same index in
  // saved_created. An error text in save_error or open_error makes that operation fail with it.
  FakeIo io;
  // An empty answer stands for a cancelled dialog, and that is how it starts. The counts saves and
  // opens tell whether a dialog was shown at all.
  FakeDialog dialog;
};

// One App goes through the states in turn, changing either the path or the unsaved mark between
// checks, so a wrong title points to one of the two.
TEST(WindowTitle, FileNameUnsavedMarkAndProgramName) {
  App app;
  EXPECT_EQ(window_title(app), "Untitled \u2014 Quillmesh");
  app.dirty.note_edit();
  EXPECT_EQ(window_title(app), "Untitled \u2022 \u2014 Quillmesh");
  app.file_path = "/labs/lab1.qmx";
  EXPECT_EQ(window_title(app), "lab1.qmx \u2022 \u2014 Quillmesh");
  app.dirty.note_saved();
  EXPECT_EQ(window_title(app), "lab1.qmx \u2014 Quillmesh");
  app.file_path = "/labs/";  // no file name
  EXPECT_EQ(window_title(app), "Untitled \u2014 Quillmesh");
  // The byte 0xFF never occurs in valid UTF-8, so the title shows the replacement character in its
  // place. The escape in the literal ends at the dot, which is no hex digit.
  app.file_path = std::filesystem::path("/labs/bad\xff.qmx");
  EXPECT_EQ(window_title(app), "bad\uFFFD.qmx \u2014 Quillmesh");
}

// The dot that counts is one inside the last path component: the dot in "/d.x/" belongs to a
// directory, and the leading dot of ".hidden" starts a name, not an extension. Any real extension,
// such as ".zip", is left alone.
TEST(SaveAsName, ExtensionAddedOnlyWithoutOne) {
  EXPECT_EQ(with_default_extension("/d/lab"), std::filesystem::path("/d/lab.qmx"));
  EXPECT_EQ(with_default_extension("/d/lab.zip"), std::filesystem::path("/d/lab.zip"));
  EXPECT_EQ(with_default_extension("/d/.hidden"), std::filesystem::path("/d/.hidden.qmx"));
  EXPECT_EQ(with_default_extension("/d.x/lab"), std::filesystem::path("/d.x/lab.qmx"));
}

// A lab's name gets ".qmx" unless it ends in it, in any case: a dot inside
// the name is no extension the Open dialog's filter would list.
TEST(SaveAsName, LabsGetTheirExtensionUnlessTheNameEndsInIt) {
  // The extension is appended and never put in place of another, so "lab.zip" becomes
  // "lab.zip.qmx". "week 1.2" is where the two rules part: ".2" would count as an extension for
  // with_default_extension. A file named just ".qmx" is a hidden name without an extension and
  // gets one too.
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"/d/lab", "/d/lab.qmx"},
      {"/d/week 1.2", "/d/week 1.2.qmx"},
      {"/d/lab.zip", "/d/lab.zip.qmx"},
      {"/d/lab.qmx", "/d/lab.qmx"},
      {"/d/lab.QMX", "/d/lab.QMX"},
      {"/d/lab.Qmx", "/d/lab.Qmx"},
      {"/d/lab.qmx.bak", "/d/lab.qmx.bak.qmx"},
      {"/d/.hidden", "/d/.hidden.qmx"},
      {"/d/.qmx", "/d/.qmx.qmx"},
      {"/d.x/lab", "/d.x/lab.qmx"},
  };
  // The chosen name is added to the message because all rows fail on this same line.
  for (const auto& c : cases) EXPECT_EQ(with_lab_extension(c.chosen), std::filesystem::path(c.saved)) << c.chosen;
}

TEST_F(FileCommands, FirstSaveAsksThenSavesToTheSameFile) {
  app.dirty.note_edit();
  dialog.answer = "/labs/lab";
  // The last argument asks for the dialog even when there is a file. It is false here, and the
  // dialog still opens because file_path is empty.
  save_workspace_ui(app, io, dialog, 10.0, false);
  EXPECT_EQ(dialog.saves, 1);
  EXPECT_EQ(dialog.proposed, "network.qmx");
  ASSERT_EQ(io.saved.size(), 1u);
  EXPECT_EQ(io.saved[0], std::filesystem::path("/labs/lab.qmx"));
  // This network was not opened from a file, so there is no earlier creation time to hand on.
  EXPECT_EQ(io.saved_created[0], std::nullopt);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/lab.qmx"));
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.status, "Saved /labs/lab.qmx");
  // The dialog held the frame whose clock read 10: the message's 4 s start
  // at the next frame's.
  start_status_clock(app, 16.5);
  EXPECT_EQ(app.status_until, 20.5);

  app.dirty.note_edit();
  // file_path is set now, so the save goes straight to it and the dialog's count stays at 1.
  save_workspace_ui(app, io, dialog, 20.0, false);
  EXPECT_EQ(dialog.saves, 1);
  EXPECT_EQ(io.saved.size(), 2u);
  EXPECT_FALSE(app.dirty);
  // No dialog held this frame, so the 4 s run from the time passed in: 20 + 4 = 24, with no call
  // to start_status_clock.
  EXPECT_EQ(app.status_until, 24.0);

  // Save As asks again even with a file.
  dialog.answer = "/labs/copy.qmx";
  save_workspace_ui(app, io, dialog, 30.0, true);
  EXPECT_EQ(dialog.saves, 2);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/copy.qmx"));
}

// The completed name has to reach the file service, file_path and the message alike. If file_path
// kept the name as chosen, the next plain save would go to another file.
TEST_F(FileCommands, SaveAsGivesADottedNameTheExtension) {
  dialog.answer = "/labs/week 1.2";
  save_workspace_ui(app, io, dialog, 10.0, true);
  ASSERT_EQ(io.saved.size(), 1u);
  EXPECT_EQ(io.saved[0], std::filesystem::path("/labs/week 1.2.qmx"));
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/week 1.2.qmx"));
  EXPECT_EQ(app.status, "Saved /labs/week 1.2.qmx");
  dialog.answer = "/labs/lab.QMX";
  save_workspace_ui(app, io, dialog, 20.0, true);
  ASSERT_EQ(io.saved.size(), 2u);
  EXPECT_EQ(io.saved[1], std::filesystem::path("/labs/lab.QMX"));
}

TEST_F(FileCommands, CancelledDialogChangesNothing) {
  app.dirty.note_edit();
  // The dialog has no answer set, which counts as Cancel: nothing is written, and no message
  // appears either, since cancelling is no failure.
  save_workspace_ui(app, io, dialog, 1.0, false);
  EXPECT_TRUE(io.saved.empty());
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.status, std::nullopt);
  EXPECT_EQ(window_title(app), "Untitled \u2022 \u2014 Quillmesh");
  // open_workspace_ui shows its dialog even with unsaved changes. Asking about them first is the
  // part of request_open.
  open_workspace_ui(app, io, dialog);
  EXPECT_EQ(dialog.opens, 1);
  EXPECT_TRUE(app.dirty);
}

TEST_F(FileCommands, FailedSaveKeepsFileAndDirtyForFourSeconds) {
  app.file_path = "/labs/a.qmx";
  app.dirty.note_edit();
  io.save_error = "disk full";
  save_workspace_ui(app, io, dialog, 5.0, false);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/a.qmx"));
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.status, "Could not save: disk full");
  // The message came at 5.0 and lasts 4 s, so it is still there at 8.99 and gone at exactly 9.0:
  // the end time itself no longer counts.
  EXPECT_TRUE(update_status(app, 8.99));
  EXPECT_FALSE(update_status(app, 9.0));
  EXPECT_EQ(app.status, std::nullopt);
}

TEST_F(FileCommands, FailedOpenKeepsNetworkAndMessageStays) {
  app.dirty.note_edit();
  app.file_path = "/labs/mine.qmx";
  // The clock serves as a mark on the network: a world replaced or reset on the way would not
  // still read 777.
  app.world.clock = 777;
  io.open_error = "made by a newer version";
  EXPECT_FALSE(open_workspace_file(app, io, "/labs/new.qmx").ok());
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/mine.qmx"));
  EXPECT_EQ(app.world.clock, 777u);
  EXPECT_EQ(app.status, "Could not open file: made by a newer version");
  // A failed open has no end time, unlike a failed save, so even a very late clock leaves the
  // message up.
  EXPECT_TRUE(update_status(app, 1e9));
  show_status(app, 2.0, "next");  // only the next message replaces it
  EXPECT_EQ(app.status, "next");
}

// An open that runs out of memory on the way (here the file's reader
// itself) is refused like any other, and the network stays.
TEST_F(FileCommands, OpenThatRunsOutOfMemoryKeepsNetwork) {
  // Its open throws instead of returning an error, so the test passes only if open_workspace_file
  // turns the exception into a failed result itself.
  struct OutOfMemoryIo final : WorkspaceIo {
    Result<OpenedWorkspace> open(const std::filesystem::path&) override { throw std::bad_alloc(); }
    Status save(const std::filesystem::path&, const World&, const Extras&, std::optional<uint64_t>) override {
      return {};
    }
  } full;
  app.dirty.note_edit();
  app.file_path = "/labs/mine.qmx";
  app.world.clock = 777;
  // With a device in it, a network emptied by the failed open would show in the count below.
  ASSERT_TRUE(app.world.add_device("pc", 10, 10).ok());
  EXPECT_FALSE(open_workspace_file(app, full, "/labs/huge.qmx").ok());
  EXPECT_TRUE(app.dirty);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/mine.qmx"));
  EXPECT_EQ(app.world.clock, 777u);
  EXPECT_EQ(app.world.devices.size(), 1u);
  EXPECT_EQ(app.status, "Could not open file: could not read or write the file: not enough memory to open it");
}

TEST_F(FileCommands, OpenReplacesNetworkKeepsPreferencesAndSavesBackCreated) {
  // Values other than the defaults are set on both sides of the line: the theme, model names,
  // preferences and settings path must survive the open, while the unsaved mark and the command
  // log must not.
  app.dirty.note_edit();
  app.dark_theme = true;
  app.model_names["pc"] = "Desk";
  app.prefs.device_names = false;
  app.settings_path = "/cfg/settings.json";
  app.show_command_log = true;
  io.opened_clock = 42;
  io.opened_created = 1700000000;
  ASSERT_TRUE(open_workspace_file(app, io, "/labs/x.qmx").ok());
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.world.clock, 42u);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/x.qmx"));
  EXPECT_FALSE(app.show_command_log);
  EXPECT_TRUE(app.dark_theme);
  EXPECT_EQ(app.model_names.at("pc"), "Desk");
  EXPECT_FALSE(app.prefs.device_names);
  EXPECT_EQ(app.settings_path, std::filesystem::path("/cfg/settings.json"));
  EXPECT_EQ(window_title(app), "x.qmx \u2014 Quillmesh");

  // The open has set file_path, so this save asks nothing. A dialog would count as cancelled here,
  // and nothing would be saved.
  save_workspace_ui(app, io, dialog, 0.0, false);
  ASSERT_EQ(io.saved_created.size(), 1u);
  // The creation time read from the file travels through the App and back into the save, so saving
  // again does not make the file look new.
  EXPECT_EQ(io.saved_created[0], 1700000000u);
}

TEST_F(FileCommands, StartupFileThatFailsLeavesEmptyNetwork) {
  io.open_error = "No such file";
  // An argument that starts with dashes is taken as a path like any other. When it cannot be
  // opened, file_path stays empty, so a later save asks for a name instead of writing to this one.
  App started = App::create(std::filesystem::path("--HELP"), std::nullopt, io);
  EXPECT_EQ(started.file_path, std::nullopt);
  EXPECT_FALSE(started.dirty);
  EXPECT_EQ(started.world.devices.size(), 0u);
  EXPECT_EQ(started.status, "Could not open file: No such file");
  EXPECT_FALSE(started.dark_theme);

  // With the error removed the same call succeeds, which shows that the empty network above came
  // from the failure.
  io.open_error.reset();
  App opened = App::create(std::filesystem::path("/labs/y.qmx"), std::nullopt, io);
  EXPECT_EQ(opened.file_path, std::filesystem::path("/labs/y.qmx"));
  EXPECT_EQ(opened.status, std::nullopt);
}

TEST_F(FileCommands, NewAsksOnlyForUnsavedChangesOrDevices) {
  // Clean and without devices: the request is dropped.
  request_new(app);
  app.file_path = "/labs/keep.qmx";
  // settle_new_request tells whether the question has to be shown. False here means the request is
  // gone, and the path set just before shows that no new network was started.
  EXPECT_FALSE(settle_new_request(app));
  EXPECT_FALSE(app.confirm_new);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/keep.qmx"));

  // A device, even without unsaved changes, asks; Cancel keeps everything.
  app.world.devices.insert(Device{});
  // The device went straight into the world, so the unsaved mark is still clear and the device
  // alone causes the question.
  request_new(app);
  EXPECT_TRUE(settle_new_request(app));
  EXPECT_TRUE(settle_new_request(app));  // stays until answered
  answer_new(app, NewChoice::Cancel, io, dialog, 1.0);
  EXPECT_FALSE(app.confirm_new);
  EXPECT_EQ(app.world.devices.size(), 1u);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/keep.qmx"));
}

TEST_F(FileCommands, DiscardStartsOverKeepingPreferences) {
  // The fields that should be reset and those that should stay all get values other than their
  // defaults first; a field left at its default would pass either way.
  app.dirty.note_edit();
  app.dark_theme = true;
  app.model_names["pc"] = "Desk";
  app.prefs.port_labels = PortLabelMode::Always;
  app.file_path = "/labs/old.qmx";
  app.show_workspace_list = app.show_activity = app.sim_mode = true;
  app.world.clock = 99;
  app.first_frame_done = true;
  request_new(app);
  ASSERT_TRUE(settle_new_request(app));
  answer_new(app, NewChoice::Discard, io, dialog, 1.0);
  EXPECT_FALSE(app.confirm_new);
  EXPECT_FALSE(app.dirty);
  EXPECT_EQ(app.file_path, std::nullopt);
  EXPECT_EQ(app.world.clock, 0u);
  EXPECT_FALSE(app.show_workspace_list || app.show_activity || app.sim_mode);
  EXPECT_FALSE(app.first_frame_done);  // the next frame sets the theme up again
  EXPECT_TRUE(app.dark_theme);
  EXPECT_EQ(app.model_names.at("pc"), "Desk");
  EXPECT_EQ(app.prefs.port_labels, PortLabelMode::Always);
  // Both new networks draw the same random sequence.
  App fresh;
  EXPECT_EQ(app.world.rand_u32(), fresh.world.rand_u32());
}

// Quit and Open with unsaved changes: what each answer leaves. Save goes on
// only when the save happened.
TEST_F(FileCommands, UnsavedQuestionAnswers) {
  struct Case {
    const char* name;
    UnsavedGoal goal;
    UnsavedChoice choice;
    // One answer serves both dialogs: in the "open, save" row the network is saved to /labs/o.qmx
    // and the same path is then opened. The Cancel rows have an answer too, so nothing but the
    // choice itself stops them.
    std::optional<std::filesystem::path> dialog_answer;
    bool save_fails;
    bool goes_on;
  };
  const Case cases[] = {
      {"quit, save", UnsavedGoal::Quit, UnsavedChoice::Save, "/labs/q", false, true},
      {"quit, save dialog cancelled", UnsavedGoal::Quit, UnsavedChoice::Save, std::nullopt, false, false},
      {"quit, save fails", UnsavedGoal::Quit, UnsavedChoice::Save, "/labs/q", true, false},
      {"quit, discard", UnsavedGoal::Quit, UnsavedChoice::Discard, std::nullopt, false, true},
      {"quit, cancel", UnsavedGoal::Quit, UnsavedChoice::Cancel, "/labs/q", false, false},
      {"open, save", UnsavedGoal::Open, UnsavedChoice::Save, "/labs/o.qmx", false, true},
      {"open, save fails", UnsavedGoal::Open, UnsavedChoice::Save, "/labs/o.qmx", true, false},
      {"open, discard", UnsavedGoal::Open, UnsavedChoice::Discard, "/labs/o.qmx", false, true},
      {"open, cancel", UnsavedGoal::Open, UnsavedChoice::Cancel, "/labs/o.qmx", false, false},
  };
  for (const Case& c : cases) {
    // These three hide the fixture's members of the same names, so a row starts without the
    // errors, counts and devices of the row before.
    SCOPED_TRACE(c.name);
    App app;
    FakeIo io;
    FakeDialog dialog;
    ASSERT_TRUE(app.world.add_device("pc", 0, 0).ok());
    app.dirty.note_edit();
    dialog.answer = c.dialog_answer;
    if (c.save_fails) io.save_error = "disk full";
    if (c.goal == UnsavedGoal::Quit)
      request_quit(app);
    else
      request_open(app, io, dialog);
    // The request has so far only raised its question: the program is not quitting and no open
    // dialog has been shown until the answer is given.
    ASSERT_EQ(app.unsaved_question, c.goal);
    EXPECT_FALSE(app.quit_requested);
    EXPECT_EQ(dialog.opens, 0);
    answer_unsaved(app, c.choice, io, dialog, 1.0);
    EXPECT_FALSE(app.unsaved_question);
    if (c.goal == UnsavedGoal::Quit) {
      EXPECT_EQ(app.quit_requested, c.goes_on);
      EXPECT_EQ(app.world.devices.size(), 1u);
    } else {
      EXPECT_FALSE(app.quit_requested);
      EXPECT_EQ(dialog.opens, c.goes_on ? 1 : 0);
      // The fake file holds no devices, so 0 means the network was replaced and 1 that the old one
      // stayed.
      EXPECT_EQ(app.world.devices.size(), c.goes_on ? 0u : 1u);
    }
    // Checked just for the rows that stop. There the work has been neither saved nor given up, so
    // it must still be marked unsaved.
    if (!c.goes_on) {
      EXPECT_TRUE(app.dirty);
    }
  }
}

// New's Save, as Quit's: the network is saved and a new one started, or,
// with the save dialog cancelled or the write failed, everything stays.
TEST_F(FileCommands, NewOffersSaveAsQuitDoes) {
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> dialog_answer;
    bool save_fails;
    bool goes_on;
  };
  const Case cases[] = {
      {"saved", "/labs/n.qmx", false, true},
      {"save dialog cancelled", std::nullopt, false, false},
      {"save fails", "/labs/n.qmx", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    FakeIo io;
    FakeDialog dialog;
    ASSERT_TRUE(app.world.add_device("pc", 0, 0).ok());
    app.dirty.note_edit();
    dialog.answer = c.dialog_answer;
    if (c.save_fails) io.save_error = "disk full";
    request_new(app);
    ASSERT_TRUE(settle_new_request(app));
    answer_new(app, NewChoice::Save, io, dialog, 1.0);
    EXPECT_FALSE(app.confirm_new);
    // The network has no file, so the dialog opens once in each row, also in the one where it is
    // then cancelled.
    EXPECT_EQ(dialog.saves, 1);
    // A failed write is not recorded by the fake, so a cancelled dialog and a write error both
    // leave the list empty.
    EXPECT_EQ(io.saved.size(), c.goes_on ? 1u : 0u);
    EXPECT_EQ(app.world.devices.size(), c.goes_on ? 0u : 1u);
    EXPECT_EQ(bool(app.dirty), !c.goes_on);
  }
}

// Differs from New, which asks as soon as there is a device: the opened or closed network can be
// lost here only if it has unsaved changes.
TEST_F(FileCommands, QuitAndOpenWithoutUnsavedChangesAskNothing) {
  ASSERT_TRUE(app.world.add_device("pc", 0, 0).ok());  // devices alone are no unsaved work
  dialog.answer = "/labs/o.qmx";
  request_open(app, io, dialog);
  EXPECT_FALSE(app.unsaved_question);
  EXPECT_EQ(dialog.opens, 1);
  EXPECT_EQ(app.file_path, std::filesystem::path("/labs/o.qmx"));
  request_quit(app);
  EXPECT_FALSE(app.unsaved_question);
  EXPECT_TRUE(app.quit_requested);
}

}  // namespace
}  // namespace qmx
