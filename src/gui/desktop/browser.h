// The web browser of a computer's Desktop: the address bar's text, the
// status line, the page shown, the fetch under way (a name lookup, then an
// HTTP request over the simulated TCP), cookies and the meta refresh. One per
// device window; nothing of it is saved.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

namespace refresh {
struct None {
  bool operator==(const None&) const = default;
};
struct Reload {
  bool operator==(const Reload&) const = default;
};
struct Goto {
  std::string target;
  bool operator==(const Goto&) const = default;
};
}  // namespace refresh
using PendingRefresh = std::variant<refresh::None, refresh::Reload, refresh::Goto>;

namespace fetch {
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Resolving {
  std::string host;
  std::string path;
  std::optional<std::string> form;
  JobKey lookup;
  bool operator==(const Resolving&) const = default;
};
struct Fetching {
  std::string host;
  JobKey request;
  bool operator==(const Fetching&) const = default;
};
}  // namespace fetch
using FetchState = std::variant<fetch::Idle, fetch::Resolving, fetch::Fetching>;

inline constexpr std::string_view kNoDnsServerText = "Host Name Unresolved (no DNS server configured)";
inline constexpr std::string_view kUnresolvedText = "Host Name Unresolved";

struct Browser {
  std::string url;
  std::string status;
  std::optional<std::string> page;
  uint64_t refresh_due = 0;
  PendingRefresh refresh;
  FetchState fetch;
  std::map<std::string, std::string> cookies;
  std::map<std::string, std::string> inputs;
  std::optional<DeviceKey> device;
  // Raised whenever `page` or `inputs` is replaced, so the page drawing
  // knows to read the page again.
  uint64_t generation = 0;

  // Starts loading `url`; an outstanding fetch is abandoned and its job
  // removed from the world.
  void navigate(World& world, DeviceKey dev, std::optional<std::string> form);
  JobKey start_request(World& world, DeviceKey dev, Ipv4Addr server, const std::string& host,
                       const std::string& path, std::optional<std::string> form);
  // One step of the fetch and of the refresh timer; once a frame.
  void poll(World& world);
  // Go: the page area empties, then the address loads.
  void go(World& world, DeviceKey dev);
  // Ends what the browser runs in the world (the window closes).
  void release(World& world);

 private:
  void set_page(std::optional<std::string> body);
  void abandon(World& world);
};

}  // namespace qmx
