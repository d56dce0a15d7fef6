/*
 * Keeps one message with one deadline in App: each show call replaces both, and update_status
 * drops the text once the clock reaches the deadline.
 */
#include "gui/app/status.h"

#include <limits>
#include <utility>

#include "gui/app/app.h"

namespace qmx {

void show_status(App& app, double now, std::string text) {
  app.status = std::move(text);
  app.status_until = now + kStatusSeconds;
  app.status_clock_waits = false;
}

void show_status_sticky(App& app, std::string text) {
  app.status = std::move(text);
  app.status_until = std::numeric_limits<double>::max();
  app.status_clock_waits = false;
}

void show_status_after_dialog(App& app, std::string text) {
  show_status_sticky(app, std::move(text));
  app.status_clock_waits = true;
}

void start_status_clock(App& app, double now) {
  if (!app.status_clock_waits) return;
  app.status_clock_waits = false;
  if (app.status) app.status_until = now + kStatusSeconds;
}

bool update_status(App& app, double now) {
  // The negated comparison also ends a message when now is not a number; a 4 s message shown at 10
  // is gone at 14 exactly.
  if (app.status && !(now < app.status_until)) app.status.reset();
  return app.status.has_value();
}

}  // namespace qmx
