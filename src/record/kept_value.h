// KeptValue: a JSON value kept whole and unchecked until something reads it
// (the lab activity of "gui.json"), held as a document's nodes rather than
// as a value tree. A tree costs a small object some 170 bytes a member; a
// node costs its 24 or 40 bytes, a string its bytes and a key its bytes
// once however many objects have it, in blocks freed whole. Read it through in() by the value tree's rules, print it as the
// tree it stands for: both give what the value tree of the same JSON gives.
//
// A kept value never changes once made, so copies share it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "base/result.h"
#include "record/codec.h"
#include "record/in.h"
#include "record/json_parse.h"
#include "record/out.h"

namespace qmx::rec {

class KeptValue {
 public:
  KeptValue();  // null
  // A move copies: the value is shared and never changes, and a value moved
  // from must still read as what it held rather than hold nothing at all.
  KeptValue(const KeptValue&) = default;
  KeptValue& operator=(const KeptValue&) = default;
  KeptValue(KeptValue&& other) noexcept : held_(other.held_) {}
  KeptValue& operator=(KeptValue&& other) noexcept {
    held_ = other.held_;
    return *this;
  }
  // The value a tree holds. Implicit, as the tree it replaces was.
  KeptValue(const nlohmann::json& tree);  // NOLINT(google-explicit-constructor)
  // A copy of the value under a cursor (of a document, which may then be
  // freed, or of a tree).
  static KeptValue read(In& in);

  bool is_null() const { return held_->root.kind == Kind::Null; }
  // The values it holds as its readers count them: itself and all within it.
  std::size_t values() const { return held_->values; }

  // A cursor over it, read by the value tree's rules (messages without a place).
  In in() const;
  // The value tree it stands for.
  nlohmann::json to_json() const;
  // Writes it as Out::tree writes its tree, in either form.
  Status write(Out& out) const;

  // As the value trees compare: the same kinds, numbers, texts, elements
  // and members.
  friend bool operator==(const KeptValue& a, const KeptValue& b);

 private:
  struct Held {
    TextNode root;
    // Every element, every member, and every string and distinct key, each
    // kind in one block of the size counted before it was filled.
    std::unique_ptr<TextNode[]> items;
    std::unique_ptr<TextMember[]> members;
    std::unique_ptr<char[]> texts;
    std::size_t values = 0;
  };
  template <typename Source>
  static std::shared_ptr<Held> copy_of(Source& from);

  std::shared_ptr<const Held> held_;
};

// Read in place of a value tree, within the bound a kept tree has.
template <>
struct Codec<KeptValue> {
  static Status read(In& in, KeptValue& out) {
    if (in.holds_more_than(kMaxKeptValues))
      return in.fail("a value kept as it is holds more than " + std::to_string(kMaxKeptValues) + " values");
    out = KeptValue::read(in);
    return {};
  }
  static Status write(Out& out, const KeptValue& v) { return v.write(out); }
};

}  // namespace qmx::rec
