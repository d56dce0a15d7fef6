// What a device starts with: its identity derived from the serial number,
// the name prefix of its kind, the operating-system image a switch or router
// carries, the defaults of each kind, and the small lookups on ports and
// layer-3 interfaces that the defaults and the module code share with the
// rest of the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdu/addr.h"
#include "pdu/file.h"
#include "sim/devices/catalogue.h"
#include "sim/devices/device_kind.h"
#include "sim/devices/ifname.h"
#include "sim/iot/iot_thing_records.h"
#include "sim/ipv4/ip_stack.h"
#include "sim/services/services_records.h"

namespace qmx {

// --- Identity ---

// "QMX" and the serial as eight upper-case hex digits: serial 26 is QMX0000001A.
std::string serial_text(uint32_t serial);

// The base MAC of a device with this serial: the serial scattered by the
// golden-ratio multiplier, first and last byte zero so that the port MACs
// (offsets of at most a couple of hundred) only change the last byte.
MacAddr base_mac_for_serial(uint32_t serial);

// The base MAC read as a 48-bit number plus an offset, written back in six
// bytes (the addition wraps within 48 bits).
MacAddr mac_plus(const MacAddr& base, uint64_t offset);

// "Router", "MLSwitch", "WLC" ... the stem of a new device's name.
std::string_view device_name_prefix(DeviceKind kind);

// --- IoT things ---

// The thing kind of the "iot-<thing>" model keys, compared exactly; none for
// every other text.
std::optional<ThingType> iot_thing_index(std::string_view model_key);
// "Lamp", "TempSensor" ... the stem of a thing's device name.
std::string_view thing_name_prefix(ThingType thing);
// The start value of each property of the thing kind, in property order.
std::vector<int32_t> thing_default_state(ThingType thing);

// --- Images and services ---

// "qmx-<key>.bin" with the size of the model's kind. For switch,
// multilayer-switch and router models.
FileData ios_image_file(const DeviceModel& model);

// Whether devices of this kind carry an operating-system image in flash.
bool kind_has_ios_image(DeviceKind kind);

// The services of a new or factory-reset device: the record's defaults with
// the HTTP server on and serving its Welcome page.
Services device_default_services();

// --- Layer-3 interface lookups ---

// The interface with an equal name (kind, numbers and sub-interface), or none.
std::optional<std::size_t> find_interface(const IpStack& stack, const IfName& name);
// The interface bound to the port itself (not a sub-interface of it), or none.
std::optional<std::size_t> interface_for_port(const IpStack& stack, std::size_t port);
// Appends a routed interface for the port at `port`: no address, DHCP off,
// administratively up. Returns its position.
std::size_t add_interface(IpStack& stack, IfName name, std::size_t port, const MacAddr& mac);
std::optional<std::size_t> find_vlan_interface(const IpStack& stack, uint16_t vlan);
// The VLAN interface of `vlan`, appended when missing. A new Vlan1 starts
// administratively down, every other one up.
std::size_t ensure_vlan_interface(IpStack& stack, uint16_t vlan, const MacAddr& mac);

// The IP stack's share of a device's runtime reset: learned ARP entries,
// waiting packets, dynamic routes and translations, the routing engines'
// learned state, TCP connections, the DHCP client and the addresses it and
// IPv6 autoconfiguration gave go; the configuration stays.
void reset_ip_runtime(IpStack& stack);

}  // namespace qmx
