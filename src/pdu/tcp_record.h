// How TCP segments and their application data are saved: the flags and
// segment records, the FTP reply, and the variants of the TCP payload and of
// the TACACS+, FTP-command and IoT messages nested in it.
#pragma once

#include <variant>

#include "pdu/file.h"
#include "pdu/tcp.h"
#include "record/schema.h"

namespace qmx::rec {

// The flags are saved as five separate booleans, not as the joined text of to_text. The table
// keeps the same order as that text: SYN, ACK, FIN, RST, PSH.
template <>
struct Schema<TcpFlags> {
  using T = TcpFlags;
  static constexpr std::string_view name = "TcpFlags";
  static constexpr auto fields = std::make_tuple(
      field("syn", &T::syn, Required), field("ack", &T::ack, Required), field("fin", &T::fin, Required),
      field("rst", &T::rst, Required), field("psh", &T::psh, Required));
};

// ---- TACACS+ ----

template <>
struct Schema<TacacsStatus> {
  static constexpr std::string_view name = "TacacsStatus";
  // Refers to the array that enum_names returns for this enum, so the saved names and the names
  // used elsewhere cannot drift apart.
  static constexpr const auto& names = kTacacsStatusNames;
};

// Has a field table but no name of its own. Like the other records listed as struct_variant, it is
// named by the tag in its variant's table, here "Start".
template <>
struct Schema<TacacsStart> {
  static constexpr auto fields = std::make_tuple(field("user", &TacacsStart::user, Required),
                                                 field("password", &TacacsStart::password, Required),
                                                 field("key", &TacacsStart::key, Required));
};

template <>
struct Schema<TacacsReply> {
  static constexpr auto fields = std::make_tuple(field("status", &TacacsReply::status, Required));
};

template <>
struct Schema<TacacsMessage> {
  static constexpr std::string_view name = "TacacsMessage";
  // The tags stand in the order of the alternatives in TacacsMessage, TacacsStart then
  // TacacsReply. A new message needs an entry at the same position here, in the variant and in
  // kTacacsMessageNames.
  static constexpr auto variants = std::make_tuple(struct_variant("Start"), struct_variant("Reply"));
};

// ---- FTP ----

// The alternatives by position, so the descriptors follow the variant's own
// order whatever its structs are called.
template <>
struct Schema<FtpCommand> {
  template <std::size_t I>
  using Alt = std::variant_alternative_t<I, FtpCommand>;
  static constexpr std::string_view name = "FtpCommand";
  // Positions 4 and 7, List and Quit, are structs without members, so they are unit variants and
  // Alt<4> and Alt<7> do not appear. Rename takes two members of the same type: swapping from and
  // to would still compile but would exchange the old and new names in saved data.
  static constexpr auto variants =
      std::make_tuple(newtype_variant("User", &Alt<0>::name), newtype_variant("Pass", &Alt<1>::password),
                      newtype_variant("Put", &Alt<2>::file), newtype_variant("Get", &Alt<3>::name),
                      unit_variant("List"), newtype_variant("Delete", &Alt<5>::name),
                      tuple_variant("Rename", &Alt<6>::from, &Alt<6>::to), unit_variant("Quit"));
};

template <>
struct Schema<FtpReply> {
  using T = FtpReply;
  static constexpr std::string_view name = "FtpReply";
  // Only the file can be none, since it is a std::optional. A reply without a listing still has
  // the listing field, as an empty vector, and the order of its entries is kept.
  static constexpr auto fields =
      std::make_tuple(field("code", &T::code, Required), field("text", &T::text, Required),
                      field("file", &T::file, Optional), field("listing", &T::listing, Required));
};

// ---- IoT ----

template <>
struct Schema<IotRegister> {
  using T = IotRegister;
  // Every field is Required, the state included: a thing that reports no properties has an empty
  // list there, not a missing one.
  static constexpr auto fields =
      std::make_tuple(field("name", &T::name, Required), field("thing", &T::thing, Required),
                      field("serial", &T::serial, Required), field("user", &T::user, Required),
                      field("password", &T::password, Required), field("state", &T::state, Required));
};

template <>
struct Schema<IotRegistered> {
  static constexpr auto fields = std::make_tuple(field("ok", &IotRegistered::ok, Required),
                                                 field("text", &IotRegistered::text, Required));
};

template <>
struct Schema<IotUpdate> {
  // Holds the same IotState type as a registration, so both share one form for property/value
  // pairs.
  static constexpr auto fields = std::make_tuple(field("state", &IotUpdate::state, Required));
};

template <>
struct Schema<IotCommand> {
  static constexpr auto fields = std::make_tuple(field("property", &IotCommand::property, Required),
                                                 field("value", &IotCommand::value, Required));
};

template <>
struct Schema<IotMessage> {
  static constexpr std::string_view name = "IotMessage";
  // Ack is the one alternative without members. It is a unit variant, which is why IotAck has no
  // field table above, while the other four do.
  static constexpr auto variants =
      std::make_tuple(struct_variant("Register"), struct_variant("Registered"), struct_variant("Update"),
                      unit_variant("Ack"), struct_variant("Command"));
};

// ---- The payload ----

template <>
struct Schema<HttpRequest> {
  using T = HttpRequest;
  // The two Optional fields are the std::optional members. An absent form differs from an empty
  // one: the first means the request is no POST, the second is a POST with no data.
  static constexpr auto fields =
      std::make_tuple(field("host", &T::host, Required), field("path", &T::path, Required),
                      field("form", &T::form, Optional), field("cookie", &T::cookie, Optional));
};

template <>
struct Schema<HttpResponse> {
  using T = HttpResponse;
  static constexpr auto fields =
      std::make_tuple(field("status", &T::status, Required), field("body", &T::body, Required),
                      field("set_cookie", &T::set_cookie, Optional));
};

template <>
struct Schema<TermInput> {
  static constexpr auto fields = std::make_tuple(field("line", &TermInput::line, Required),
                                                 field("encrypted", &TermInput::encrypted, Required));
};

template <>
struct Schema<TermEcho> {
  // The echo carries no text, only whether the session is encrypted, so this single field is its
  // whole saved state.
  static constexpr auto fields = std::make_tuple(field("encrypted", &TermEcho::encrypted, Required));
};

template <>
struct Schema<SmtpSend> {
  static constexpr auto fields = std::make_tuple(field("mail", &SmtpSend::mail, Required));
};

template <>
struct Schema<SmtpReply> {
  static constexpr auto fields =
      std::make_tuple(field("code", &SmtpReply::code, Required), field("text", &SmtpReply::text, Required));
};

template <>
struct Schema<Pop3Request> {
  static constexpr auto fields = std::make_tuple(field("user", &Pop3Request::user, Required),
                                                 field("password", &Pop3Request::password, Required));
};

template <>
struct Schema<Pop3Reply> {
  // The mails are a list of whole Mail records, so one reply can bring several at once; an empty
  // list stands for no mail.
  static constexpr auto fields =
      std::make_tuple(field("ok", &Pop3Reply::ok, Required), field("text", &Pop3Reply::text, Required),
                      field("mails", &Pop3Reply::mails, Required));
};

template <>
struct Schema<TcpPayload> {
  static constexpr std::string_view name = "TcpPayload";
  // Thirteen entries in the order of TcpPayload and kTcpPayloadNames; keep all three in step when
  // adding a payload. Tacacs, FtpCommand and Iot are newtype variants because their value is
  // itself a variant with its own table. FtpReply is one too, being a record with a name of its
  // own. The tags "Tacacs" and "Iot" are shorter than the type names TacacsMessage and IotMessage.
  static constexpr auto variants =
      std::make_tuple(unit_variant("None"), struct_variant("HttpRequest"), struct_variant("HttpResponse"),
                      struct_variant("TermInput"), struct_variant("TermEcho"), newtype_variant("Tacacs"),
                      newtype_variant("FtpCommand"), newtype_variant("FtpReply"), struct_variant("SmtpSend"),
                      struct_variant("SmtpReply"), struct_variant("Pop3Request"), struct_variant("Pop3Reply"),
                      newtype_variant("Iot"));
};

template <>
struct Schema<TcpSegment> {
  using T = TcpSegment;
  static constexpr std::string_view name = "TcpSegment";
  // The payload is Required even for a bare handshake or FIN segment; TcpNone stands for "no data"
  // there, and is also what a default-constructed segment holds.
  static constexpr auto fields =
      std::make_tuple(field("src_port", &T::src_port, Required), field("dst_port", &T::dst_port, Required),
                      field("seq", &T::seq, Required), field("ack", &T::ack, Required),
                      field("flags", &T::flags, Required), field("payload", &T::payload, Required));
};

}  // namespace qmx::rec

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::TcpPayload);
