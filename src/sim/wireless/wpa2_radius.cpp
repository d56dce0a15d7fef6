// A WPA2-Enterprise authenticator asks through the RADIUS client's own
// sender, so the message, its note and the server's answer are those of a
// login's request.
#include "sim/wireless/wpa2_radius.h"

#include <string>

#include "sim/kernel/world.h"
#include "sim/hooks.h"
#include "sim/services/login/radius.h"
#include "sim/wireless/wireless.h"

namespace qmx {

void send_wpa2_access_request(World& world, DeviceKey dev, Ipv4Addr server, uint8_t id, std::string_view user,
                              std::string_view password, std::string_view secret, const MacAddr& station) {
  if (!world.device(dev).l3) return;
  radius_send_request(world, dev, server, id, std::string(user), std::string(password), std::string(secret), station);
}

// Answers no login job took go to the device's wireless authenticator.
bool wireless_radius_answer_received(World& world, DeviceKey dev, const RadiusMessage& message) {
  return wireless_radius_answer(world, dev, message);
}

}  // namespace qmx
