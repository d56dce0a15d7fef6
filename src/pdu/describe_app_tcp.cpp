// The application layers a TCP segment carries: HTTP, terminal lines,
// TACACS+, FTP, SMTP, POP3 and IoT. Passwords, shared keys and what is typed
// into an encrypted session are never shown.
#include <utility>

#include "base/text.h"
#include "pdu/describe_detail.h"
#include "pdu/names.h"

namespace qmx {

using namespace describe_detail;

namespace {

using Rows = std::vector<PduField>;

// Keeps the layer builders below to one call per row. The value is taken by value and moved on, so
// text built for the call is not copied here. Rows show in call order.
void add(Rows& rows, std::string_view label, std::string value) {
  PduLayer::push_field(rows, label, std::move(value));
}

// Every "&" separates two fields, so "a=1&&b=2" has an empty middle field.
std::string form_fields(const std::string& form) {
  // The piece is stored before the loop tests for the end, so the text after the last "&" is kept.
  // "a=1&b=2" finds "&" at 3, stores "a=1", restarts at 4, finds no more and stores "b=2". An
  // empty form gives one empty piece.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t amp = form.find('&', start);
    parts.push_back(form.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
    if (amp == std::string::npos) break;
    // After a trailing "&" this equals form.size(), which find and substr both accept; the last
    // piece is then empty.
    start = amp + 1;
  }
  return join_texts(parts);
}

// The presence of a form alone decides the method: a form that is present but empty still shows as
// POST and still gets its FORM FIELDS row. The cookie row is left out when there is no cookie.
PduLayer http_request_layer(const HttpRequest& r) {
  Rows rows;
  add(rows, "REQUEST", std::string(r.form ? "POST " : "GET ") + r.path);
  add(rows, "HOST", r.host);
  if (r.form) add(rows, "FORM FIELDS", form_fields(*r.form));
  if (r.cookie) add(rows, "COOKIE", *r.cookie);
  return PduLayer::make(7, "HTTP", std::move(rows));
}

PduLayer http_response_layer(const HttpResponse& r) {
  Rows rows;
  add(rows, "STATUS", std::to_string(r.status));
  // Only the size of the body is shown, so the row stays short whatever the page holds.
  add(rows, "BODY", std::to_string(r.body.size()) + " bytes");
  if (r.set_cookie) add(rows, "SET-COOKIE", *r.set_cookie);
  return PduLayer::make(7, "HTTP", std::move(rows));
}

// Shared by input and echo, so both directions of one session carry the same title.
std::string terminal_title(bool encrypted) { return encrypted ? "SSH" : "Telnet"; }

PduLayer term_input_layer(const TermInput& t) {
  Rows rows;
  // The typed line is shown only for an unencrypted session; the encrypted branch must never read
  // t.line.
  add(rows, "DATA", t.encrypted ? "(encrypted)" : t.line);
  return PduLayer::make(7, terminal_title(t.encrypted), std::move(rows));
}

PduLayer term_echo_layer(const TermEcho& t) {
  Rows rows;
  // Output is replaced by fixed text for Telnet and SSH alike; here the encrypted flag affects the
  // title only.
  add(rows, "DATA", "(terminal output)");
  return PduLayer::make(7, terminal_title(t.encrypted), std::move(rows));
}

PduLayer tacacs_layer(const TacacsMessage& m) {
  Rows rows;
  // There is no catch-all handler, so a new alternative in the message variant does not compile
  // until it gets its own rows here. The FTP and IoT builders below rely on the same check.
  std::visit(Overloaded{
                 [&rows](const TacacsStart& s) {
                   add(rows, "TYPE", "Authentication START");
                   add(rows, "USER", s.user);
                   // Fixed text: nothing but the user name is taken from the START message.
                   add(rows, "DATA", "(encrypted with the shared key)");
                 },
                 [&rows](const TacacsReply& r) {
                   add(rows, "TYPE", "Authentication REPLY");
                   add(rows, "STATUS", to_upper_ascii(enum_name(r.status)));
                 },
             },
             m);
  return PduLayer::make(7, "TACACS+", std::move(rows));
}

PduLayer ftp_command_layer(const FtpCommand& c) {
  Rows rows;
  std::visit(Overloaded{
                 [&rows](const FtpUser& u) {
                   add(rows, "COMMAND", "USER");
                   add(rows, "ARGUMENT", u.name);
                 },
                 [&rows](const FtpPass&) {
                   // The parameter is left unnamed and the argument is fixed text, so the password
                   // cannot reach the row.
                   add(rows, "COMMAND", "PASS");
                   add(rows, "ARGUMENT", "(password)");
                 },
                 [&rows](const FtpPut& p) {
                   // The file travels inside the command itself, so its size is known here; the
                   // contents are not shown.
                   add(rows, "COMMAND", "STOR");
                   add(rows, "ARGUMENT", p.file.name);
                   add(rows, "BYTES", std::to_string(p.file.size));
                 },
                 [&rows](const FtpGet& g) {
                   add(rows, "COMMAND", "RETR");
                   add(rows, "ARGUMENT", g.name);
                 },
                 [&rows](const FtpList&) { add(rows, "COMMAND", "LIST"); },
                 [&rows](const FtpDelete& d) {
                   add(rows, "COMMAND", "DELE");
                   add(rows, "ARGUMENT", d.name);
                 },
                 [&rows](const FtpRename& r) {
                   // One rename message stands for the FTP command pair RNFR and RNTO, so both
                   // names share a row: "a.txt" renamed to "b.txt" shows the old name, an arrow
                   // and the new name.
                   add(rows, "COMMAND", "RNFR/RNTO");
                   add(rows, "ARGUMENT", r.from + " \u2192 " + r.to);
                 },
                 [&rows](const FtpQuit&) { add(rows, "COMMAND", "QUIT"); },
             },
             c);
  return PduLayer::make(7, "FTP", std::move(rows));
}

PduLayer ftp_reply_layer(const FtpReply& r) {
  Rows rows;
  // Code and text are joined as on the wire: code 226 with text "Done" shows as "226 Done". The
  // FILE row appears only when the reply brings a file with it.
  add(rows, "REPLY", std::to_string(r.code) + " " + r.text);
  if (r.file) add(rows, "FILE", r.file->name + " (" + std::to_string(r.file->size) + " bytes)");
  return PduLayer::make(7, "FTP", std::move(rows));
}

// Just the sender, recipient and subject are listed; no other part of the mail reaches the
// inspector.
PduLayer smtp_send_layer(const SmtpSend& s) {
  Rows rows;
  add(rows, "MAIL FROM", s.mail.from);
  add(rows, "RCPT TO", s.mail.to);
  add(rows, "SUBJECT", s.mail.subject);
  return PduLayer::make(7, "SMTP", std::move(rows));
}

PduLayer smtp_reply_layer(const SmtpReply& r) {
  Rows rows;
  add(rows, "REPLY", std::to_string(r.code) + " " + r.text);
  return PduLayer::make(7, "SMTP", std::move(rows));
}

PduLayer pop3_request_layer(const Pop3Request& r) {
  Rows rows;
  add(rows, "USER", r.user);
  // The request names no single message, so the command text is fixed and only the user varies.
  add(rows, "COMMAND", "RETR (all messages)");
  return PduLayer::make(7, "POP3", std::move(rows));
}

PduLayer pop3_reply_layer(const Pop3Reply& r) {
  Rows rows;
  add(rows, "STATUS", r.ok ? "+OK" : "-ERR");
  add(rows, "TEXT", r.text);
  // The count is added whether or not the reply is OK, so the layer has the same three rows in
  // both cases.
  add(rows, "MESSAGES", std::to_string(r.mails.size()));
  return PduLayer::make(7, "POP3", std::move(rows));
}

PduLayer iot_layer(const IotMessage& m) {
  Rows rows;
  std::visit(Overloaded{
                 [&rows](const IotRegister& r) {
                   add(rows, "MESSAGE", "Register");
                   // A thing named "lamp" of type "light" with serial 7 shows as "lamp (light,
                   // serial 7)".
                   add(rows, "THING", r.name + " (" + r.thing + ", serial " + std::to_string(r.serial) + ")");
                   add(rows, "ACCOUNT", r.user);
                   // The row shows that a password was sent without reading it from the message.
                   add(rows, "PASSWORD", "(hidden)");
                   add(rows, "STATE", iot_state_text(r.state));
                 },
                 [&rows](const IotRegistered& r) {
                   add(rows, "MESSAGE", "Registration reply");
                   add(rows, "RESULT", r.ok ? "accepted" : "refused");
                   add(rows, "TEXT", r.text);
                 },
                 [&rows](const IotUpdate& u) {
                   add(rows, "MESSAGE", "State update");
                   add(rows, "STATE", iot_state_text(u.state));
                 },
                 [&rows](const IotAck&) { add(rows, "MESSAGE", "Acknowledgement"); },
                 [&rows](const IotCommand& c) {
                   add(rows, "MESSAGE", "Command");
                   add(rows, "SET", c.property + " = " + c.value);
                 },
             },
             m);
  return PduLayer::make(7, "IoT", std::move(rows));
}

}  // namespace

// Used by iot_layer for registrations and updates. It sits outside the unnamed namespace because
// describe.h declares it for other callers. Pairs come out in the iteration order of the state.
std::string iot_state_text(const IotState& state) {
  std::vector<std::string> parts;
  for (const auto& [property, value] : state) parts.push_back(property + " = " + value);
  return join_texts(parts);
}

namespace describe_detail {

// An empty result means the segment carries no data and gets no application layer. TACACS+, FTP
// commands and IoT messages are variants themselves, so their builders visit a second time to
// choose the rows.
std::optional<PduLayer> tcp_app_layer(const TcpPayload& payload) {
  // std::visit needs one return type from all handlers. The builders return PduLayer while the
  // TcpNone case returns nullopt, so each lambda has to spell out the optional type.
  return std::visit(
      Overloaded{
          [](const TcpNone&) -> std::optional<PduLayer> { return std::nullopt; },
          [](const HttpRequest& r) -> std::optional<PduLayer> { return http_request_layer(r); },
          [](const HttpResponse& r) -> std::optional<PduLayer> { return http_response_layer(r); },
          [](const TermInput& t) -> std::optional<PduLayer> { return term_input_layer(t); },
          [](const TermEcho& t) -> std::optional<PduLayer> { return term_echo_layer(t); },
          [](const TacacsMessage& m) -> std::optional<PduLayer> { return tacacs_layer(m); },
          [](const FtpCommand& c) -> std::optional<PduLayer> { return ftp_command_layer(c); },
          [](const FtpReply& r) -> std::optional<PduLayer> { return ftp_reply_layer(r); },
          [](const SmtpSend& s) -> std::optional<PduLayer> { return smtp_send_layer(s); },
          [](const SmtpReply& r) -> std::optional<PduLayer> { return smtp_reply_layer(r); },
          [](const Pop3Request& r) -> std::optional<PduLayer> { return pop3_request_layer(r); },
          [](const Pop3Reply& r) -> std::optional<PduLayer> { return pop3_reply_layer(r); },
          [](const IotMessage& m) -> std::optional<PduLayer> { return iot_layer(m); },
      },
      payload);
}

}  // namespace describe_detail
}  // namespace qmx
