/*
 * Serves web pages on the server and delivers responses to the waiting job on the client.
 * http_request_received first offers the request to the IoT handler if that service is on, then
 * looks for a stored page under the name from http_page_name. http_response_received finds the job
 * through the connection, records the result and ends the exchange.
 */
#include "sim/services/applications/http_service.h"

#include <string>
#include <utility>

#include "sim/hooks.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"
#include "sim/services/tcp/tcp.h"
#include "sim/services/tcp/tcp_dispatch.h"

namespace qmx {

namespace {

std::string_view without_query(std::string_view path) { return path.substr(0, path.find('?')); }

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The result is a view into `path` or a literal, so `path` must outlive it. "/docs/a.html?x=1"
// gives "docs/a.html", and "/?x=1" gives "index.html".
std::string_view http_page_name(std::string_view path) {
  std::string_view p = without_query(path);
  const std::size_t first = p.find_first_not_of('/');
  if (first == std::string_view::npos) return "index.html";
  return p.substr(first);
}

void http_request_received(World& world, DeviceKey dev, std::size_t conn, const HttpRequest& request) {
  const Services& s = world.device(dev).services;
  if (s.iot.on) {
    // An empty result means the IoT handler does not claim the request, and the ordinary pages get
    // their turn.
    if (std::optional<HttpResponse> r = iot_web_handle(world, dev, request)) {
      tcp_reply(world, dev, conn, std::move(*r));
      return;
    }
  }
  const Services& services = world.device(dev).services;
  const std::string_view name = http_page_name(request.path);
  // 404 stands unless a page matches, so a switched-off HTTP service still answers. Page names
  // compare without ASCII case, and the first match wins.
  HttpResponse response{404, std::string(kHttpNotFoundBody), std::nullopt};
  if (services.http_on) {
    for (const WebPage& page : services.pages) {
      if (!equal_ascii_nocase(page.path, name)) continue;
      response.status = 200;
      response.body = page.body;
      break;
    }
  }
  world.note_in_owned(7, "HTTP GET " + std::string(without_query(request.path)) + " (host " + request.host +
                             "): respond " + std::to_string(response.status) + ".");
  tcp_reply(world, dev, conn, std::move(response));
}

void http_response_received(World& world, DeviceKey dev, std::size_t conn, const HttpResponse& response) {
  world.note_in_owned(7, "HTTP response " + std::to_string(response.status) + ".");
  const IpStack* ip = ip_stack(world, dev);
  if (!ip || conn >= ip->tcp.conns.size()) return;
  const std::optional<JobKey> job = ip->tcp.conns[conn].job;
  if (!job) return;
  world.record_job_result(*job, notice::HttpResponse{response.status, response.body, response.set_cookie});
  tcp_end_exchange(world, dev, conn);
}

}  // namespace qmx
