// Worlds for the wireless tests: access points and stations set down at
// chosen spots of one place, so distances are exact.
#pragma once

#include <string>

#include "sim/ipv4_fixture.h"
#include "sim/wireless/capwap.h"
#include "sim/wireless/wireless.h"

namespace qmx::test {

struct RadioWorld : IpWorld {
  DeviceKey at(std::string_view templ, float x, float y) {
    const DeviceKey k = add(templ);
    w.device(k).phys_pos = Point{x, y};
    return k;
  }

  void offer(DeviceKey ap, std::string ssid, WlanSecurity security = WlanSecurity::Open, std::string pass = {},
             float range = 50.0f) {
    ApRadio r;
    r.wlan.ssid = std::move(ssid);
    r.wlan.security = security;
    r.wlan.passphrase = std::move(pass);
    r.range_m = range;
    set_ap_radio(w, ap, r);
  }

  void profile(DeviceKey st, std::string ssid, WlanSecurity security = WlanSecurity::Open, std::string pass = {}) {
    Station s;
    s.ssid = std::move(ssid);
    s.security = security;
    s.passphrase = std::move(pass);
    set_station_config(w, st, s);
  }

  // The access point the station is linked to, if any.
  std::optional<DeviceKey> joined(DeviceKey st) const {
    const auto a = associated_access_point(w, st);
    if (!a) return std::nullopt;
    return a->first;
  }

  // Every note text of the trace, in order, at one device (or all).
  std::vector<std::string> notes(std::optional<DeviceKey> dev = std::nullopt, uint64_t from = 0) const {
    std::vector<std::string> out;
    for (const TraceRecord& r : w.trace.records) {
      if (r.seq < from || (dev && r.device != *dev)) continue;
      for (const TraceNote& n : r.in_notes) out.emplace_back(n.text);
      for (const TraceNote& n : r.out_notes) out.emplace_back(n.text);
    }
    return out;
  }
  bool noted(std::string_view text, std::optional<DeviceKey> dev = std::nullopt, uint64_t from = 0) const {
    const auto all = notes(dev, from);
    return std::find(all.begin(), all.end(), text) != all.end();
  }
};

}  // namespace qmx::test
