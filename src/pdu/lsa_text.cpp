/*
 * Turns OSPF link-state records into text by appending name and value pairs to a string. Enclosing
 * records embed the finished text of what they hold, so a change to the form of a key or a link
 * also changes each header or router body text that contains it. Variants open under the name of
 * the alternative held, then a visitor adds that alternative's fields in a fixed order.
 */
#include "pdu/lsa_text.h"

#include <string_view>
#include <variant>
#include <vector>

#include "pdu/names.h"

namespace qmx {
namespace {

// Merges one lambda per alternative into a single visitor. An alternative with no matching lambda
// stops the build, so a new link or body type cannot go unprinted.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

// Writes `Name { a: 1, b: 2 }` one field at a time.
class RecordText {
 public:
  // Leaves no space after the brace because field() writes it; with no fields at all, done() gives
  // Name { }.
  explicit RecordText(std::string_view name) : out_(name) { out_ += " {"; }

  RecordText& field(std::string_view name, const std::string& value) {
    out_ += first_ ? " " : ", ";
    first_ = false;
    out_ += name;
    out_ += ": ";
    out_ += value;
    return *this;
  }
  RecordText& field(std::string_view name, Ipv4Addr value) { return field(name, value.to_text()); }
  RecordText& field(std::string_view name, uint32_t value) { return field(name, std::to_string(value)); }

  std::string done() { return out_ + " }"; }

 private:
  std::string out_;
  bool first_ = true;
};

// Empty input gives [], and the separator goes before each item but the first.
template <typename T, typename F>
std::string list_text(const std::vector<T>& items, F item_text) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += item_text(items[i]);
  }
  return out + "]";
}

}  // namespace

// enum_name returns a view, and a view becomes a std::string only by explicit conversion.
std::string debug_text(const LsaKey& key) {
  return RecordText("LsaKey")
      .field("kind", std::string(enum_name(key.kind)))
      .field("link_state_id", key.link_state_id)
      .field("adv_router", key.adv_router)
      .done();
}

std::string debug_text(const LsaHeader& header) {
  return RecordText("LsaHeader").field("key", debug_text(header.key)).field("seq", header.seq).done();
}

std::string debug_text(const RouterLink& link) {
  RecordText r(variant_name(link));
  std::visit(
      Overloaded{
          [&r](const PointToPointLink& l) {
            r.field("neighbor", l.neighbor).field("iface_ip", l.iface_ip).field("cost", l.cost);
          },
          [&r](const TransitLink& l) {
            r.field("dr_ip", l.dr_ip).field("iface_ip", l.iface_ip).field("cost", l.cost);
          },
          [&r](const StubLink& l) { r.field("net", l.net).field("mask", l.mask).field("cost", l.cost); },
      },
      link);
  return r.done();
}

std::string debug_text(const LsaBody& body) {
  RecordText r(variant_name(body));
  std::visit(Overloaded{
                 [&r](const RouterLsa& b) {
                   r.field("links", list_text(b.links, [](const RouterLink& l) { return debug_text(l); }));
                 },
                 [&r](const NetworkLsa& b) {
                   r.field("mask", b.mask).field("attached", list_text(b.attached, [](Ipv4Addr a) {
                                                   return a.to_text();
                                                 }));
                 },
                 [&r](const ExternalLsa& b) { r.field("mask", b.mask).field("metric", b.metric); },
                 [&r](const SummaryLsa& b) { r.field("mask", b.mask).field("metric", b.metric); },
             },
             body);
  return r.done();
}

}  // namespace qmx
