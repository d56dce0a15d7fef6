#include "gui/platform/gtk_file_dialog.h"

#include <gtk/gtk.h>

#include <string>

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
// window off the screen.
void flush_gtk_events() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

struct Filter {
  const char* name;
  const char* pattern;
};
constexpr Filter kNetworkFile{"Network file", "*.qmx"};
constexpr Filter kPngImage{"PNG image", "*.png"};

std::optional<std::filesystem::path> run_chooser(GtkFileChooserAction action, const char* title,
                                                 const char* accept, const std::string* proposed,
                                                 const Filter& f = kNetworkFile) {
  if (!gtk_ready()) return std::nullopt;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title, nullptr, action, accept, "_Cancel");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, f.name);
  gtk_file_filter_add_pattern(filter, f.pattern);
  gtk_file_chooser_add_filter(fc, filter);  // the chooser takes the filter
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
  g_object_unref(chooser);
  flush_gtk_events();
  return result;
}

}  // namespace

std::optional<std::filesystem::path> GtkFileDialog::choose_open() {
  return run_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, "Open", "_Open", nullptr);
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
