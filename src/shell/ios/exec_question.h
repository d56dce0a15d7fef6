// The questions an EXEC command may ask before it acts; while one is asked
// its text is the prompt and the next line typed is the answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace qmx {

enum class FixedQuestion : uint8_t {
  CopyRunningToStartup,
  CopyStartupToRunning,
  SaveBeforeReload,
  ConfirmReload,
  ConfirmErase,
  DeleteVlanFilename,
  ConfirmDeleteVlan,
  ConfigureSource,
  RsaModulus,
  ResetOspf,
};

inline constexpr std::array<std::string_view, 10> kFixedQuestionNames{
    "CopyRunningToStartup", "CopyStartupToRunning", "SaveBeforeReload", "ConfirmReload", "ConfirmErase",
    "DeleteVlanFilename",   "ConfirmDeleteVlan",    "ConfigureSource",  "RsaModulus",    "ResetOspf"};
constexpr const auto& enum_names(FixedQuestion) { return kFixedQuestionNames; }

// PLACEHOLDER: the TFTP copy dialog's state (source, destination, the answers
// so far), owned by the copy commands; its prompt comes from them too.
struct CopyDialog {
  std::string prompt;
  bool operator==(const CopyDialog&) const = default;
};

using ExecQuestion = std::variant<FixedQuestion, CopyDialog>;

// The prompt text, trailing blanks included.
std::string exec_question_prompt(const ExecQuestion& q);

}  // namespace qmx
