// File > New, Open, Save and Save As: which path is used, what happens to
// the current network and what the user is told.
#pragma once

#include "gui/app/file_names.h"  // with_default_extension

#include <filesystem>

#include "base/result.h"

namespace qmx {

struct App;
class WorkspaceIo;
class FileDialog;

inline constexpr const char* kProposedFileName = "network.qmx";

// Opens a workspace in place of the current network. On failure the network,
// its file name and its unsaved changes stay, and the status shows "Could
// not open file: " with the error until the next message.
Status open_workspace_file(App& app, WorkspaceIo& io, const std::filesystem::path& path);

// Save (save_as false) writes to the current file when there is one; Save As,
// or a network without a file, asks for a name first (a cancelled dialog
// ends it silently). `now` is the GUI clock for the status message; after
// the dialog the message's 4 s start at the next frame's clock instead.
void save_workspace_ui(App& app, WorkspaceIo& io, FileDialog& dialog, double now, bool save_as);

// Open with the dialog: a cancelled dialog does nothing.
void open_workspace_ui(App& app, WorkspaceIo& io, FileDialog& dialog);


// New: the request only sets a flag; the frame settles it. A network with
// unsaved changes or any device needs the question; otherwise the request
// is dropped and nothing else changes. True while the question is showing.
void request_new(App& app);
bool settle_new_request(App& app);

enum class NewChoice { Save, Discard, Cancel };
// The question's answer: Discard starts a new network, Cancel keeps all;
// Save starts it once the network is saved, as Quit's Save goes on (a
// cancelled save dialog or a failed write ends the question and keeps all).
void answer_new(App& app, NewChoice choice, WorkspaceIo& io, FileDialog& dialog, double now);

// Quit (File > Quit, the window's close button) and Open (File > Open, the
// toolbar, Ctrl+O) with unsaved changes ask "Save changes to the current
// network?" first; without them Quit ends the program after this frame and
// Open shows its dialog at once.
void request_quit(App& app);
void request_open(App& app, WorkspaceIo& io, FileDialog& dialog);

enum class UnsavedChoice { Save, Discard, Cancel };
// Save goes on only once the network is saved (a cancelled save dialog or a
// failed write keeps the program and the network as they are); Discard goes
// on; Cancel keeps all.
void answer_unsaved(App& app, UnsavedChoice choice, WorkspaceIo& io, FileDialog& dialog, double now);

}  // namespace qmx
