// The questions an EXEC command may ask before it acts; while one is asked
// its text is the prompt and the next line typed is the answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "shell/ios/exec/copy_dialog.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct CommandContext;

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

using ExecQuestion = std::variant<FixedQuestion, CopyDialog>;

// The prompt text, trailing blanks included.
std::string exec_question_prompt(const World& world, DeviceKey dev, const ExecQuestion& q);

// The [confirm] questions go ahead on RETURN, "y", "yes" or "confirm", in
// any letter case; anything else abandons them.
bool is_confirm_answer(std::string_view answer);

// The answer to the RSA modulus question, handed back to the key generation
// that asked it.
void enable_ssh_after_keygen(CommandContext& ctx, std::string_view answer);

}  // namespace qmx
