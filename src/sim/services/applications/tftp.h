// TFTP as the simulation carries it: one request to a server's port 69 and
// one answer carrying the whole file, an acknowledgement or an error. The
// transfer job asks three times, 2 s apart, and gives up 6 s after the
// first request. tftp_server_receive and tftp_client_reply (hooks.h) are the
// entries the UDP delivery calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// Starts a read of `name` from `server` (no file) or a write of `file`
// under `name`, and sends the first request at once.
JobKey start_tftp_transfer(World& world, DeviceKey dev, Ipv4Addr server, std::string_view name,
                           std::optional<FileData> file);

// Sends (or sends again) a transfer's request and schedules its next step.
void tftp_send_request(World& world, JobKey job);

// The step of a transfer job: the two repeats, then "Timed out".
void tftp_job_step(World& world, JobKey job);

// The bytes the device's flash files take, summed wide: sizes read from a
// file may add up beyond 64 bits.
unsigned __int128 flash_bytes_used(const World& world, DeviceKey dev);

// What a router's or switch's flash holds; none for other devices.
std::optional<uint64_t> flash_capacity(const World& world, DeviceKey dev);

}  // namespace qmx
