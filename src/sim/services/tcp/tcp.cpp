/*
 * Runs both ends of the simulated TCP connections on the entries of each device's TCP table: an
 * entry with a job is a client end, one without is a server end. A client starts in tcp_connect,
 * which inserts the job, sends the SYN and leaves a SynSent entry. Arriving segments enter at
 * tcp_segment_received, which finds the entry by ports and remote address and lets on_connection
 * move its state, answer, and pass data to the application handlers. Time-outs return through
 * app_job_step, which repeats the SYN or ends the job. Services may remove entries during a call,
 * so the code works on copies and rechecks indexes.
 */
#include "sim/services/tcp/tcp.h"

#include <algorithm>
#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/ipv4/ip_note_text.h"
#include "sim/ipv4/route_table.h"
#include "sim/kernel/world.h"
#include "sim/services/applications/ftp_service.h"
#include "sim/services/tcp/tcp_dispatch.h"

namespace qmx {

namespace {

// Null when the job is gone, is no application job, or is an application job that does not use
// TCP, so callers need only this one check. The pointer leads into the stored job and must not be
// kept once that job may have finished.
AppJob* tcp_app(World& world, JobKey key) {
  Job* j = world.jobs.get(key);
  if (!j) return nullptr;
  auto* app = std::get_if<job::App>(&j->kind);
  if (!app || !app->is_tcp()) return nullptr;
  return app;
}

const AppJob* tcp_app(const World& world, JobKey key) {
  const Job* j = world.jobs.get(key);
  if (!j) return nullptr;
  const auto* app = std::get_if<job::App>(&j->kind);
  if (!app || !app->is_tcp()) return nullptr;
  return app;
}

// Initial sequence numbers keep the top bit clear.
uint32_t draw_isn(World& world) { return world.rand_u32() & 0x7FFF'FFFFu; }

uint8_t stack_ttl(const IpStack& ip) { return ip.host ? 128 : 255; }

// Records the error but leaves the job running; the caller still has to finish it, through
// finish_with_error, tcp_close or finish_job.
void post_error(World& world, JobKey job, std::string_view text) {
  world.record_job_result(job, notice::Error{std::string(text)});
}

std::string segment_note(const TcpSegment& g) {
  std::string s = "TCP segment ";
  append_number(s, g.src_port);
  s += "\xE2\x86\x92";  // →
  append_number(s, g.dst_port);
  s += " [";
  s += g.flags.to_text();
  s += "].";
  return s;
}

// The test packet access lists see for a connection request: the client's
// address, so that a standard list decides by it alone.
Ipv4Packet acl_test_packet(Ipv4Addr client) {
  return Ipv4Packet{client, Ipv4Addr{}, 1, 0, IcmpMessage{IcmpEchoRequest{0, 0, 0}}};
}

bool is_ios_kind(DeviceKind k) {
  return k == DeviceKind::Switch || k == DeviceKind::L3Switch || k == DeviceKind::Router;
}

// Login quiet mode lets a connection request to a terminal port in only
// through the quiet-mode access list.
bool quiet_mode_refuses(World& world, DeviceKey dev, Ipv4Addr client, uint16_t port) {
  // Only the SSH and telnet ports of switches and routers are subject to quiet mode. While it
  // lasts, a client gets in only on an explicit Permit: with no list configured, a missing list or
  // no matching entry, the request is refused.
  if (port != 22 && port != 23) return false;
  if (!is_ios_kind(world.device(dev).kind)) return false;
  if (!quiet_mode_remaining(world, dev)) return false;
  const std::optional<std::string>& list = world.device(dev).ios.login.quiet_acl;
  if (list && acl_first_match_verdict(world, dev, *list, acl_test_packet(client)) == AclVerdict::Permit)
    return false;
  std::string note = "Login quiet mode: the connection from ";
  append_ipv4(note, client);
  note += " is not accepted.";
  world.note_in_owned(4, std::move(note));
  world.note_in_outcome(4, "Login quiet mode: the SYN is dropped.");
  return true;
}

// The vty access class: true when it lets the client in.
bool vty_access_class_allows(World& world, DeviceKey dev, Ipv4Addr client) {
  // Unlike the quiet-mode check, a configured name whose list does not exist lets the client in
  // here. A list that exists but has no matching entry denies, and only the note tells this
  // implicit deny from an explicit one.
  const std::optional<std::string>& list = world.device(dev).ios.vty.access_class;
  if (!list) return true;
  const std::string name = *list;
  switch (acl_first_match_verdict(world, dev, name, acl_test_packet(client))) {
    case AclVerdict::NoList:
    case AclVerdict::Permit:
      return true;
    case AclVerdict::Deny:
      world.note_in_owned(4, "Line vty access-class " + name + " denies " + client.to_text() + ".");
      return false;
    case AclVerdict::NoMatch:
      world.note_in_owned(4, "Line vty access-class " + name + " denies " + client.to_text() + " (implicit deny).");
      return false;
  }
  return true;
}

void finish_with_error(World& world, JobKey job, std::string_view text) {
  post_error(world, job, text);
  world.finish_job(job);
}

// A connection request (SYN without ACK) for no existing connection.
void connection_request(World& world, DeviceKey dev, const Ipv4Packet& packet, const TcpSegment& g) {
  const Ipv4Addr client = packet.src;
  // A quiet-mode refusal sends nothing back, so the client keeps repeating its SYN until it times
  // out. The refusals further down answer with a reset, which ends the client's job at once as
  // refused.
  if (quiet_mode_refuses(world, dev, client, g.dst_port)) return;
  bool accept = tcp_port_listening(world, dev, g.dst_port);
  if (accept && (g.dst_port == 22 || g.dst_port == 23)) accept = vty_access_class_allows(world, dev, client);
  // Built outside the table, because a refused request needs the addresses and numbers for its
  // reset but must leave no entry behind.
  TcpConn temp;
  temp.local_ip = packet.dst;
  temp.remote_ip = client;
  temp.local_port = g.dst_port;
  temp.remote_port = g.src_port;
  // A SYN takes up one sequence number, so a request with number 500 is acknowledged with 501.
  temp.rcv = g.seq + 1;
  if (!accept) {
    std::string note = "Nothing listens on TCP port ";
    append_number(note, g.dst_port);
    note += ": reset.";
    world.note_in_outcome_owned(4, std::move(note));
    temp.snd = 0;
    tcp_send_segment(world, dev, temp, tcp_flags::kAckRst, TcpNone{});
    return;
  }
  world.note_out(4, "Port is listening: reply SYN+ACK.");
  // The SYN+ACK must carry the initial number itself, while the stored entry already counts the
  // SYN as sent. With a drawn number of 1000 the segment carries 1000 and the entry keeps 1001,
  // the number of the first data byte.
  const uint32_t isn = draw_isn(world);
  temp.snd = isn;
  tcp_send_segment(world, dev, temp, tcp_flags::kSynAck, TcpNone{});
  temp.state = TcpState::SynReceived;
  temp.snd = isn + 1;
  // The entry gets no job, which marks it as the server end for the dispatcher, for
  // tcp_peer_connection and for the clean-up of closed entries.
  world.device(dev).l3->tcp.conns.push_back(std::move(temp));
  drop_closed_connections(world.device(dev).l3->tcp);
}

void no_connection(World& world, DeviceKey dev, const Ipv4Packet& packet, const TcpSegment& g) {
  // The traffic hook gets the first look, since its answers belong to no entry in the table; when
  // it claims the segment, nothing else happens.
  if (traffic_tcp_answer_received(world, dev, packet, g)) return;
  if (g.flags.syn && !g.flags.ack) {
    connection_request(world, dev, packet, g);
    return;
  }
  // A stray reset is dropped without a note; other segments that open nothing are noted and get no
  // answer.
  if (!g.flags.rst) world.note_in_outcome(4, "Segment for no connection; ignored.");
  drop_closed_connections(world.device(dev).l3->tcp);
}

// A segment for entry `i` of the device's table.
void on_connection(World& world, DeviceKey dev, std::size_t i, const TcpSegment& g) {
  TcpTable& table = world.device(dev).l3->tcp;
  // This reference holds only while the table keeps its entries in place. Once a handler, a hook
  // or a send has run, the code below goes on with copies or with the index, which the callees
  // check against the table size.
  TcpConn& e = table.conns[i];
  const uint32_t n = tcp_payload_byte_size(g.payload);
  if (g.flags.rst) {
    world.note_in(4, "Connection reset by peer.");
    // The old state decides the error text: a reset that answers the SYN means refused, a later
    // one means the connection was reset. The entry is closed before the job is finished, so it no
    // longer counts as live when the job's owner learns of it.
    const TcpState was = e.state;
    e.state = TcpState::Closed;
    if (const std::optional<JobKey> job = e.job)
      finish_with_error(world, *job, was == TcpState::SynSent ? kTcpRefused : kTcpReset);
    return;
  }
  switch (e.state) {
    case TcpState::SynSent: {
      if (g.flags.syn && g.flags.ack) {
        world.note_in(4, "SYN+ACK received: connection established; send ACK.");
        e.rcv = g.seq + 1;
        // Established has to be set before tcp_client_connected runs, because tcp_send looks only
        // for an established entry and would otherwise drop the first request.
        e.state = TcpState::Established;
        const TcpConn copy = e;
        tcp_send_segment(world, dev, copy, tcp_flags::kAck, TcpNone{});
        if (copy.job) tcp_client_connected(world, *copy.job);
        return;
      }
      if (g.flags.fin) e.state = TcpState::Closed;
      return;
    }
    case TcpState::SynReceived: {
      if (g.flags.syn && !g.flags.ack) {
        world.note_out(4, "Repeated SYN: send the SYN+ACK again.");
        // The entry already counts the SYN as sent, so the copy steps back by one to repeat the
        // same initial number: with 1001 stored, the SYN+ACK again carries 1000. The entry itself
        // stays as it is.
        TcpConn copy = e;
        copy.snd -= 1;
        tcp_send_segment(world, dev, copy, tcp_flags::kSynAck, TcpNone{});
        return;
      }
      if (g.flags.ack && !g.flags.syn) {
        world.note_in(4, "Handshake complete.");
        e.state = TcpState::Established;
        // In FTP the server speaks first, so the greeting leaves as soon as the handshake is
        // complete, without waiting for a command.
        if (e.local_port == 21) {
          world.note_out(7, "FTP: greet the client (220).");
          tcp_reply(world, dev, i, ftp_greeting());
        }
        // The ACK that completes the handshake may already carry data, which is handled at once.
        // Closed entries are dropped only after the handler returns, because erasing shifts the
        // entries behind them and would make the index point elsewhere.
        if (n > 0) {
          tcp_app_dispatch(world, dev, i, g);
          drop_closed_connections(world.device(dev).l3->tcp);
        }
        return;
      }
      if (g.flags.fin) e.state = TcpState::Closed;
      return;
    }
    case TcpState::Established: {
      if (g.flags.fin) {
        world.note_in(4, "FIN received: close the connection.");
        // The FIN takes one number after any payload: with number 700 and no data, the
        // acknowledgement is 701.
        e.rcv = g.seq + n + 1;
        e.state = TcpState::Closed;
        // Copied before the closing hook runs, so that the answering FIN and the job's end do not
        // depend on what the hook does to the table. The peer closed its own end before sending
        // its FIN, so this answer finds no live entry there and the exchange stops.
        const TcpConn copy = e;
        tcp_connection_closing(world, dev, i, g.ack);
        tcp_send_segment(world, dev, copy, tcp_flags::kAckFin, TcpNone{});
        if (copy.job) finish_with_error(world, *copy.job, kTcpClosedByForeignHost);
        return;
      }
      if (n > 0) {
        tcp_app_dispatch(world, dev, i, g);
        drop_closed_connections(world.device(dev).l3->tcp);
      }
      return;
    }
    // Not reached from tcp_segment_received, which skips closed entries when it looks for a match.
    case TcpState::Closed:
      return;
  }
}

}  // namespace

// --- Table operations ---

void drop_closed_connections(TcpTable& table) {
  // A closed entry that still names a job stays until the job's own removal through
  // remove_job_connections; only closed server ends go here. Erasing shifts later entries, so
  // indexes taken before the call no longer hold.
  std::erase_if(table.conns, [](const TcpConn& c) { return c.state == TcpState::Closed && !c.job; });
}

// Clears what an earlier SYN of the same job left behind, so that a repeated attempt does not give
// the job two entries.
void remove_port_job_connections(TcpTable& table, uint16_t port, JobKey job) {
  std::erase_if(table.conns, [&](const TcpConn& c) { return c.local_port == port && c.job == job; });
}

void remove_job_connections(TcpTable& table, JobKey job) {
  std::erase_if(table.conns, [&](const TcpConn& c) { return c.job == job; });
}

void remove_iot_sessions(TcpTable& table, Ipv4Addr addr, uint16_t port) {
  std::erase_if(table.conns, [&](const TcpConn& c) {
    return c.local_port == 1883 && c.remote_ip == addr && c.remote_port == port;
  });
}

std::vector<TcpConn> live_tcp_connections(const TcpTable& table) {
  std::vector<TcpConn> out;
  for (const TcpConn& c : table.conns)
    if (c.state != TcpState::Closed) out.push_back(c);
  return out;
}

// --- Sending ---

void tcp_send_segment(World& world, DeviceKey dev, const TcpConn& conn, TcpFlags flags, TcpPayload payload) {
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) return;
  // The identification advances before use and wraps at 16 bits: after 65535 comes 0.
  ip->next_id = static_cast<uint16_t>(ip->next_id + 1);
  Ipv4Packet packet{conn.local_ip, conn.remote_ip, stack_ttl(*ip), ip->next_id,
                    TcpSegment{conn.local_port, conn.remote_port, conn.snd, conn.rcv, flags, std::move(payload)}};
  send_ipv4(world, dev, std::move(packet));
}

void tcp_reply(World& world, DeviceKey dev, std::size_t conn, TcpPayload payload) {
  IpStack* ip = ip_stack_mut(world, dev);
  // A service may have removed entries since the index was taken; what it
  // meant to answer on is gone, so the payload goes nowhere.
  if (!ip || conn >= ip->tcp.conns.size()) return;
  // The segment carries the old number and the entry moves past the payload: with snd at 1001 and
  // 200 bytes, the segment says 1001 and the entry 1201. The entry is updated before the send, so
  // the table is current for whatever the send sets off.
  const uint32_t size = tcp_payload_byte_size(payload);
  const TcpConn copy = ip->tcp.conns[conn];
  ip->tcp.conns[conn].snd = copy.snd + size;
  tcp_send_segment(world, dev, copy, tcp_flags::kAckPsh, std::move(payload));
}

bool tcp_send(World& world, JobKey job, TcpPayload payload) {
  const Job* j = world.jobs.get(job);
  if (!j) return false;
  IpStack* ip = ip_stack_mut(world, j->device);
  if (!ip) return false;
  // Only an established entry will do, so a job still waiting for its SYN+ACK, or one already
  // closed, gets false and nothing is sent.
  auto it = std::find_if(ip->tcp.conns.begin(), ip->tcp.conns.end(),
                         [&](const TcpConn& c) { return c.job == job && c.state == TcpState::Established; });
  if (it == ip->tcp.conns.end()) return false;
  const uint32_t size = tcp_payload_byte_size(payload);
  const TcpConn copy = *it;
  it->snd = copy.snd + size;
  tcp_send_segment(world, j->device, copy, tcp_flags::kAckPsh, std::move(payload));
  return true;
}

// --- Client side ---

JobKey tcp_connect(World& world, DeviceKey dev, Ipv4Addr remote, uint16_t port, AppJob::Kind app) {
  // The stack is dereferenced without a check, so the caller must pick a device that has one.
  IpStack& ip = *world.device(dev).l3;
  // Each connection takes the next local port. After 65535 the addition wraps to 0 and is lifted
  // to 1025, which keeps clients out of the well-known ports.
  uint16_t next = static_cast<uint16_t>(ip.tcp.next_port + 1);
  if (next < 1025) next = 1025;
  ip.tcp.next_port = next;
  job::App a;
  a.app = std::move(app);
  a.remote_ip = remote;
  a.local_port = next;
  a.remote_port = port;
  const JobKey key = world.insert_job(Job{{}, std::move(a), dev, 0, false});
  // Without a route or a stack, this call already records the error and finishes the job, so the
  // returned key can belong to a job that is over.
  tcp_send_syn(world, key);
  return key;
}

JobKey start_http_request(World& world, DeviceKey dev, Ipv4Addr server, std::string host, std::string path,
                          std::optional<std::string> form, std::optional<std::string> cookie) {
  return tcp_connect(world, dev, server, 80,
                     AppJob::Http{std::move(host), std::move(path), std::move(form), std::move(cookie)});
}

JobKey start_terminal_connection(World& world, DeviceKey dev, Ipv4Addr server, uint16_t port,
                                 std::optional<std::string> user) {
  return tcp_connect(world, dev, server, port, AppJob::Terminal{std::move(user)});
}

JobKey start_tacacs_request(World& world, DeviceKey dev, Ipv4Addr server, std::string user, std::string password,
                            std::string key) {
  return tcp_connect(world, dev, server, 49, AppJob::Tacacs{std::move(user), std::move(password), std::move(key)});
}

void tcp_send_syn(World& world, JobKey job) {
  AppJob* app = tcp_app(world, job);
  if (!app) return;
  const DeviceKey dev = world.jobs.get(job)->device;
  const Ipv4Addr remote = app->remote_ip;
  const uint16_t local_port = app->local_port;
  const uint16_t remote_port = app->remote_port;
  IpStack* ip = ip_stack_mut(world, dev);
  if (!ip) {
    finish_with_error(world, job, kTcpUnreachable);
    return;
  }
  // The source is the address of the interface the route leaves by. With no route, the connection
  // is still allowed when the target is one of the device's own addresses, which then serves as
  // both ends; any other target fails as unreachable.
  Ipv4Addr source;
  if (const std::optional<RouteLookup> route = lookup_route(world, dev, remote)) {
    if (route->iface < ip->ifaces.size() && ip->ifaces[route->iface].v4) source = ip->ifaces[route->iface].v4->addr;
  } else {
    const bool own = std::any_of(ip->ifaces.begin(), ip->ifaces.end(),
                                 [&](const L3If& i) { return i.v4 && i.v4->addr == remote; });
    if (!own) {
      finish_with_error(world, job, kTcpUnreachable);
      return;
    }
    source = remote;
  }
  // Each attempt draws a new initial number and replaces the entry of the attempt before it, while
  // the local port stays the same because it is kept in the job.
  const uint32_t isn = draw_isn(world);
  remove_port_job_connections(ip->tcp, local_port, job);
  TcpConn conn;
  conn.local_ip = source;
  conn.local_port = local_port;
  conn.remote_ip = remote;
  conn.remote_port = remote_port;
  conn.snd = isn;
  conn.rcv = 0;
  tcp_send_segment(world, dev, conn, tcp_flags::kSyn, TcpNone{});
  conn.state = TcpState::SynSent;
  // As on the server side, the SYN counts as one number: it leaves with the drawn value and the
  // entry stores that value plus one, which is what the peer's acknowledgement will say.
  conn.snd = isn + 1;
  conn.job = job;
  world.device(dev).l3->tcp.conns.push_back(std::move(conn));
  world.schedule_job_step(job, kTcpConnectTimeout);
}

void tcp_client_connected(World& world, JobKey job) {
  AppJob* app = tcp_app(world, job);
  if (!app) return;
  app->connected = true;
  // The case numbers are positions in the AppJob::Kind variant. Changing the order of its
  // alternatives means renumbering here and in tcp_job_step; otherwise std::get throws or a job
  // takes the wrong branch.
  switch (app->app.index()) {
    case 0: {  // Http
      const auto& h = std::get<AppJob::Http>(app->app);
      std::string note = h.form ? "HTTP: POST " : "HTTP: GET ";
      note += h.path;
      note += '.';
      world.note_out_owned(7, std::move(note));
      HttpRequest req{h.host, h.path, h.form, h.cookie};
      tcp_send(world, job, std::move(req));
      world.schedule_job_step(job, kTcpAnswerTimeout);
      return;
    }
    case 1:  // Iot
      iot_thing_connected(world, job);
      return;
    case 3: {  // Tacacs
      const auto& t = std::get<AppJob::Tacacs>(app->app);
      world.note_out_owned(7, "TACACS+: ask the server about user \"" + t.user + "\".");
      TacacsMessage start = TacacsStart{t.user, t.password, t.key};
      tcp_send(world, job, std::move(start));
      world.schedule_job_step(job, kTcpAnswerTimeout);
      return;
    }
    case 5: {  // Send
      TcpPayload payload = std::get<AppJob::Send>(app->app).payload;
      tcp_send(world, job, std::move(payload));
      world.schedule_job_step(job, kTcpAnswerTimeout);
      return;
    }
    // No answer time-out is set here, since the session now waits for its user. The owner gets a
    // Connected result and the job stays alive.
    default: {  // Terminal, Ftp: the user goes on
      Job& j = *world.jobs.get(job);
      j.epoch += 1;
      world.record_job_result(job, notice::Connected{app->remote_ip, app->remote_port});
      return;
    }
  }
}

bool terminal_send_input(World& world, JobKey job, std::string line) {
  AppJob* app = tcp_app(world, job);
  const bool encrypted = app && app->remote_port == 22;
  // Marks that an answer is due, which lets tcp_job_step tell a server that fell silent from a
  // session that is merely idle.
  if (app) app->awaiting = true;
  if (!tcp_send(world, job, TermInput{std::move(line), encrypted})) return false;
  world.schedule_job_step(job, kTcpAnswerTimeout);
  return true;
}

void tcp_close(World& world, JobKey job) {
  const Job* j = world.jobs.get(job);
  if (!j) return;
  const DeviceKey dev = j->device;
  if (IpStack* ip = ip_stack_mut(world, dev)) {
    auto it = std::find_if(ip->tcp.conns.begin(), ip->tcp.conns.end(),
                           [&](const TcpConn& c) { return c.job == job && c.state == TcpState::Established; });
    // Only an established connection is ended with a FIN; an attempt still in its handshake just
    // loses its entry. The state is set to Closed before the send, so the peer's answering FIN no
    // longer matches this end.
    if (it != ip->tcp.conns.end()) {
      it->state = TcpState::Closed;
      const TcpConn copy = *it;
      tcp_send_segment(world, dev, copy, tcp_flags::kAckFin, TcpNone{});
    }
    // The stack is looked up afresh, because the send came in between.
    if (IpStack* again = ip_stack_mut(world, dev)) remove_job_connections(again->tcp, job);
  }
  world.finish_job(job);
}

void tcp_job_step(World& world, JobKey job) {
  AppJob* app = tcp_app(world, job);
  if (!app) return;
  if (!app->connected) {
    // If syn_tries starts at 0, the SYN goes out three times in all: at the start, after 3 s and
    // after 6 s. The step at 9 s gives up and reports the time-out.
    if (app->syn_tries < 2) {
      app->syn_tries += 1;
      tcp_send_syn(world, job);
      return;
    }
    post_error(world, job, kTcpTimedOut);
    const DeviceKey dev = world.jobs.get(job)->device;
    if (IpStack* ip = ip_stack_mut(world, dev)) remove_job_connections(ip->tcp, job);
    world.finish_job(job);
    return;
  }
  // A request that expects one answer has failed when its time-out runs out. The other kinds are
  // long-lived sessions, for which an expired step matters only while an answer is awaited.
  switch (app->app.index()) {
    case 0:
    case 3:
    case 5:
      post_error(world, job, kTcpTimedOut);
      tcp_close(world, job);
      return;
    default:
      if (!app->awaiting) return;
      post_error(world, job, kTcpConnectionLost);
      tcp_close(world, job);
      return;
  }
}

// An empty result has two meanings: the job is no terminal job, or it is one started without a
// user name.
std::optional<std::string> terminal_user(const World& world, JobKey job) {
  const AppJob* app = tcp_app(world, job);
  if (!app) return std::nullopt;
  const auto* t = std::get_if<AppJob::Terminal>(&app->app);
  if (!t) return std::nullopt;
  return t->user;
}

// --- Server side and queries ---

bool tcp_port_listening(const World& world, DeviceKey dev, uint16_t port) {
  const Device* d = world.devices.get(dev);
  if (!d) return false;
  const bool server = d->kind == DeviceKind::Server;
  const Services& s = d->services;
  // An empty transport list allows every protocol; otherwise the list must name the protocol
  // itself or "all".
  auto transport_allows = [&](std::string_view a, std::string_view b) {
    const std::vector<std::string>& t = d->ios.vty.transport_input;
    return t.empty() || std::find(t.begin(), t.end(), a) != t.end() || std::find(t.begin(), t.end(), b) != t.end();
  };
  switch (port) {
    case 21:
      return server && s.ftp_on;
    case 22:
      // SSH needs more than the transport setting: an RSA key modulus and a domain name must be
      // configured as well, or the connection is reset.
      return is_ios_kind(d->kind) && transport_allows("ssh", "all") && d->ios.rsa_modulus && d->ios.domain_name;
    case 23:
      return is_ios_kind(d->kind) && transport_allows("all", "telnet");
    case 25:
      return server && s.mail.smtp_on;
    case 49:
      return server && s.aaa.on;
    case 80:
      // The IoT service has its pages on the web port too, so either service opens it.
      return server && (s.http_on || s.iot.on);
    case 110:
      return server && s.mail.pop3_on;
    case 1883:
      return server && s.iot.on;
    default:
      return false;
  }
}

std::optional<std::pair<DeviceKey, TcpConn>> tcp_peer_connection(const World& world, JobKey job) {
  const AppJob* app = tcp_app(world, job);
  if (!app) return std::nullopt;
  const IpStack* own = ip_stack(world, world.jobs.get(job)->device);
  if (!own) return std::nullopt;
  auto o = std::find_if(own->tcp.conns.begin(), own->tcp.conns.end(), [&](const TcpConn& c) { return c.job == job; });
  if (o == own->tcp.conns.end()) return std::nullopt;
  // Several server ends can share the ports (clients behind address
  // translation all start at 1025), so a candidate is paired by the
  // handshake's numbers first, then by the addresses, and never taken on the
  // ports alone: that would hand one client another's session. A server end
  // still SynReceived counts, its handshake ACK being on its way.
  //
  // Port address translation gives every client after the first another
  // source port, so the server end of such a client knows it by the
  // translated port, not by the job's own. A server end on the job's server
  // port whose client port differs is therefore the job's only when the
  // handshake's numbers say so: the two random initial sequence numbers
  // that both ends hold are what ties them together across the translation.
  std::optional<std::pair<DeviceKey, TcpConn>> by_addr, by_one_number, translated_by_one_number;
  for (DeviceKey dev : world.devices.keys()) {
    const IpStack* ip = ip_stack(world, dev);
    if (!ip) continue;
    for (const TcpConn& c : ip->tcp.conns) {
      // Entries with a job are client ends and cannot be the peer.
      if (c.job || (c.state != TcpState::Established && c.state != TcpState::SynReceived)) continue;
      if (c.local_port != app->remote_port) continue;
      // Both numbers agree when nothing is in flight. With initial numbers 500 for the client and
      // 900 for the server, the client holds snd 501 and rcv 901, the server snd 901 and rcv 501.
      // Such a match ends the search at once.
      if (c.snd == o->rcv && c.rcv == o->snd) return std::make_pair(dev, c);
      // While data is under way only one pair agrees: after the client sends 100 bytes its snd is
      // 601, but the server's rcv stays 501 until they arrive.
      const bool one_number = c.snd == o->rcv || c.rcv == o->snd;
      if (c.remote_port != app->local_port) {
        if (!translated_by_one_number && one_number) translated_by_one_number = std::make_pair(dev, c);
        continue;
      }
      if (!by_addr && c.local_ip == o->remote_ip && c.remote_ip == o->local_ip) by_addr = std::make_pair(dev, c);
      if (!by_one_number && one_number) by_one_number = std::make_pair(dev, c);
    }
  }
  // The fallbacks are weighed only after every device has been searched, so an exact match found
  // late still wins over an earlier partial one.
  if (by_addr) return by_addr;
  if (by_one_number) return by_one_number;
  return translated_by_one_number;
}

std::optional<DeviceKey> tcp_peer_device(const World& world, JobKey job) {
  if (auto p = tcp_peer_connection(world, job)) return p->first;
  return std::nullopt;
}

std::optional<std::pair<Ipv4Addr, uint16_t>> tcp_peer_endpoint(const World& world, JobKey job) {
  if (auto p = tcp_peer_connection(world, job)) return std::make_pair(p->second.remote_ip, p->second.local_port);
  return std::nullopt;
}

std::vector<TcpConn> device_live_connections(const World& world, DeviceKey dev) {
  const IpStack* ip = ip_stack(world, dev);
  if (!ip) return {};
  return live_tcp_connections(ip->tcp);
}

// --- Reception ---

void tcp_segment_received(World& world, DeviceKey dev, const Ipv4Packet& packet) {
  const auto* g = std::get_if<TcpSegment>(&packet.payload);
  IpStack* ip = ip_stack_mut(world, dev);
  if (!g || !ip) return;
  // The text is built only when there is a record to hold it.
  if (world.current_record) world.note_in_owned(4, segment_note(*g));
  const std::vector<TcpConn>& conns = ip->tcp.conns;
  for (std::size_t i = 0; i < conns.size(); ++i) {
    const TcpConn& c = conns[i];
    // The local address is not part of the match. Closed entries are passed over, so a new SYN on
    // the same ports opens a fresh connection.
    if (c.local_port == g->dst_port && c.remote_port == g->src_port && c.remote_ip == packet.src &&
        c.state != TcpState::Closed) {
      on_connection(world, dev, i, *g);
      // Leaves at once, since the call may have changed the table the loop runs over.
      return;
    }
  }
  no_connection(world, dev, packet, *g);
}

void app_job_step(World& world, JobKey job) {
  const Job* j = world.jobs.get(job);
  if (!j) return;
  const auto* app = std::get_if<job::App>(&j->kind);
  if (!app) return;
  if (app->is_tcp()) {
    tcp_job_step(world, job);
  } else {
    udp_app_job_step(world, job);
  }
}

bool app_job_holds_connection(const World& world, JobKey job) {
  const Job* j = world.jobs.get(job);
  if (!j) return false;
  const IpStack* ip = ip_stack(world, j->device);
  if (!ip) return false;
  // A job still in its handshake does not count as holding a connection.
  return std::any_of(ip->tcp.conns.begin(), ip->tcp.conns.end(),
                     [&](const TcpConn& c) { return c.job == job && c.state == TcpState::Established; });
}

void tcp_job_leaving(World& world, JobKey job) {
  const Job* j = world.jobs.get(job);
  if (!j) return;
  // Takes the job's entries out in any state and sends nothing to the peer. This also clears
  // closed entries, which drop_closed_connections keeps as long as they name a job.
  if (IpStack* ip = ip_stack_mut(world, j->device)) remove_job_connections(ip->tcp, job);
}

}  // namespace qmx
