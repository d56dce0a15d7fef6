// The device record's readers and writers, and a device's copies, moves and
// comparison, compiled here once; the protocol families have units of their own.
#include "sim/devices/cloud_records.h"
#include "sim/devices/device.h"
#include "sim/devices/ios_config.h"

QMX_RECORD_INSTANTIATE(qmx::Device);
QMX_RECORD_INSTANTIATE(qmx::IosConfig);
QMX_RECORD_INSTANTIATE(qmx::CloudConfig);

namespace qmx {

Device::Device() = default;
Device::Device(const Device&) = default;
Device::Device(Device&&) noexcept = default;
Device& Device::operator=(const Device&) = default;
Device& Device::operator=(Device&&) noexcept = default;
Device::~Device() = default;
bool operator==(const Device&, const Device&) = default;

}  // namespace qmx
