/*
 * Sorts each selection item into the set for its kind, so a device, a note and a shape never
 * collide even when their numbers agree. toggle asks contains first and then inserts or erases
 * that one item, leaving the rest selected.
 */
#include "gui/canvas/selection.h"

namespace qmx {

bool Selection::contains(const SelectionItem& item) const {
  if (const auto* d = std::get_if<sel::Device>(&item)) return devices.count(d->key) > 0;
  if (const auto* n = std::get_if<sel::Note>(&item)) return notes.count(n->index) > 0;
  // std::get throws on a wrong alternative, so a fourth kind of item would need its own branch
  // here, in insert and in toggle.
  return shapes.count(std::get<sel::Shape>(item).index) > 0;
}

void Selection::insert(const SelectionItem& item) {
  if (const auto* d = std::get_if<sel::Device>(&item)) {
    devices.insert(d->key);
  } else if (const auto* n = std::get_if<sel::Note>(&item)) {
    notes.insert(n->index);
  } else {
    shapes.insert(std::get<sel::Shape>(item).index);
  }
}

void Selection::toggle(const SelectionItem& item) {
  if (!contains(item)) {
    insert(item);
    return;
  }
  if (const auto* d = std::get_if<sel::Device>(&item)) {
    devices.erase(d->key);
  } else if (const auto* n = std::get_if<sel::Note>(&item)) {
    notes.erase(n->index);
  } else {
    shapes.erase(std::get<sel::Shape>(item).index);
  }
}

}  // namespace qmx
