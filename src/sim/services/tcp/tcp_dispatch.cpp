/*
 * Passes the payload of an arriving segment to the service or client handler for its type, and
 * gives those handlers a way to end the exchange. Handlers receive the device and an index into
 * its connection table rather than a reference, because entries can be removed while they run.
 */
#include "sim/services/tcp/tcp_dispatch.h"

#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/ftp_service.h"
#include "sim/services/applications/http_service.h"
#include "sim/services/applications/mail_service.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

void tcp_end_exchange(World& world, DeviceKey dev, std::size_t conn) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return;
  // Closed is set before the FIN leaves, so the peer's answer finds no live entry. The entry is
  // only marked, not erased, which keeps the caller's indexes valid until it drops closed entries
  // itself.
  ip->tcp.conns[conn].state = TcpState::Closed;
  const TcpConn copy = ip->tcp.conns[conn];
  tcp_send_segment(world, dev, copy, tcp_flags::kAckFin, TcpNone{});
  if (copy.job) world.finish_job(*copy.job);
}

// Called once the entry is marked Closed but before the answering FIN is sent.
void tcp_connection_closing(World& world, DeviceKey dev, std::size_t conn, uint32_t ack) {
  pop3_connection_closing(world, dev, conn, ack);
}

void tcp_app_dispatch(World& world, DeviceKey dev, std::size_t conn, const TcpSegment& segment) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return;
  TcpConn& c = ip->tcp.conns[conn];
  // Moved forward before the handler runs, so that a reply sent from it acknowledges this payload:
  // number 501 with 100 bytes gives 601.
  c.rcv = segment.seq + tcp_payload_byte_size(segment.payload);
  const TcpPayload& p = segment.payload;
  // The numbers are positions in the TcpPayload variant and must follow its order, or std::get
  // throws.
  switch (p.index()) {
    case 1:
      http_request_received(world, dev, conn, std::get<HttpRequest>(p));
      return;
    case 2:
      http_response_received(world, dev, conn, std::get<HttpResponse>(p));
      return;
    case 3:
      terminal_input_received(world, dev, conn, std::get<TermInput>(p));
      return;
    case 4:
      terminal_echo_received(world, dev, conn, std::get<TermEcho>(p));
      return;
    case 5:
      tacacs_message_received(world, dev, conn, std::get<TacacsMessage>(p));
      return;
    case 6:
      ftp_command_received(world, dev, conn, std::get<FtpCommand>(p));
      return;
    case 7:
      ftp_reply_received(world, dev, conn, std::get<FtpReply>(p));
      return;
    case 8:
      smtp_send_received(world, dev, conn, std::get<SmtpSend>(p));
      return;
    case 9:
      smtp_reply_received(world, dev, conn, std::get<SmtpReply>(p));
      return;
    case 10:
      pop3_request_received(world, dev, conn, std::get<Pop3Request>(p));
      return;
    case 11:
      pop3_reply_received(world, dev, conn, std::get<Pop3Reply>(p));
      return;
    case 12:
      // Both ends receive the same message type, so the job decides: a thing's connection has one,
      // the server's end does not.
      if (c.job) {
        iot_thing_message_received(world, dev, conn, std::get<IotMessage>(p));
      } else {
        iot_server_message_received(world, dev, conn, std::get<IotMessage>(p));
      }
      return;
    default:
      return;
  }
}

}  // namespace qmx
