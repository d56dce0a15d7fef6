#include "shell/ios/exec_question.h"

#include "base/text.h"

namespace qmx {

std::string exec_question_prompt(const World& world, DeviceKey dev, const ExecQuestion& q) {
  if (const auto* dialog = std::get_if<CopyDialog>(&q)) return copy_dialog_prompt(world, dev, *dialog);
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

bool is_confirm_answer(std::string_view answer) {
  const std::string lowered = to_lower_ascii(answer);
  return lowered.empty() || lowered == "y" || lowered == "yes" || lowered == "confirm";
}

}  // namespace qmx
