#include "gui/platform/gtk_file_dialog.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "gui/app/file_names.h"

namespace qmx {

namespace {

bool gtk_ready() {
  static const bool ready = [] {
    // GTK would otherwise set the process locale from the environment, and
    // a decimal comma would then leak into every number the program prints.
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  return ready;
}

// The dialog runs its own loop; afterwards GTK still has to take the
// window off the screen, and nothing else pumps GTK until the next dialog.
// The X server is waited for too: only then is the window gone, whatever
// the caller does next (reading a large or damaged file, showing an error).
void flush_gtk_events() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

struct Filter {
  const char* name;
  const char* pattern;
  // The name typed with the extension it is saved under.
  std::filesystem::path (*saved_name)(std::filesystem::path typed);
};
// A lab saved as "LAB.QMX" is a lab too.
constexpr Filter kNetworkFile{"Network file", "*.[qQ][mM][xX]", with_lab_extension};
constexpr Filter kPngImage{"PNG image", "*.png",
                           [](std::filesystem::path typed) { return with_default_extension(std::move(typed), ".png"); }};

// The chooser's own overwrite question only knows the name as typed. When the
// extension still has to be added, the file that would be replaced is asked
// about here, so no existing file is ever overwritten unasked.
bool confirm_replace(const std::filesystem::path& path) {
  GtkWidget* ask = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                          "A file named \"%s\" already exists. Do you want to replace it?",
                                          path.filename().string().c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(ask), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(ask), GTK_RESPONSE_CANCEL);
  const bool replace = gtk_dialog_run(GTK_DIALOG(ask)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(ask);
  return replace;
}

void add_filter(GtkFileChooser* fc, const char* name, const char* pattern) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name);
  gtk_file_filter_add_pattern(filter, pattern);
  gtk_file_chooser_add_filter(fc, filter);  // the chooser takes the filter
}

// Open offers every file beside the labs, so that a lab once saved under
// another name can still be found.
enum class AllFiles : uint8_t { Offered, NotOffered };

std::optional<std::filesystem::path> run_chooser(GtkFileChooserAction action, const char* title,
                                                 const char* accept, const std::string* proposed,
                                                 const Filter& f = kNetworkFile,
                                                 AllFiles all = AllFiles::NotOffered) {
  if (!gtk_ready()) return std::nullopt;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title, nullptr, action, accept, "_Cancel");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  add_filter(fc, f.name, f.pattern);
  if (all == AllFiles::Offered) add_filter(fc, "All files", "*");
  if (proposed != nullptr) {
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    gtk_file_chooser_set_current_name(fc, proposed->c_str());
  }
  std::optional<std::filesystem::path> result;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(fc)) {
      result = std::filesystem::path(name);
      g_free(name);
    }
  }
  // Closed and destroyed here, on every answer, before anything is read.
  gtk_native_dialog_hide(GTK_NATIVE_DIALOG(chooser));
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser));
  g_object_unref(chooser);
  flush_gtk_events();
  if (result && proposed != nullptr) {
    const std::filesystem::path full = f.saved_name(*result);
    std::error_code ec;
    if (full != *result && std::filesystem::exists(full, ec) && !confirm_replace(full)) {
      result.reset();
    } else {
      result = full;
    }
    flush_gtk_events();
  }
  return result;
}

}  // namespace

std::optional<std::filesystem::path> GtkFileDialog::choose_open() {
  return run_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, "Open", "_Open", nullptr, kNetworkFile, AllFiles::Offered);
}

std::optional<std::filesystem::path> GtkFileDialog::choose_save(std::string_view proposed_name) {
  const std::string proposed(proposed_name);
  return run_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, "Save As", "_Save", &proposed);
}

std::optional<std::filesystem::path> GtkFileDialog::choose_save_image(std::string_view proposed_name) {
  const std::string proposed(proposed_name);
  return run_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, "Export image", "_Save", &proposed, kPngImage);
}

}  // namespace qmx
