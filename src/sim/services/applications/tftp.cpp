/*
 * Moves whole files between a device and a TFTP server with one request and one answer.
 * start_tftp_transfer creates the job and sends the request; tftp_job_step repeats it while no
 * answer comes and finally reports a time-out. tftp_server_receive reads or changes the file
 * store, the same one the FTP service uses, and answers to the port the request came from.
 * tftp_client_reply matches that answer to a job by port and server address and finishes it, so
 * the port must stay the same over all repeats.
 */
#include "sim/services/applications/tftp.h"

#include <string>
#include <utility>

#include "sim/hooks.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/udp_service.h"

namespace qmx {

namespace {

constexpr uint16_t kTftpPort = 69;
// In microseconds: 2 s between requests.
constexpr uint64_t kRequestWaitUs = 2'000'000;
constexpr uint8_t kRepeats = 2;
constexpr uint64_t kRouterFlashBytes = 255'744'000;
constexpr uint64_t kSwitchFlashBytes = 64'016'384;

// Built in one place so the job's shape changes in one place.
job::App tftp_app(TftpJob transfer) { return job::App::of(std::move(transfer)); }

// Null for a job that is gone, finished or of another kind, which lets late steps and replies drop
// out without a check of their own. The pointer leads into the job, so it must not be used after
// finish.
TftpJob* tftp_job(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j || j->finished) return nullptr;
  auto* app = std::get_if<job::App>(&j->kind);
  return app ? std::get_if<TftpJob>(&app->app) : nullptr;
}

void clear_outcome(World& world) {
  if (world.current_record) world.current_record->outcome = outcome::Processed{};
}

// The result is recorded first, while the job is still unfinished.
void finish(World& world, JobKey key, notice::TftpResult result) {
  world.record_job_result(key, std::move(result));
  world.finish_job(key);
}

// A failure has a text and no file; a success has a file and an empty text.
notice::TftpResult error(std::string text) { return notice::TftpResult{std::nullopt, std::move(text)}; }

}  // namespace

JobKey start_tftp_transfer(World& world, DeviceKey dev, Ipv4Addr server, std::string_view name,
                           std::optional<FileData> file) {
  // Gives a port from 50000 to 59999: a random value of 123456 yields 53456.
  const auto port = static_cast<uint16_t>(50000 + world.rand_u32() % 10000);
  const JobKey key = world.insert_job(
      Job{{}, tftp_app(TftpJob{std::string(name), std::move(file), server, port, 0}), dev, 0, false});
  // The job must be inserted first, because the request is built from what the key finds.
  tftp_send_request(world, key);
  return key;
}

void tftp_send_request(World& world, JobKey key) {
  const TftpJob* transfer = tftp_job(world, key);
  if (!transfer) return;
  const DeviceKey dev = world.jobs.get(key)->device;
  // The step still comes, so a device without an address ends in a time-out
  // like one whose request went nowhere.
  world.schedule_job_step(key, kRequestWaitUs);
  const Device* d = world.devices.get(dev);
  if (!d || !d->l3) return;
  // A file in the job makes it a write; without one it is a read by name.
  const bool write = transfer->file.has_value();
  TftpMessage request =
      write ? TftpMessage{TftpWriteRequest{*transfer->file}} : TftpMessage{TftpReadRequest{transfer->name}};
  const Ipv4Addr server = transfer->server;
  const uint16_t port = transfer->port;
  world.note_out_owned(7, std::string("TFTP: ") + (write ? "Write Request" : "Read Request") + " to " +
                              server.to_text() + ".");
  send_udp(world, dev, UdpCast::Unicast, 0, Ipv4Addr{}, server, port, kTftpPort, std::move(request));
}

void tftp_job_step(World& world, JobKey key) {
  TftpJob* transfer = tftp_job(world, key);
  if (!transfer) return;
  // `tries` counts repeats, not the first request. It goes from 0 to 1 at 2 s and to 2 at 4 s,
  // each time sending again; at 6 s it is no longer below 2 and the job times out.
  if (transfer->tries < kRepeats) {
    transfer->tries += 1;
    tftp_send_request(world, key);
    return;
  }
  finish(world, key, error("Timed out"));
}

void tftp_server_receive(World& world, DeviceKey dev, Ipv4Addr src, Ipv4Addr dst, uint16_t src_port,
                         const TftpMessage& message) {
  Device* d = world.devices.get(dev);
  if (!d) return;
  // A device that is no server, or has TFTP off, sends no answer, so the client learns of it only
  // through its time-out.
  if (d->kind != DeviceKind::Server || !d->services.tftp_on) {
    world.note_in_outcome(7, "No TFTP service is running here.");
    return;
  }
  std::vector<FileData>& store = d->services.tftp_files;
  TftpMessage answer;
  if (const auto* read = std::get_if<TftpReadRequest>(&message)) {
    const auto it =
        std::find_if(store.begin(), store.end(), [&](const FileData& f) { return f.name == read->name; });
    if (it != store.end()) {
      world.note_out_owned(7, "TFTP: send " + it->name + " (" + std::to_string(it->size) + " bytes).");
      answer = TftpData{*it};
    } else {
      world.note_out_owned(7, "TFTP: there is no file called " + read->name + ".");
      answer = TftpError{"File not found"};
    }
  } else if (const auto* write = std::get_if<TftpWriteRequest>(&message)) {
    world.note_out_owned(
        7, "TFTP: store " + write->file.name + " (" + std::to_string(write->file.size) + " bytes).");
    // A write under an existing name replaces the file. A repeated write request therefore leaves
    // one copy and is acknowledged again.
    std::erase_if(store, [&](const FileData& f) { return f.name == write->file.name; });
    store.push_back(write->file);
    answer = TftpAck{write->file.name};
  } else {
    world.note_in_outcome(7, "Unexpected TFTP message at the server port.");
    return;
  }
  // Addresses and ports are swapped from the request, which is what tftp_client_reply needs to
  // recognise the answer.
  send_udp(world, dev, UdpCast::Unicast, 0, dst, src, kTftpPort, src_port, std::move(answer));
  clear_outcome(world);
}

void tftp_client_reply(World& world, DeviceKey dev, Ipv4Addr src, uint16_t dst_port,
                       const TftpMessage& message) {
  // Only the server asked can answer: any host that guesses the port could
  // otherwise hand the device a configuration of its choosing.
  std::optional<JobKey> found;
  for (JobKey key : world.device_job_keys(dev)) {
    const TftpJob* transfer = tftp_job(world, key);
    if (transfer && transfer->port == dst_port && transfer->server == src) {
      found = key;
      break;
    }
  }
  // Also reached when a repeat draws a second answer: the first one finished the job, and tftp_job
  // no longer returns it.
  if (!found) {
    world.note_in_outcome(7, "TFTP reply for a transfer that has finished.");
    return;
  }
  const TftpJob& transfer = *tftp_job(world, *found);
  const bool write = transfer.file.has_value();
  // Stays in place when the answer does not fit the direction, such as an acknowledgement for a
  // read; the transfer then ends as failed.
  notice::TftpResult result = error("Unexpected reply while transferring " + transfer.name);
  if (const auto* data = std::get_if<TftpData>(&message); data && !write) {
    result = notice::TftpResult{data->file, {}};
  } else if (std::holds_alternative<TftpAck>(message) && write) {
    // An acknowledgement carries no file contents, so the result returns the file the job sent.
    result = notice::TftpResult{transfer.file, {}};
  } else if (const auto* e = std::get_if<TftpError>(&message)) {
    // Rewords the text tftp_server_receive sends for a missing file; other error texts pass
    // through unchanged.
    result = error(e->message == "File not found" ? "No such file or directory" : e->message);
  }
  if (world.current_record) {
    world.note_in(7, "TFTP: the transfer finished.");
    clear_outcome(world);
  }
  finish(world, *found, std::move(result));
}

unsigned __int128 flash_bytes_used(const World& world, DeviceKey dev) {
  unsigned __int128 total = 0;
  for (const FileData& f : world.device(dev).flash) total += f.size;
  return total;
}

// An empty result means that no capacity is defined for this kind of device, which is not the same
// as a capacity of zero.
std::optional<uint64_t> flash_capacity(const World& world, DeviceKey dev) {
  switch (world.device(dev).kind) {
    case DeviceKind::Router:
      return kRouterFlashBytes;
    case DeviceKind::Switch:
    case DeviceKind::L3Switch:
      return kSwitchFlashBytes;
    default:
      return std::nullopt;
  }
}

}  // namespace qmx
