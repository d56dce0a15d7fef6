// The Traffic Generator desktop application: a form that describes one
// probe packet or a periodic flow (ICMP echo, TCP SYN or UDP datagram, by
// application preset), Send and Stop, and the log of packets sent and the
// answers they got. The sending is a Traffic job in the world; this state
// lives in the device window and is polled every frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/kernel/keys.h"
#include "sim/services/applications/traffic_records.h"

namespace qmx {

struct App;
struct DeviceWindow;
struct World;

struct TrafficApplication {
  std::string_view name;
  TrafficProtocol transport;
  std::optional<uint16_t> port;  // the default destination port
};
inline constexpr std::size_t kTrafficApplications = 15;
const std::array<TrafficApplication, kTrafficApplications>& traffic_applications();
// "ICMP echo request", "TCP connection request (SYN)", "UDP datagram".
std::string_view transport_text(TrafficProtocol transport);

inline constexpr std::size_t kTrafficLogLimit = 500;

struct TrafficGenerator {
  std::size_t application = 0;  // PING
  std::string destination;
  std::string source_port;
  std::string destination_port;
  std::string ttl = "128";
  std::string sequence = "0";
  std::string size = "32";
  bool periodic = false;
  std::string interval = "1";
  std::vector<std::string> log;  // newest last
  std::optional<std::string> error;
  std::optional<JobKey> job;

  // Changes the application; the destination port becomes its default.
  void choose_application(std::size_t index);
  // The flow the form describes, or the message of the first field at fault.
  std::variant<TrafficSpec, std::string> build_spec() const;
  // Send: a new flow replaces a running one; a failure only sets the error.
  void send(World& world, DeviceKey dev);
  // Stop: the running flow leaves the world and the log says "Stopped.".
  void stop(World& world);
  void clear() { log.clear(); }
  // Every frame: the flow's new results become log lines.
  void poll(World& world);
  // The window closes: a running flow ends without a log line.
  void release(World& world);
};

// Empty gives none; 1-65535 the port; anything else "{name} must be 1–65535".
std::variant<std::optional<uint16_t>, std::string> parse_port_field(std::string_view text, std::string_view name);

// --- Drawing ---
void traffic_generator_app(App& app, DeviceWindow& win);

}  // namespace qmx
