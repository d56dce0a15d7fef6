// The AAA login check: the methods of the line's list in order, the local
// users, and the RADIUS and TACACS+ servers asked one at a time through
// request jobs, so that a login waits for a slow server without blocking
// the console.
#include "shell/ios/console_services.h"
#include "sim/devices/config_queries.h"
#include "sim/kernel/world.h"
#include "sim/services/login/radius.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {
namespace {

bool local_user_matches(const Device& d, const AaaLoginCheck& check) {
  for (const User& u : d.ios.users) {
    if (u.name != check.user) continue;
    if (u.is_secret ? verify_password(u.password, check.password) : u.password == check.password) return true;
  }
  return false;
}

// The answer of the outstanding request, if it has one; a job that ended
// without one counts as a server that did not answer.
std::optional<TacacsStatus> take_answer(AaaLoginCheck& check, World& world) {
  const JobNotices notices = world.take_job_notices(*check.job);
  std::optional<TacacsStatus> status;
  for (const JobNotice& n : notices.notices) {
    if (const auto* result = std::get_if<notice::AaaResult>(&n)) {
      status = result->status;
      break;
    }
  }
  if (status || notices.finished) check.job.reset();
  if (!status && notices.finished) return TacacsStatus::Error;
  return status;
}

void move_to_next_method(AaaLoginCheck& check) {
  check.next += 1;
  check.servers_listed = false;
  check.servers.clear();
}

}  // namespace

AaaLoginCheck start_aaa_login(World& world, DeviceKey dev, bool vty, std::string_view user,
                              std::string_view password) {
  const Device& d = world.device(dev);
  const LineConfig& line = vty ? d.ios.vty : d.ios.console;
  AaaLoginCheck check;
  check.methods = d.ios.aaa.login_methods(line.login_list.value_or("default"));
  check.user = std::string(user);
  check.password = std::string(password);
  check.vty = vty;
  return check;
}

AaaOutcome poll_aaa_login(AaaLoginCheck& check, World& world, DeviceKey dev) {
  if (check.job) {
    const std::optional<TacacsStatus> answer = take_answer(check, world);
    if (!answer) return AaaOutcome::Waiting;
    if (*answer == TacacsStatus::Pass) return AaaOutcome::Accepted;
    if (*answer == TacacsStatus::Fail) return AaaOutcome::Refused;
  }
  if (!world.devices.contains(dev)) return AaaOutcome::Refused;
  const Device& d = world.device(dev);
  while (check.next < check.methods.size()) {
    const AaaMethod method = check.methods[check.next];
    switch (method) {
      case AaaMethod::None:
        return AaaOutcome::Accepted;
      case AaaMethod::Local:
        // Without local users the list goes on; a mismatch refuses at once.
        if (d.ios.users.empty()) {
          move_to_next_method(check);
          continue;
        }
        return local_user_matches(d, check) ? AaaOutcome::Accepted : AaaOutcome::Refused;
      case AaaMethod::GroupRadius:
      case AaaMethod::GroupTacacs:
        break;
    }
    if (!check.servers_listed) {
      // A device without an IP stack reaches no server.
      if (d.l3) check.servers = aaa_group_servers(d.ios.aaa, method);
      check.servers_listed = true;
    }
    if (check.servers.empty()) {
      move_to_next_method(check);
      continue;
    }
    auto [server, key] = std::move(check.servers.front());
    check.servers.erase(check.servers.begin());
    check.job = method == AaaMethod::GroupRadius
                    ? start_radius_request(world, dev, server, std::move(key), check.user, check.password)
                    : start_tacacs_request(world, dev, server, check.user, check.password, std::move(key));
    return AaaOutcome::Waiting;
  }
  return AaaOutcome::Refused;
}

}  // namespace qmx
