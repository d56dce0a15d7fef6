/*
 * Answers the "?" listing's request for a word's description by handing the pattern word to the
 * help database as a keyword or an argument, under the prefix the source was built with, and folds
 * the session's modes into the coarser groups that database knows.
 */
#include "shell/ios/help/help_source.h"

namespace qmx {

std::optional<std::string_view> HelpDatabaseSource::describe(const std::vector<std::string>& path,
                                                             const PatternToken& word) const {
  if (word.is_keyword()) return help_key_for_tokens(prefix_, path, HelpKeyword{word.text});
  return help_key_for_tokens(prefix_, path, HelpArgument{});
}

HelpMode help_mode_of(const CliMode& mode) {
  // The cases are alternative indexes of CliMode, so inserting or reordering alternatives there
  // shifts this grouping without a compile error.
  switch (mode.index()) {
    case 0:
    case 1:
      return HelpMode::Exec;
    case 2:
      return HelpMode::Config;
    case 3:
      return HelpMode::Interface;
    case 4:
      return HelpMode::Line;
    case 5:
    case 6:
      return HelpMode::Ospf;
    case 7:
      return HelpMode::Rip;
    case 8:
      return HelpMode::Eigrp;
    case 9:
      return HelpMode::Vlan;
    case 10:
    case 11:
      return HelpMode::Dhcp;
    case 12:
      return HelpMode::Acl;
    case 16:
      return HelpMode::Aaa;
    default:
      return HelpMode::Other;  // object network, policy-map and its classes
  }
}

}  // namespace qmx
