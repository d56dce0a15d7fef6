#include "shell/ios/exec_question.h"

namespace qmx {

std::string exec_question_prompt(const ExecQuestion& q) {
  if (const auto* dialog = std::get_if<CopyDialog>(&q)) return dialog->prompt;
  static constexpr std::array<std::string_view, 10> kTexts{
      "Destination filename [startup-config]? ",
      "Destination filename [running-config]? ",
      "System configuration has been modified. Save? [yes/no]:",
      "Proceed with reload? [confirm]",
      "Erasing the nvram filesystem will remove all configuration files! Continue? [confirm]",
      "Delete filename [vlan.dat]? ",
      "Delete flash:/vlan.dat? [confirm]",
      "Configuring from terminal, memory, or network [terminal]? ",
      "How many bits in the modulus [512]: ",
      "Reset ALL OSPF processes? [no]: ",
  };
  return std::string(kTexts[static_cast<std::size_t>(std::get<FixedQuestion>(q))]);
}

}  // namespace qmx
