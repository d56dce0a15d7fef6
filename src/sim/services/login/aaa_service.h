// The AAA server service of a server device: its on switch, the network devices
// allowed to send it RADIUS or TACACS+ login requests, and the accounts it checks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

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

template <>
struct qmx::rec::Schema<qmx::AaaProtocol> {
  static constexpr std::string_view name = "AaaProtocol";
  static constexpr const auto& names = qmx::kAaaProtocolNames;
};

// `kind` may be absent or left off the end of the array: a client without
// one speaks RADIUS.
template <>
struct qmx::rec::Schema<qmx::AaaClient> {
  using T = qmx::AaaClient;
  static constexpr std::string_view name = "AaaClient";
  static constexpr auto fields = std::make_tuple(
      rec::field("name", &T::name, rec::Required), rec::field("ip", &T::ip, rec::Required),
      rec::field("secret", &T::secret, rec::Required), rec::field("kind", &T::kind, rec::Defaulted));
};

template <>
struct qmx::rec::Schema<qmx::AaaUser> {
  using T = qmx::AaaUser;
  static constexpr std::string_view name = "AaaUser";
  static constexpr auto fields = std::make_tuple(rec::field("name", &T::name, rec::Required),
                                                 rec::field("password", &T::password, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::AaaService> {
  using T = qmx::AaaService;
  static constexpr std::string_view name = "AaaService";
  static constexpr auto fields = std::make_tuple(rec::field("on", &T::on, rec::Required),
                                                 rec::field("clients", &T::clients, rec::Required),
                                                 rec::field("users", &T::users, rec::Required));
};
