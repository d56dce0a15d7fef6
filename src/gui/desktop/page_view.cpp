#include "gui/desktop/page_view.h"

#include "gui/desktop/browser.h"

namespace qmx {

void PageView::refresh(Browser& browser) {
  if (generation == browser.generation) return;
  generation = browser.generation;
  scanned = browser.page ? scan_page(*browser.page) : ScannedPage{};
  apply_field_defaults(scanned, browser.inputs);
  layout.assign(scanned.lines.size(), LineLayout{});
}

}  // namespace qmx
