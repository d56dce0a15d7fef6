#include "record/kept_value.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qmx::rec {

namespace {

// What a value holds, counted before its copy is made. A key is kept once
// however many objects have it, as the objects of a record's list all do.
struct Sizes {
  std::size_t values = 0;
  std::size_t items = 0;
  std::size_t members = 0;
  std::size_t text_bytes = 0;  // the strings', then the keys'
  std::unordered_map<std::string_view, std::size_t> keys;  // where each key is among them
  std::size_t key_bytes = 0;

  void key(std::string_view k) {
    ++members;
    if (keys.try_emplace(k, key_bytes).second) key_bytes += k.size();
  }
};

void measure(In& in, Sizes& s) {
  ++s.values;
  switch (in.kind()) {
    case Kind::String:
      s.text_bytes += in.str().size();
      return;
    case Kind::Array: {
      const std::size_t n = in.size();
      s.items += n;
      for (std::size_t k = 0; k < n; ++k) {
        In e = in.element(k);
        measure(e, s);
      }
      return;
    }
    case Kind::Object:
      (void)in.each_member([&](std::string_view key, In e, const KeyWhere&) -> Status {
        s.key(key);
        measure(e, s);
        return {};
      });
      return;
    default:
      return;
  }
}

void measure(const nlohmann::json& v, Sizes& s) {
  ++s.values;
  if (v.is_string()) s.text_bytes += v.get_ref<const std::string&>().size();
  if (v.is_array()) {
    s.items += v.size();
    for (const nlohmann::json& e : v) measure(e, s);
  }
  if (v.is_object())
    for (const auto& [k, e] : v.items()) {
      s.key(k);
      measure(e, s);
    }
}

// Fills the nodes, each container's elements or members taken in turn from
// the blocks counted for them.
class Builder {
 public:
  Builder(TextNode* items, TextMember* members, char* texts, const Sizes& sizes)
      : item_(items), member_(members), text_(texts), keys_(sizes.keys), key_texts_(texts + sizes.text_bytes) {
    for (const auto& [k, at] : keys_)
      if (!k.empty()) std::memcpy(key_texts_ + at, k.data(), k.size());
  }

  void copy(In& from, TextNode& to) {
    to = TextNode{};
    to.kind = from.kind();
    switch (to.kind) {
      case Kind::Null:
        return;
      case Kind::Bool:
        to.b = from.get_bool();
        return;
      case Kind::UInt:
        to.u = from.get_u64();
        return;
      case Kind::NegInt:
        to.i = from.get_i64();
        return;
      case Kind::Float:
        to.f = from.get_f64();
        return;
      case Kind::String:
        to.set_string(text(from.str()));
        return;
      case Kind::Array: {
        TextNode* items = take_items(to, from.size());
        for (std::size_t k = 0; k < to.len; ++k) {
          In e = from.element(k);
          copy(e, items[k]);
        }
        return;
      }
      case Kind::Object: {
        std::size_t n = 0;
        (void)from.each_member([&](std::string_view, In, const KeyWhere&) -> Status {
          ++n;
          return {};
        });
        TextMember* members = take_members(to, n);
        std::size_t k = 0;
        (void)from.each_member([&](std::string_view key, In e, const KeyWhere&) -> Status {
          members[k].set_key(kept_key(key));
          copy(e, members[k].value);
          ++k;
          return {};
        });
        return;
      }
    }
  }

  void copy(const nlohmann::json& from, TextNode& to) {
    using T = nlohmann::json::value_t;
    to = TextNode{};
    switch (from.type()) {
      case T::boolean:
        to.kind = Kind::Bool;
        to.b = from.get_ref<const bool&>();
        return;
      case T::number_unsigned:
        to.kind = Kind::UInt;
        to.u = from.get_ref<const nlohmann::json::number_unsigned_t&>();
        return;
      case T::number_integer: {
        // A non-negative integer is the unsigned kind, as a tree's reader sees it.
        const std::int64_t i = from.get_ref<const nlohmann::json::number_integer_t&>();
        if (i < 0) {
          to.kind = Kind::NegInt;
          to.i = i;
        } else {
          to.kind = Kind::UInt;
          to.u = static_cast<std::uint64_t>(i);
        }
        return;
      }
      case T::number_float:
        to.kind = Kind::Float;
        to.f = from.get_ref<const nlohmann::json::number_float_t&>();
        return;
      case T::string:
        to.set_string(text(from.get_ref<const std::string&>()));
        return;
      case T::array: {
        TextNode* items = take_items(to, from.size());
        std::size_t k = 0;
        for (const nlohmann::json& e : from) copy(e, items[k++]);
        return;
      }
      case T::object: {
        TextMember* members = take_members(to, from.size());
        std::size_t k = 0;
        for (const auto& [key, e] : from.items()) {
          members[k].set_key(kept_key(key));
          copy(e, members[k].value);
          ++k;
        }
        return;
      }
      default:
        return;  // null, and what only binary formats hold: written as null
    }
  }

 private:
  TextNode* take_items(TextNode& node, std::size_t n) {
    node.kind = Kind::Array;
    node.len = static_cast<std::uint32_t>(n);
    node.items_ = n ? item_ : nullptr;
    item_ += n;
    return node.items_;
  }

  TextMember* take_members(TextNode& node, std::size_t n) {
    node.kind = Kind::Object;
    node.len = static_cast<std::uint32_t>(n);
    node.members_ = n ? member_ : nullptr;
    member_ += n;
    return node.members_;
  }

  std::string_view text(std::string_view s) {
    if (s.empty()) return {};
    std::memcpy(text_, s.data(), s.size());
    const std::string_view kept(text_, s.size());
    text_ += s.size();
    return kept;
  }

  std::string_view kept_key(std::string_view k) const { return {key_texts_ + keys_.at(k), k.size()}; }

  TextNode* item_;
  TextMember* member_;
  char* text_;
  const std::unordered_map<std::string_view, std::size_t>& keys_;
  char* key_texts_;
};

Status write_node(Out& out, const TextNode& n) {
  switch (n.kind) {
    case Kind::Null:
      out.null();
      return {};
    case Kind::Bool:
      out.boolean(n.b);
      return {};
    case Kind::UInt:
      out.u64(n.u);
      return {};
    case Kind::NegInt:
      out.i64(n.i);
      return {};
    case Kind::Float:
      return out.f64(n.f);
    case Kind::String:
      out.string(n.str());
      return {};
    case Kind::Array:
      out.begin_array();
      for (const TextNode& e : n.items()) {
        Status st = write_node(out, e);
        if (!st) return st;
      }
      out.end_array();
      return {};
    case Kind::Object:
      out.begin_object();
      for (const TextMember& m : n.members()) {
        out.key(m.key());
        Status st = write_node(out, m.value);
        if (!st) return st;
      }
      out.end_object();
      return {};
  }
  out.null();
  return {};
}

bool same(const TextNode& a, const TextNode& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return a.b == b.b;
    case Kind::UInt:
      return a.u == b.u;
    case Kind::NegInt:
      return a.i == b.i;
    case Kind::Float:
      return a.f == b.f;
    case Kind::String:
      return a.str() == b.str();
    case Kind::Array:
      if (a.len != b.len) return false;
      for (std::size_t k = 0; k < a.len; ++k)
        if (!same(a.items_[k], b.items_[k])) return false;
      return true;
    case Kind::Object:
      if (a.len != b.len) return false;
      for (std::size_t k = 0; k < a.len; ++k)
        if (a.members_[k].key() != b.members_[k].key() || !same(a.members_[k].value, b.members_[k].value))
          return false;
      return true;
  }
  return false;
}

}  // namespace

KeptValue::KeptValue() {
  static const std::shared_ptr<const Held> null_value = std::make_shared<Held>();
  held_ = null_value;
}

template <typename Source>
std::shared_ptr<KeptValue::Held> KeptValue::copy_of(Source& from) {
  Sizes sizes;
  measure(from, sizes);
  auto held = std::make_shared<Held>();
  held->values = sizes.values;
  if (sizes.items) held->items = std::make_unique<TextNode[]>(sizes.items);
  if (sizes.members) held->members = std::make_unique<TextMember[]>(sizes.members);
  if (sizes.text_bytes + sizes.key_bytes)
    held->texts = std::make_unique_for_overwrite<char[]>(sizes.text_bytes + sizes.key_bytes);
  Builder(held->items.get(), held->members.get(), held->texts.get(), sizes).copy(from, held->root);
  return held;
}

KeptValue::KeptValue(const nlohmann::json& tree) : held_(copy_of(tree)) {}

KeptValue KeptValue::read(In& in) {
  KeptValue out;
  out.held_ = copy_of(in);
  return out;
}

// A cursor over a document's node only reads it.
In KeptValue::in() const { return In(const_cast<TextNode&>(held_->root)); }

nlohmann::json KeptValue::to_json() const { return in().take_json(); }

Status KeptValue::write(Out& out) const { return write_node(out, held_->root); }

bool operator==(const KeptValue& a, const KeptValue& b) {
  return a.held_ == b.held_ || same(a.held_->root, b.held_->root);
}

}  // namespace qmx::rec
