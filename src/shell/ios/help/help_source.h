// Where the "?" listing gets the one-line description of a word it offers.
// The listing asks through this interface so that Tab completion, which
// only needs the words, can run the same code without touching the help
// database.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ios/cli_mode.h"
#include "shell/ios/help/help_db.h"
#include "shell/ios/grammar/pattern.h"

namespace qmx {

class HelpSource {
 public:
  virtual ~HelpSource() = default;
  // The description of `word`, the pattern word offered after `path` (one
  // entry per pattern word already matched: a keyword as the pattern spells
  // it, "*" for an argument); none when the source has nothing to say.
  virtual std::optional<std::string_view> describe(const std::vector<std::string>& path,
                                                   const PatternToken& word) const = 0;
};

// The help database, keyed by the help prefix of the mode being listed.
class HelpDatabaseSource final : public HelpSource {
 public:
  explicit HelpDatabaseSource(std::string_view prefix) : prefix_(prefix) {}
  std::optional<std::string_view> describe(const std::vector<std::string>& path,
                                           const PatternToken& word) const override;

 private:
  std::string_view prefix_;
};

// Tab completion's source: it never describes anything.
class NoHelpSource final : public HelpSource {
 public:
  std::optional<std::string_view> describe(const std::vector<std::string>&,
                                           const PatternToken&) const override {
    return std::nullopt;
  }
};

// The help database's grouping of a CLI mode.
HelpMode help_mode_of(const CliMode& mode);

}  // namespace qmx
