// How a WPA2-Enterprise authenticator asks the RADIUS server about a
// station: one Access-Request, without a job, answered into
// wireless_radius_answer through the RADIUS client.
#pragma once

#include <cstdint>
#include <string_view>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Sends the Access-Request from the device's address towards the server
// (the outgoing interface of the route, else the first addressed interface;
// nothing without one), UDP 1645 to 1812, with the station as the calling
// station.
void send_wpa2_access_request(World& world, DeviceKey dev, Ipv4Addr server, uint8_t id, std::string_view user,
                              std::string_view password, std::string_view secret, const MacAddr& station);

}  // namespace qmx
