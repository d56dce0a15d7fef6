/*
 * Gives a TCP payload its nominal byte count and turns flags into text. The size path visits the
 * payload variant, goes one level deeper for IoT messages, and clamps the 64-bit result to 16 bits
 * at the end. Nothing is serialized: the sizes are estimates from text lengths, entry counts and
 * fixed allowances.
 */
#include "pdu/tcp.h"

#include <algorithm>

namespace qmx {
namespace {

// Merges the lambdas into one visitor, so std::visit picks the branch by alternative type; an
// alternative that no lambda accepts stops the build.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

// The largest payload one simulated segment carries.
constexpr uint64_t kSegmentCap = 1460;

uint64_t capped(uint64_t n) { return std::min(n, kSegmentCap); }

// A saved file may claim any u64 size; adding the header bytes must not wrap
// such a size round to a small one.
uint64_t file_plus_header(uint64_t size) { return size > kSegmentCap ? kSegmentCap : size + 20; }

// Counts 16 bytes per state pair whatever its text: an update with two pairs gives 16 * 2 + 8 =
// 40.
uint64_t iot_size(const IotMessage& m) {
  return std::visit(
      Overloaded{
          [](const IotRegister& r) -> uint64_t { return r.name.size() + 16 * uint64_t{r.state.size()} + 60; },
          [](const IotRegistered& r) -> uint64_t { return r.text.size() + 8; },
          [](const IotUpdate& u) -> uint64_t { return 16 * uint64_t{u.state.size()} + 8; },
          [](const IotAck&) -> uint64_t { return 4; },
          [](const IotCommand& c) -> uint64_t { return c.property.size() + c.value.size() + 8; },
      },
      m);
}

uint64_t byte_size(const TcpPayload& p) {
  return std::visit(
      Overloaded{
          [](const TcpNone&) -> uint64_t { return 0; },
          [](const HttpRequest& r) -> uint64_t {
            return r.host.size() + r.path.size() + (r.form ? r.form->size() : 0) + 40;
          },
          [](const HttpResponse& r) -> uint64_t { return std::min<uint64_t>(r.body.size(), 1400) + 60; },
          [](const TermInput& t) -> uint64_t { return t.line.size() + 2; },
          [](const TermEcho&) -> uint64_t { return 64; },
          [](const TacacsMessage&) -> uint64_t { return 40; },
          [](const FtpCommand& c) -> uint64_t {
            // A 1000-byte file gives 1020; one of 1450 gives 1470, which the cap cuts to 1460.
            if (const auto* put = std::get_if<FtpPut>(&c)) return capped(file_plus_header(put->file.size));
            return 20;
          },
          [](const FtpReply& r) -> uint64_t {
            // A reply with a file is sized by the file alone; text and listing count only without
            // one.
            if (r.file) return capped(file_plus_header(r.file->size));
            return capped(r.text.size() + 40 * uint64_t{r.listing.size()} + 6);
          },
          [](const SmtpSend& s) -> uint64_t {
            return capped(s.mail.subject.size() + s.mail.body.size() + 80);
          },
          [](const SmtpReply& r) -> uint64_t { return r.text.size() + 6; },
          [](const Pop3Request&) -> uint64_t { return 40; },
          [](const Pop3Reply& r) -> uint64_t { return capped(200 * uint64_t{r.mails.size()} + 60); },
          [](const IotMessage& m) -> uint64_t { return iot_size(m); },
      },
      p);
}

}  // namespace

std::string TcpFlags::to_text() const {
  std::string out;
  auto add = [&out](bool set, const char* name) {
    if (!set) return;
    if (!out.empty()) out.push_back('+');
    out += name;
  };
  add(syn, "SYN");
  add(ack, "ACK");
  add(fin, "FIN");
  add(rst, "RST");
  add(psh, "PSH");
  return out;
}

uint16_t tcp_payload_byte_size(const TcpPayload& payload) {
  // Clamp before the cast: 70000 would otherwise wrap to 4464.
  return static_cast<uint16_t>(std::min<uint64_t>(byte_size(payload), 65535));
}

}  // namespace qmx
