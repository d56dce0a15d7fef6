// 100 PCs behind a router open 10 FTP sessions each (1,000 connections) to
// 4 servers and fetch a 64 KiB file 10 times per session before they quit;
// the second case fetches a 1 MiB file once per session instead. The
// simulated TCP carries an application message as one segment whatever its
// nominal size, so a fetched file, however large, is a single reply segment.
// The bulk case moves the data segment by segment instead: each of the 1,000
// connections sends 1 MiB as 1,440-byte blocks, one 1,460-byte data segment
// each (the largest payload a segment carries), and the server acknowledges
// every segment with its reply.
// Measures events per wall second of World::step with the trace on, and
// checks that no live connection or client entry is left once every session
// has ended.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/kernel/world.h"
#include "sim/services/applications/ftp_service.h"
#include "sim/services/tcp/tcp.h"

namespace {

constexpr int kPcs = 100;
constexpr int kPcsPerSwitch = 20;
constexpr int kServers = 4;
constexpr int kSessionsPerPc = 10;

qmx::Ipv4Addr addr(int net, int host) {
  return qmx::Ipv4Addr::from_octets(10, static_cast<uint8_t>(net), 0, static_cast<uint8_t>(host));
}

qmx::DeviceKey add(qmx::World& w, const char* templ) {
  qmx::DeviceKey k = *w.add_device(templ, 0, 0);
  w.device(k).phys_pos = qmx::Point{10, 10};
  return k;
}

void set_address(qmx::World& w, qmx::DeviceKey dev, qmx::Ipv4Addr a) {
  qmx::L3If& i = w.device(dev).l3->ifaces[0];
  i.v4 = qmx::Ipv4Cidr{a, 24};
  i.admin_up = true;
  w.device(dev).ports[std::get<qmx::bind::Port>(i.bind).port].admin_up = true;
}

void cable(qmx::World& w, qmx::DeviceKey a, std::size_t pa, qmx::DeviceKey b, std::size_t pb) {
  w.connect({a, pa}, {b, pb}, *w.auto_cable({a, pa}, {b, pb}));
}

struct Net {
  qmx::World w = qmx::World::create();
  std::vector<qmx::DeviceKey> pcs, servers;
};

Net build(uint64_t file_bytes) {
  Net n;
  n.w.settings.fast_stp = true;
  qmx::World& w = n.w;
  const qmx::DeviceKey router = add(w, "router-2g");
  qmx::IpStack& r = *w.device(router).l3;
  for (std::size_t i = 0; i < 2; ++i) {
    r.ifaces[i].v4 = qmx::Ipv4Cidr{addr(static_cast<int>(i) + 1, 1), 24};
    r.ifaces[i].admin_up = true;
    w.device(router).ports[std::get<qmx::bind::Port>(r.ifaces[i].bind).port].admin_up = true;
  }
  const qmx::DeviceKey core = add(w, "switch-24");
  cable(w, router, 0, core, 0);
  for (int s = 0; s < kPcs / kPcsPerSwitch; ++s) {
    const qmx::DeviceKey access = add(w, "switch-24");
    cable(w, core, static_cast<std::size_t>(s) + 1, access, 0);
    for (int p = 0; p < kPcsPerSwitch; ++p) {
      const qmx::DeviceKey pc = add(w, "pc");
      set_address(w, pc, addr(1, 10 + static_cast<int>(n.pcs.size())));
      w.device(pc).l3->default_gateway = addr(1, 1);
      cable(w, pc, 0, access, static_cast<std::size_t>(p) + 1);
      n.pcs.push_back(pc);
    }
  }
  const qmx::DeviceKey farm = add(w, "switch-24");
  cable(w, router, 1, farm, 0);
  for (int s = 0; s < kServers; ++s) {
    const qmx::DeviceKey server = add(w, "server");
    set_address(w, server, addr(2, 10 + s));
    w.device(server).l3->default_gateway = addr(2, 1);
    w.device(server).services.tftp_files.push_back(qmx::FileData{"big.bin", file_bytes, std::nullopt});
    cable(w, server, 0, farm, static_cast<std::size_t>(s) + 1);
    n.servers.push_back(server);
  }
  w.update_links();
  w.advance(5'000'000);
  return n;
}

// One FTP session's progress: greeting, USER, PASS, the fetches, QUIT.
struct Session {
  qmx::JobKey job;
  int replies = 0;
  bool over = false;
};

qmx::FtpCommand next_command(int replies, int fetches) {
  if (replies == 1) return qmx::FtpUserCommand{"ruvel"};
  if (replies == 2) return qmx::FtpPass{"ruvel"};
  if (replies < 3 + fetches) return qmx::FtpGet{"big.bin"};
  return qmx::FtpQuit{};
}

// Runs the events due up to `until`; returns how many ran.
uint64_t run_until(qmx::World& w, uint64_t until) {
  uint64_t n = 0;
  while (true) {
    auto due = w.events.peek_time();
    if (!due || *due > until) break;
    w.step();
    ++n;
  }
  w.clock = std::max(w.clock, until);
  return n;
}


// Starts one FTP session per server slot from every PC, then polls them every
// simulated millisecond, as a frame would: each FTP reply goes to
// `on_reply(session, reply)` and each session that ends to `on_end(session)`,
// until all have ended or ten simulated minutes have passed; the network then
// runs two seconds more to close. Adds the events run and the simulated time
// of the polling; returns how many sessions never ended.
template <class S, class OnReply, class OnEnd>
std::size_t drive_sessions(qmx::World& w, const Net& n, std::vector<S>& sessions, uint64_t& events,
                           uint64_t& simulated, OnReply on_reply, OnEnd on_end) {
  sessions.reserve(kPcs * kSessionsPerPc);
  for (int p = 0; p < kPcs; ++p)
    for (int k = 0; k < kSessionsPerPc; ++k) {
      S& s = sessions.emplace_back();
      s.job = qmx::start_ftp_session(w, n.pcs[p], addr(2, 10 + (p * kSessionsPerPc + k) % kServers));
    }
  std::size_t open = sessions.size();
  const uint64_t started = w.clock;
  const uint64_t deadline = w.clock + 600'000'000;
  for (uint64_t t = w.clock; open > 0 && t < deadline;) {
    t += 1'000;
    events += run_until(w, t);
    for (S& s : sessions) {
      if (s.over) continue;
      const qmx::Job* j = w.jobs.get(s.job);
      if (!j || j->inbox.empty()) continue;
      qmx::JobNotices got = w.take_job_notices(s.job);
      for (const qmx::JobNotice& notice : got.notices)
        if (const auto* reply = std::get_if<qmx::notice::FtpReply>(&notice)) on_reply(s, *reply);
      if (got.finished) {
        on_end(s);
        s.over = true;
        open -= 1;
      }
    }
  }
  simulated += w.clock - started;
  events += run_until(w, w.clock + 2'000'000);
  return open;
}

// What the session cases count over their iterations: the network each
// starts from, built untimed; the events and simulated time it takes; and
// what a run leaves behind (sessions never done or failed, connections
// still live, client ends still tied to a session), counted untimed.
struct SessionRuns {
  uint64_t events = 0;
  uint64_t simulated = 0;
  uint64_t failed = 0;
  uint64_t left_live = 0;
  uint64_t left_client = 0;
  std::optional<Net> net;

  Net& fresh(benchmark::State& st, uint64_t file_bytes) {
    st.PauseTiming();
    net.reset();
    Net& n = net.emplace(build(file_bytes));
    st.ResumeTiming();
    return n;
  }
  void finish(benchmark::State& st, std::size_t open) {
    st.PauseTiming();
    const qmx::World& w = net->w;
    for (qmx::DeviceKey dev : w.devices.keys()) {
      left_live += qmx::device_live_connections(w, dev).size();
      if (const qmx::Device* d = w.devices.get(dev); d && d->l3)
        for (const qmx::TcpConn& c : d->l3->tcp.conns) left_client += c.job ? 1 : 0;
    }
    failed += open;
    st.ResumeTiming();
  }
  void report(benchmark::State& st) const {
    auto avg = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    st.counters["events_per_s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    st.counters["events"] = avg(static_cast<double>(events));
    st.counters["simulated_ms"] = avg(static_cast<double>(simulated) / 1000.0);
    st.counters["failed_sessions"] = avg(static_cast<double>(failed));
    st.counters["live_left"] = avg(static_cast<double>(left_live));
    st.counters["client_left"] = avg(static_cast<double>(left_client));
  }
};

void BM_FtpTransfersTraceOn(benchmark::State& st) {
  const uint64_t file_bytes = static_cast<uint64_t>(st.range(0)) * 1024;
  const int fetches = static_cast<int>(st.range(1));
  uint64_t fetched = 0;
  SessionRuns runs;
  for (auto _ : st) {
    Net& n = runs.fresh(st, file_bytes);
    qmx::World& w = n.w;
    std::vector<Session> sessions;
    const std::size_t open = drive_sessions(
        w, n, sessions, runs.events, runs.simulated,
        [&](Session& s, const qmx::notice::FtpReply& reply) {
          s.replies += 1;
          if (reply.reply.file) fetched += 1;
          if (reply.reply.code != 221) qmx::ftp_send_command(w, s.job, next_command(s.replies, fetches));
        },
        [&](const Session& s) {
          if (s.replies != 3 + fetches + 1) runs.failed += 1;
        });
    runs.finish(st, open);
  }
  runs.report(st);
  st.counters["fetches"] = benchmark::Counter(static_cast<double>(fetched), benchmark::Counter::kAvgIterations);
}

// The bulk case: every session logs in, then stores 1 MiB on its server as
// 1,440-byte blocks, each block one segment of 1,460 bytes (an FTP STOR of
// it) sent straight on the established connection, the server's reply to it
// carrying the acknowledgement. The stack has no send window of its own: the
// sessions keep up to kWindow segments unacknowledged, as a sender's window
// would, and send the next as each acknowledgement comes in.
constexpr uint64_t kBulkBytes = uint64_t{1} << 20;
constexpr uint64_t kBlockBytes = 1'440;
constexpr int kWindow = 8;

struct Upload {
  qmx::JobKey job;
  int replies = 0;
  uint64_t sent = 0;  // bytes handed to the connection
  uint64_t acked = 0;
  int unacked = 0;
  bool over = false;
};

bool send_block(qmx::World& w, Upload& u) {
  const uint64_t size = std::min(kBlockBytes, kBulkBytes - u.sent);
  if (!qmx::tcp_send(w, u.job, qmx::FtpCommand{qmx::FtpPut{qmx::FileData::sized("block.bin", size)}})) return false;
  u.sent += size;
  u.unacked += 1;
  return true;
}

void BM_TcpBulkSegmentsTraceOn(benchmark::State& st) {
  uint64_t segments = 0;
  uint64_t moved = 0;
  SessionRuns runs;
  for (auto _ : st) {
    Net& n = runs.fresh(st, 64 * 1024);
    qmx::World& w = n.w;
    std::vector<Upload> uploads;
    const std::size_t open = drive_sessions(
        w, n, uploads, runs.events, runs.simulated,
        [&](Upload& u, const qmx::notice::FtpReply& reply) {
          u.replies += 1;
          const uint16_t code = reply.reply.code;
          if (u.replies == 1) {
            qmx::ftp_send_command(w, u.job, qmx::FtpUserCommand{"ruvel"});
          } else if (u.replies == 2) {
            qmx::ftp_send_command(w, u.job, qmx::FtpPass{"ruvel"});
          } else if (u.replies == 3) {
            if (code != 230) return;
            for (int k = 0; k < kWindow && u.sent < kBulkBytes; ++k) send_block(w, u);
          } else if (code == 226 && u.unacked > 0) {
            u.unacked -= 1;
            segments += 1;
            u.acked += std::min(kBlockBytes, kBulkBytes - u.acked);
            if (u.sent < kBulkBytes) {
              send_block(w, u);
            } else if (u.unacked == 0) {
              moved += u.acked;
              qmx::ftp_send_command(w, u.job, qmx::FtpQuit{});
            }
          }
        },
        [&](const Upload& u) {
          if (u.acked != kBulkBytes) runs.failed += 1;
        });
    runs.finish(st, open);
  }
  runs.report(st);
  st.counters["data_segments"] =
      benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kAvgIterations);
  st.counters["mib_moved"] =
      benchmark::Counter(static_cast<double>(moved) / kBulkBytes, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_TcpBulkSegmentsTraceOn)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FtpTransfersTraceOn)
    ->ArgNames({"file_kib", "fetches"})
    ->Args({64, 10})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond);
