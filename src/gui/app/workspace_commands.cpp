/*
 * Carries the file commands from request to result. A request either acts at once or leaves a
 * question in App, which a later answer call resolves. Opening replaces the App's contents only
 * after the file was read, and saving changes the file name and the unsaved mark only after the
 * write succeeded. Saving reports through the status line and the unsaved mark, not through a
 * return value.
 */
#include "gui/app/workspace_commands.h"

#include <new>
#include <string>
#include <utility>

#include "gui/app/app.h"
#include "gui/drawing/drawings_record.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/view.h"
#include "gui/app/status.h"
#include "gui/app/workspace_io.h"
#include "gui/simulation/activity_panel.h"
#include "workspace/workspace_error.h"

namespace qmx {

namespace {

// An open that runs out of memory is refused like any other, and the open
// network stays.
Result<OpenedWorkspace> open_or_refuse(WorkspaceIo& io, const std::filesystem::path& path) {
  try {
    return io.open(path);
  } catch (const std::bad_alloc&) {
    return make_error(WorkspaceError::out_of_memory().text());
  }
}

}  // namespace

Status open_workspace_file(App& app, WorkspaceIo& io, const std::filesystem::path& path) {
  Result<OpenedWorkspace> opened = open_or_refuse(io, path);
  if (!opened) {
    show_status_sticky(app, "Could not open file: " + opened.error());
    return make_error(opened.error());
  }
  // Up to here only the status can have changed, so a failed read leaves the open network alone.
  // The reset has to come before the loaded parts are moved in, or it would act on the new
  // network.
  reset_app(app);
  app.world = std::move(opened->world);
  app.extras = std::move(opened->extras);
  app.drawings = drawings_from_extras(app.extras);
  app.simpanel.next_pdu_id = next_pdu_id(app.extras);
  activity_from_extras(app);
  // A hand-edited or damaged file may hold any view; the canvas needs a
  // usable one.
  const PanZoom view = sanitize_view(Point{app.extras.pan[0], app.extras.pan[1]}, app.extras.zoom);
  app.pan = view.pan;
  app.zoom = view.zoom;
  reset_edit_state(app);
  app.workspace_created = opened->created;
  app.file_path = path;
  if (opened->warning) show_status_sticky(app, *opened->warning);
  return {};
}

void open_workspace_ui(App& app, WorkspaceIo& io, FileDialog& dialog) {
  if (auto path = dialog.choose_open()) (void)open_workspace_file(app, io, *path);
}

void save_workspace_ui(App& app, WorkspaceIo& io, FileDialog& dialog, double now, bool save_as) {
  std::filesystem::path target;
  const bool asked = save_as || !app.file_path;
  if (!asked) {
    target = *app.file_path;
  } else {
    auto chosen = dialog.choose_save(kProposedFileName);
    // Cancelled: the path, the unsaved mark and the status all stay.
    if (!chosen) return;
    target = with_lab_extension(std::move(*chosen));
  }
  // After the dialog `now` is the time it opened: the message's seconds
  // start with the next frame instead.
  auto tell = [&](std::string text) {
    if (asked)
      show_status_after_dialog(app, std::move(text));
    else
      show_status(app, now, std::move(text));
  };
  Status saved = io.save(target, app.world, extras_for_save(app), app.workspace_created);
  if (!saved) {
    tell("Could not save: " + saved.error());
    return;
  }
  // Save As takes over the new name only now, so after a failed write the next Save still goes to
  // the old file.
  app.file_path = target;
  app.dirty.note_saved();
  tell("Saved " + target.string());
}

void request_new(App& app) { app.confirm_new = true; }

bool settle_new_request(App& app) {
  if (!app.confirm_new) return false;
  // The flag stays set while the question is up, until an answer clears it. The unsaved mark
  // counts even without devices, since adding a note sets it too.
  if (app.dirty || app.world.devices.size() > 0) return true;
  app.confirm_new = false;
  return false;
}

void answer_new(App& app, NewChoice choice, WorkspaceIo& io, FileDialog& dialog, double now) {
  if (choice == NewChoice::Save) {
    save_workspace_ui(app, io, dialog, now, false);
    if (app.dirty) {
      app.confirm_new = false;
      return;
    }
    choice = NewChoice::Discard;
  }
  if (choice == NewChoice::Discard) {
    reset_app(app);
  } else {
    app.confirm_new = false;
  }
}

void request_quit(App& app) {
  if (app.dirty)
    app.unsaved_question = UnsavedGoal::Quit;
  else
    app.quit_requested = true;
}

void request_open(App& app, WorkspaceIo& io, FileDialog& dialog) {
  if (app.dirty)
    app.unsaved_question = UnsavedGoal::Open;
  else
    open_workspace_ui(app, io, dialog);
}

void answer_unsaved(App& app, UnsavedChoice choice, WorkspaceIo& io, FileDialog& dialog, double now) {
  if (!app.unsaved_question) return;
  const UnsavedGoal goal = *app.unsaved_question;
  // Taken off before acting, so one answer is acted on once; a second call finds no question and
  // returns.
  app.unsaved_question.reset();
  if (choice == UnsavedChoice::Cancel) return;
  if (choice == UnsavedChoice::Save) {
    save_workspace_ui(app, io, dialog, now, false);
    // Still marked as changed means the save was cancelled or failed. The question is already
    // gone, so the goal is dropped with it.
    if (app.dirty) return;
  }
  switch (goal) {
    case UnsavedGoal::Quit:
      app.quit_requested = true;
      break;
    case UnsavedGoal::Open:
      // After Discard the network and its unsaved mark are still in place here; cancelling this
      // dialog keeps both.
      open_workspace_ui(app, io, dialog);
      break;
  }
}

}  // namespace qmx
