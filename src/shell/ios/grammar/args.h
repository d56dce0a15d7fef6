// The typed accessors through which handlers read their matched arguments.
// Handlers never split their own words: they ask for the n-th value of a
// kind, counted from 0 in pattern order. Asking for a value the row's
// pattern cannot provide is a broken invariant of the handler and stops the
// program with a short message naming the accessor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/ios/grammar/arg.h"

namespace qmx {

class CommandArgs {
 public:
  CommandArgs() = default;
  explicit CommandArgs(std::vector<Arg> values) : values_(std::move(values)) {}

  const std::vector<Arg>& values() const { return values_; }

  // The n-th IPv4 value: "<ip>", "<mask>" and "<wild>" all count.
  arg::Ip ip_arg(std::size_t n) const;
  // The n-th number: "<num:..>" and "<area>" values both count.
  uint32_t num_arg(std::size_t n) const;
  std::string word_arg(std::size_t n) const;
  arg::V6 v6_arg(std::size_t n) const;
  IfName if_arg() const;
  arg::V6p v6p_arg() const;
  arg::Mac mac_arg() const;
  // The text of the first "<line>" value; empty when there is none.
  std::string line_arg() const;
  // Whether a keyword of the pattern, spelled as in the table, was matched.
  bool has_keyword(std::string_view text) const;
  bool area_is_dotted() const;

  std::vector<arg::Ip> ip_args() const;
  std::vector<uint32_t> num_args() const;
  std::vector<IfName> if_args() const;

 private:
  std::vector<Arg> values_;
};

}  // namespace qmx
