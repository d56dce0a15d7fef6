#include "shell/ios/console_services.h"
#include "sim/kernel/world.h"

// Plain bodies of the services the console uses, until their owners replace
// them with the real ones. The console log lives in console_log.cpp and the
// running configuration in running_config.cpp.

namespace qmx {

AaaLoginCheck start_aaa_login(World& world, DeviceKey dev, bool vty, std::string_view user,
                              std::string_view password) {
  const Device& d = world.device(dev);
  const LineConfig& line = vty ? d.ios.vty : d.ios.console;
  AaaLoginCheck check;
  check.methods = d.ios.aaa.login_methods(line.login_list.value_or("default"));
  check.user = std::string(user);
  check.password = std::string(password);
  check.vty = vty;
  return check;
}

// No server answers yet, so a server method is passed over as a server that
// does not answer would be.
AaaOutcome poll_aaa_login(AaaLoginCheck& check, World& world, DeviceKey dev) {
  const Device& d = world.device(dev);
  while (check.next < check.methods.size()) {
    switch (check.methods[check.next++]) {
      case AaaMethod::None:
        return AaaOutcome::Accepted;
      case AaaMethod::Local:
        for (const User& u : d.ios.users) {
          if (u.name != check.user) continue;
          if (u.is_secret ? verify_password(u.password, check.password) : u.password == check.password)
            return AaaOutcome::Accepted;
        }
        return AaaOutcome::Refused;
      case AaaMethod::GroupRadius:
      case AaaMethod::GroupTacacs:
        break;
    }
  }
  return AaaOutcome::Refused;
}

}  // namespace qmx
