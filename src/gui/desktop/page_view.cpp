/*
 * Keeps a drawable copy of the browser's page. A refresh rescans the page only when the browser's
 * generation has moved, gives fields without a value their defaults, cuts long text and link runs
 * into pieces, and drops the old measurements.
 */
#include "gui/desktop/page_view.h"

#include "gui/desktop/browser.h"

namespace qmx {

namespace {

// Where a piece of at most `max` bytes ends: after the last space within it,
// else at a character boundary.
std::size_t piece_end(std::string_view s, std::size_t max) {
  if (s.size() <= max) return s.size();
  const std::size_t space = s.rfind(' ', max);
  // The space is left out of the piece, so one at index `max` still gives exactly `max` bytes. One
  // at index 0 would give an empty piece and is passed over.
  if (space != std::string_view::npos && space > 0) return space;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  // Never 0 for a positive `max`: push_pieces loops until the text is used up, and an empty piece
  // would stall it.
  return end == 0 ? max : end;
}

template <typename Item>
void push_pieces(std::vector<PageItem>& out, const Item& item) {
  std::string_view rest = item.text;
  while (!rest.empty()) {
    const std::size_t end = piece_end(rest, kTextPieceBytes);
    Item piece = item;
    piece.text.assign(rest.substr(0, end));
    out.push_back(std::move(piece));
    rest.remove_prefix(end);
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
}

}  // namespace

std::vector<PageLine> display_lines(const std::vector<PageLine>& lines) {
  std::vector<PageLine> out;
  out.reserve(lines.size());
  for (const PageLine& line : lines) {
    PageLine shown;
    shown.items.reserve(line.items.size());
    for (const PageItem& item : line.items) {
      if (const auto* t = std::get_if<page_item::Text>(&item); t && t->text.size() > kTextPieceBytes)
        push_pieces(shown.items, *t);
      else if (const auto* l = std::get_if<page_item::Link>(&item); l && l->text.size() > kTextPieceBytes)
        push_pieces(shown.items, *l);
      else
        shown.items.push_back(item);
    }
    out.push_back(std::move(shown));
  }
  return out;
}

void PageView::refresh(Browser& browser) {
  if (generation == browser.generation) return;
  generation = browser.generation;
  scanned = browser.page ? scan_page(*browser.page) : ScannedPage{};
  apply_field_defaults(scanned, browser.inputs);
  lines = display_lines(scanned.lines);
  // One entry per drawn line, with height 0 so that each is measured again.
  layout.assign(lines.size(), LineLayout{});
}

}  // namespace qmx
