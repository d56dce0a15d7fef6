#include "shell/ios/grammar/args.h"

#include <cstdio>
#include <cstdlib>

namespace qmx {
namespace {

[[noreturn]] void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

template <typename T>
const T* nth(const std::vector<Arg>& values, std::size_t n) {
  for (const Arg& a : values) {
    if (const T* v = std::get_if<T>(&a)) {
      if (n == 0) return v;
      --n;
    }
  }
  return nullptr;
}

// Numbers and areas share one count: a handler of "<num:..>" rows and one of
// "<area>" rows read their number the same way.
const uint32_t* nth_number(const std::vector<Arg>& values, std::size_t n) {
  for (const Arg& a : values) {
    const uint32_t* v = nullptr;
    if (const auto* num = std::get_if<arg::Num>(&a)) v = &num->value;
    if (const auto* area = std::get_if<arg::Area>(&a)) v = &area->value;
    if (v == nullptr) continue;
    if (n == 0) return v;
    --n;
  }
  return nullptr;
}

}  // namespace

arg::Ip CommandArgs::ip_arg(std::size_t n) const {
  if (const auto* v = nth<arg::Ip>(values_, n)) return *v;
  stop("ip arg");
}

uint32_t CommandArgs::num_arg(std::size_t n) const {
  if (const auto* v = nth_number(values_, n)) return *v;
  stop("num arg");
}

std::string CommandArgs::word_arg(std::size_t n) const {
  if (const auto* v = nth<arg::Word>(values_, n)) return v->text;
  stop("word arg");
}

arg::V6 CommandArgs::v6_arg(std::size_t n) const {
  if (const auto* v = nth<arg::V6>(values_, n)) return *v;
  stop("v6 arg");
}

IfName CommandArgs::if_arg() const {
  if (const auto* v = nth<arg::Interface>(values_, 0)) return v->name;
  stop("if arg");
}

arg::V6p CommandArgs::v6p_arg() const {
  if (const auto* v = nth<arg::V6p>(values_, 0)) return *v;
  stop("v6p arg");
}

arg::Mac CommandArgs::mac_arg() const {
  if (const auto* v = nth<arg::Mac>(values_, 0)) return *v;
  stop("mac arg");
}

std::string CommandArgs::line_arg() const {
  if (const auto* v = nth<arg::Line>(values_, 0)) return v->text;
  return {};
}

bool CommandArgs::has_keyword(std::string_view text) const {
  for (const Arg& a : values_) {
    if (const auto* k = std::get_if<arg::Keyword>(&a); k && k->text == text) return true;
  }
  return false;
}

bool CommandArgs::area_is_dotted() const {
  for (const Arg& a : values_) {
    if (const auto* area = std::get_if<arg::Area>(&a); area && area->dotted) return true;
  }
  return false;
}

std::vector<arg::Ip> CommandArgs::ip_args() const {
  std::vector<arg::Ip> out;
  for (const Arg& a : values_) {
    if (const auto* v = std::get_if<arg::Ip>(&a)) out.push_back(*v);
  }
  return out;
}

std::vector<uint32_t> CommandArgs::num_args() const {
  std::vector<uint32_t> out;
  for (const Arg& a : values_) {
    if (const auto* num = std::get_if<arg::Num>(&a)) out.push_back(num->value);
    if (const auto* area = std::get_if<arg::Area>(&a)) out.push_back(area->value);
  }
  return out;
}

std::vector<IfName> CommandArgs::if_args() const {
  std::vector<IfName> out;
  for (const Arg& a : values_) {
    if (const auto* v = std::get_if<arg::Interface>(&a)) out.push_back(v->name);
  }
  return out;
}

}  // namespace qmx
