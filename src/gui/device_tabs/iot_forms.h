// The IoT pages of the device windows, apart from their drawing: a thing's
// IoT Server section and Thing tab, and the IoT page of a server's Services
// tab. Every change goes through the simulator's own IoT operations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/iot/iot_thing_records.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;
struct IotService;
struct RegisteredThing;

enum class IotServerMode : uint8_t { None, RemoteServer };
inline constexpr std::array<std::string_view, 2> kIotServerModeLabels{"None", "Remote Server"};

inline constexpr std::string_view kIotAddressError = "Enter the server's IPv4 address, like 192.168.1.10.";

// The IoT Server section of a thing's Config tab. Filled from the thing the
// first time the tab is drawn; after that the texts are the learner's, and
// a change made elsewhere to the thing's setting does not overwrite them.
struct IotServerForm {
  bool loaded = false;
  IotServerMode mode = IotServerMode::None;
  std::string address_text;
  std::string user_text;
  std::string password_text;
  std::optional<std::string> message;

  // Fills the form once: later calls leave it alone.
  void load(const World& world, DeviceKey dev);
  // A change request (the other mode chosen, or Connect): the form's setting
  // goes to the thing, unless the address cannot be read, which is reported
  // on `message` and changes nothing. True when the setting was applied.
  bool apply(World& world, DeviceKey dev);

  bool operator==(const IotServerForm&) const = default;
};

// The registration line of both thing pages; empty for a device that is no
// thing.
std::string thing_status_line(const World& world, DeviceKey dev);
// The Thing tab's help text: actuators may also be set by the server.
std::string_view thing_help_text(ThingType type);
// The value shown for property `index`: the thing's own, or the kind's start
// value where a loaded state falls short.
int32_t thing_shown_value(const IotThing& thing, std::size_t index);

// --- The Services tab's IoT page ---

// The server's first interface address, or "this server's address".
std::string iot_server_address_text(const World& world, DeviceKey server);
// "Add" is enabled for a name that is not blank, a password that is not
// empty and a name no account has exactly.
bool iot_account_addable(const IotService& service, std::string_view user, std::string_view password);
// Appends the account {trimmed user, password as typed} and empties both
// texts; false (and nothing changes) when it cannot be added.
bool add_iot_account(IotService& service, std::string& user, std::string& password);
// "Temperature: 22 °C, ..." for the properties the kind and the state share.
std::string registered_thing_values(const RegisteredThing& thing);

}  // namespace qmx
