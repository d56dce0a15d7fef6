/*
 * Holds the rules behind the IoT pages: what a form shows, when its input is accepted and how
 * values become text. A thing's server settings are copied into the form once by load, edited
 * there, and go back to the world in apply, which writes only after the address has been read. The
 * account functions work on the service record directly, and adding repeats the test that tells
 * whether it is allowed.
 */
#include "gui/device_tabs/iot_forms.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/text.h"
#include "sim/iot/iot.h"
#include "sim/iot/iot_service_records.h"
#include "sim/ipv4/ip_interface.h"
#include "sim/kernel/world.h"

namespace qmx {

void IotServerForm::load(const World& world, DeviceKey dev) {
  if (loaded) return;
  // Set before the lookup, so a device that is missing or no thing also counts as loaded, with
  // mode None and empty texts.
  loaded = true;
  const Device* d = world.devices.get(dev);
  if (!d || !d->iot) {
    mode = IotServerMode::None;
    address_text.clear();
    user_text.clear();
    password_text.clear();
    return;
  }
  const IotServerSetting& s = d->iot->server;
  mode = s.on ? IotServerMode::RemoteServer : IotServerMode::None;
  address_text = s.address ? s.address->to_text() : std::string();
  user_text = s.user;
  password_text = s.password;
}

bool IotServerForm::apply(World& world, DeviceKey dev) {
  message.reset();
  IotServerSetting setting;
  setting.on = mode == IotServerMode::RemoteServer;
  // With None chosen the address text is not read at all: a bad one cannot block switching off,
  // and the setting goes out without an address. With the server chosen, a blank address is
  // accepted too.
  if (setting.on) {
    const std::string text = trim(address_text);
    if (!text.empty()) {
      setting.address = Ipv4Addr::parse(text);
      if (!setting.address) {
        message = std::string(kIotAddressError);
        return false;
      }
    }
  }
  setting.user = trim(user_text);
  // The password is the learner's exactly: a blank in it is part of it.
  setting.password = password_text;
  set_iot_server_setting(world, dev, setting);
  return true;
}

std::string thing_status_line(const World& world, DeviceKey dev) {
  const Device* d = world.devices.get(dev);
  if (!d || !d->iot) return {};
  return iot_status_text(d->iot->status, d->iot->server.address);
}

std::string_view thing_help_text(ThingType type) {
  const auto& props = thing_type_info(type).properties;
  const bool actuator = std::any_of(props.begin(), props.end(), [](const ThingProperty& p) { return p.settable; });
  return actuator ? "Change it here as if by hand; the registration server can change it too."
                  : "A sensor. Set its reading here to try out what happens when it senses something.";
}

int32_t thing_shown_value(const IotThing& thing, std::size_t index) {
  // A kind with 3 properties and a state of 2 values shows index 2 by its start value; index 3
  // gives 0.
  if (index < thing.state.size()) return thing.state[index];
  const auto& props = thing_type_info(thing.thing).properties;
  return index < props.size() ? props[index].def : 0;
}

std::string iot_server_address_text(const World& world, DeviceKey server) {
  const IpStack* ip = ip_stack(world, server);
  if (ip && !ip->ifaces.empty() && ip->ifaces[0].v4) return ip->ifaces[0].v4->addr.to_text();
  return "this server's address";
}

bool iot_account_addable(const IotService& service, std::string_view user, std::string_view password) {
  const std::string name = trim(user);
  // Only the name is trimmed: " ann " clashes with "ann", while a password of blanks counts as
  // one.
  if (name.empty() || password.empty()) return false;
  return std::none_of(service.accounts.begin(), service.accounts.end(),
                      [&](const IotAccount& a) { return a.name == name; });
}

bool add_iot_account(IotService& service, std::string& user, std::string& password) {
  if (!iot_account_addable(service, user, password)) return false;
  service.accounts.push_back(IotAccount{trim(user), password});
  user.clear();
  password.clear();
  return true;
}

std::string registered_thing_values(const RegisteredThing& thing) {
  const auto& props = thing_type_info(thing.thing).properties;
  std::vector<std::string> parts;
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (std::size_t i = 0; i < props.size() && i < thing.state.size(); ++i) {
    std::string part(props[i].name);
    part += ": ";
    part += value_text(props[i], thing.state[i]);
    if (props[i].is_number()) {
      part += ' ';
      part += props[i].unit;
    }
    parts.push_back(std::move(part));
  }
  return join(parts, ", ");
}

}  // namespace qmx
