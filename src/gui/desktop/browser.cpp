/*
 * Loads pages for a simulated device as a small state machine stepped by poll. An address goes
 * straight to an HTTP request when it is a dotted quad and through a DNS lookup otherwise; the
 * job's notices then move the fetch from resolving to fetching to idle. The meta refresh timer is
 * looked at only while no fetch runs, and starts the same path again. Each running fetch owns one
 * job in the world, which has to be removed when the fetch is given up.
 */
#include "gui/desktop/browser.h"

#include <algorithm>
#include <utility>

#include "gui/desktop/browser_url.h"
#include "sim/kernel/world.h"
#include "sim/services/dns/dns.h"
#include "sim/services/tcp/tcp.h"

namespace qmx {

void Browser::set_page(std::optional<std::string> body) {
  page = std::move(body);
  ++generation;
}

void Browser::abandon(World& world) {
  if (const auto* r = std::get_if<fetch::Resolving>(&fetch)) world.remove_job(r->lookup);
  if (const auto* f = std::get_if<fetch::Fetching>(&fetch)) world.remove_job(f->request);
  fetch = fetch::Idle{};
}

void Browser::release(World& world) {
  abandon(world);
  refresh = refresh::None{};
}

void Browser::go(World& world, DeviceKey dev) {
  set_page(std::nullopt);
  // Unlike this, a link, a form or a refresh calls navigate directly, and the old page stays up
  // until a response or an error replaces it.
  navigate(world, dev, std::nullopt);
}

void Browser::navigate(World& world, DeviceKey dev, std::optional<std::string> form) {
  device = dev;
  refresh = refresh::None{};
  UrlParts parts = parse_url(url);
  if (parts.host.empty()) return;
  // The results of a fetch this navigation replaces are never read: its job
  // goes now rather than lingering in the world.
  abandon(world);
  if (is_dotted_quad(parts.host)) {
    const Ipv4Addr server = *Ipv4Addr::parse(parts.host);
    status = "Connecting to " + server.to_text() + "…";
    // The request is started before `parts.host` is moved into the state on the next line; the
    // other order would pass on an emptied name.
    const JobKey job = start_request(world, dev, server, parts.host, parts.path, std::move(form));
    fetch = fetch::Fetching{std::move(parts.host), job};
    return;
  }
  if (const std::optional<JobKey> lookup = start_dns_lookup(world, dev, parts.host)) {
    status = "Resolving " + parts.host + "…";
    fetch = fetch::Resolving{std::move(parts.host), std::move(parts.path), std::move(form), *lookup};
    return;
  }
  status = std::string(kNoDnsServerText);
  set_page(std::nullopt);
}

JobKey Browser::start_request(World& world, DeviceKey dev, Ipv4Addr server, const std::string& host,
                              const std::string& path, std::optional<std::string> form) {
  std::optional<std::string> cookie;
  // Cookies are keyed by the host as written in the address, so one server reached by name and by
  // number has two separate entries.
  if (auto it = cookies.find(host); it != cookies.end()) cookie = it->second;
  return start_http_request(world, dev, server, host, path, std::move(form), std::move(cookie));
}

void Browser::poll(World& world) {
  if (!device) return;
  // Takes the state out and leaves Idle behind. A path that still has to wait must put it back, or
  // the fetch is forgotten.
  FetchState state = std::exchange(fetch, fetch::Idle{});
  if (std::holds_alternative<fetch::Idle>(state)) {
    if (std::holds_alternative<refresh::None>(refresh) || world.clock < refresh_due) return;
    // Read before navigate, which resets `refresh` and so makes the timer fire once per response.
    if (const auto* g = std::get_if<refresh::Goto>(&refresh)) url = join_url(url, g->target);
    navigate(world, *device, std::nullopt);
    return;
  }
  if (auto* f = std::get_if<fetch::Fetching>(&state)) {
    const JobNotices got = world.take_job_notices(f->request);
    bool answered = false;
    for (const JobNotice& n : got.notices) {
      if (const auto* r = std::get_if<notice::HttpResponse>(&n)) {
        answered = true;
        status = r->status == 200 ? std::string("Done") : "HTTP " + std::to_string(r->status);
        if (r->set_cookie) {
          // A cookie with an empty value, such as "user=", deletes the host's entry; "user=ann"
          // replaces it whole.
          if (!r->set_cookie->empty() && r->set_cookie->back() == '=')
            cookies.erase(f->host);
          else
            cookies[f->host] = *r->set_cookie;
        }
        refresh = refresh::None{};
        if (const std::optional<MetaRefresh> m = parse_meta_refresh(r->body)) {
          // The clock counts microseconds: 5 seconds add 5,000,000. Widening first keeps the
          // product in 64 bits.
          refresh_due = world.clock + uint64_t{m->seconds} * 1'000'000;
          if (m->target)
            refresh = refresh::Goto{*m->target};
          else
            refresh = refresh::Reload{};
        }
        // A page that reloads with the same body keeps what was typed into its fields.
        if (!page || *page != r->body) inputs.clear();
        set_page(r->body);
      } else if (const auto* e = std::get_if<notice::Error>(&n)) {
        // An error after the response, in the same batch, does not wipe the page just received.
        if (answered) continue;
        status = e->text == kTcpRefused ? "Server Reset Connection" : "Request Timeout";
        set_page(std::nullopt);
      }
    }
    if (!got.finished) fetch = std::move(state);
    return;
  }
  auto& r = std::get<fetch::Resolving>(state);
  const JobNotices got = world.take_job_notices(r.lookup);
  for (const JobNotice& n : got.notices) {
    const auto* a = std::get_if<notice::DnsAnswer>(&n);
    if (!a) continue;
    // The first answer decides; the lookup has nothing more to say.
    world.remove_job(r.lookup);
    if (a->address) {
      status = "Connecting to " + a->address->to_text() + "…";
      const JobKey job = start_request(world, *device, *a->address, r.host, r.path, std::move(r.form));
      fetch = fetch::Fetching{std::move(r.host), job};
      return;
    }
    break;
  }
  // Waits on only while the job runs and has given no answer. An answer without an address, or a
  // job that ended silently, falls through to the unresolved text.
  if (!got.finished && std::none_of(got.notices.begin(), got.notices.end(), [](const JobNotice& n) {
        return std::holds_alternative<notice::DnsAnswer>(n);
      })) {
    fetch = std::move(state);
    return;
  }
  status = std::string(kUnresolvedText);
  set_page(std::nullopt);
}

}  // namespace qmx
