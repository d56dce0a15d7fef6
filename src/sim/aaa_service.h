// The AAA server service of a server device: its on switch, the network devices
// allowed to send it RADIUS or TACACS+ login requests, and the accounts it checks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"

namespace qmx {

enum class AaaProtocol : uint8_t { Radius, Tacacs };
inline constexpr std::array<std::string_view, 2> kAaaProtocolNames{"Radius", "Tacacs"};
constexpr const auto& enum_names(AaaProtocol) { return kAaaProtocolNames; }
// As the service page shows them.
inline constexpr std::array<std::string_view, 2> kAaaProtocolTexts{"RADIUS", "TACACS+"};

struct AaaClient {
  std::string name;
  // Requests are served only from a client's address, for the client's protocol.
  Ipv4Addr ip;
  // Shared secret, kept in clear text as entered.
  std::string secret;
  AaaProtocol kind = AaaProtocol::Radius;

  friend bool operator==(const AaaClient&, const AaaClient&) = default;
};

struct AaaUser {
  std::string name;
  // Clear text, compared exactly.
  std::string password;

  friend bool operator==(const AaaUser&, const AaaUser&) = default;
};

// A default AaaService is off, with no clients and no users.
struct AaaService {
  bool on = false;
  std::vector<AaaClient> clients;
  std::vector<AaaUser> users;

  friend bool operator==(const AaaService&, const AaaService&) = default;
};

}  // namespace qmx
