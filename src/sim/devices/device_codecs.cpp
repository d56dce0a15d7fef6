// The device record's readers and writers, compiled here once; the protocol
// families have units of their own, and a device's copies, moves and
// comparison are compiled in device_copy.cpp, device_assign.cpp and
// device_equal.cpp.
#include "sim/devices/cloud_records.h"
#include "sim/devices/device.h"
#include "sim/devices/ios_config.h"

QMX_RECORD_INSTANTIATE(qmx::Device);
QMX_RECORD_INSTANTIATE(qmx::IosConfig);
QMX_RECORD_INSTANTIATE(qmx::CloudConfig);
