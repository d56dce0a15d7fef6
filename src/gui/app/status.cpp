#include "gui/app/status.h"

#include <limits>
#include <utility>

#include "gui/app/app.h"

namespace qmx {

void show_status(App& app, double now, std::string text) {
  app.status = std::move(text);
  app.status_until = now + kStatusSeconds;
}

void show_status_sticky(App& app, std::string text) {
  app.status = std::move(text);
  app.status_until = std::numeric_limits<double>::max();
}

bool update_status(App& app, double now) {
  if (app.status && !(now < app.status_until)) app.status.reset();
  return app.status.has_value();
}

}  // namespace qmx
