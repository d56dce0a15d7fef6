// The RADIUS half of AAA: the client's login request job, the Access-Request
// any device can send (a login job, or a wireless authenticator), and the
// server's judgement of a request on UDP port 1812.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pdu/addr.h"
#include "pdu/udp_messages.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Starts a login request to `server` and sends it at once. The job ends
// with one AaaResult: Pass (Access-Accept), Fail (Access-Reject) or Error (no
// answer 4 s after the first request).
JobKey start_radius_request(World& world, DeviceKey dev, Ipv4Addr server, std::string secret, std::string user,
                            std::string password);

// The JobStep of a request job: the one repeat, then the end with Error.
void radius_job_step(World& world, JobKey job);

// Sends one Access-Request from the address of the interface that leads to
// the server (the first addressed interface when no route does); nothing
// when the device has no address to send from.
void radius_send_request(World& world, DeviceKey dev, Ipv4Addr server, uint8_t id, const std::string& user,
                         const std::string& password, const std::string& secret, MacAddr calling_station);

// The server's verdict on an Access-Request from `client`: AccessAccept or
// AccessReject, or none when the request is not to be answered at all
// (service off, unknown client, wrong secret). Writes the server's notes.
std::optional<RadiusCode> radius_server_verdict(World& world, DeviceKey server, Ipv4Addr client,
                                                const RadiusMessage& request);

}  // namespace qmx
