// A PC and a server on one switch (10.0.0.10 and 10.0.0.80), for the tests
// of the simulated TCP and the services on it: jobs started through the
// real operations, time stepped, notes read from the trace.
#pragma once

#include <string>
#include <vector>

#include "sim/ipv4_fixture.h"
#include "sim/services/applications/ftp_service.h"
#include "sim/services/applications/http_service.h"
#include "sim/services/applications/mail_service.h"
#include "sim/services/tcp/tcp.h"

namespace qmx::test {

struct PcAndServer : IpWorld {
  DeviceKey sw, pc, server;
  LinkKey server_link;
  Ipv4Addr server_ip = ip("10.0.0.80");

  PcAndServer() : IpWorld(true) {
    sw = add("switch-24");
    pc = add("pc");
    server = add("server");
    link(pc, 0, sw, 0);
    server_link = link(server, 0, sw, 1);
    address(pc, 0, "10.0.0.10/24");
    address(server, 0, "10.0.0.80/24");
    run_seconds(3);
    // Both ARP caches warm, so that no first segment waits for a resolution.
    ping(pc, "10.0.0.80", 1);
  }

  Services& services() { return w.device(server).services; }
  TcpTable& table(DeviceKey dev) { return stack(dev).tcp; }

  // Takes what the job posted so far, stepping `us` first.
  std::vector<JobNotice> take(JobKey job, uint64_t us = 0) {
    if (us) w.advance(us);
    return w.take_job_notices(job).notices;
  }
};

template <typename T>
const T* find_notice(const std::vector<JobNotice>& notices) {
  for (const JobNotice& n : notices)
    if (const T* t = std::get_if<T>(&n)) return t;
  return nullptr;
}

inline std::vector<std::string> errors(const std::vector<JobNotice>& notices) {
  std::vector<std::string> out;
  for (const JobNotice& n : notices)
    if (const auto* e = std::get_if<notice::Error>(&n)) out.push_back(e->text);
  return out;
}

inline bool done(const std::vector<JobNotice>& notices) {
  return !notices.empty() && std::holds_alternative<notice::Done>(notices.back());
}

}  // namespace qmx::test
