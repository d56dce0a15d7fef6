// The IoT thing's records' readers and writers, compiled here once.
#include "sim/iot/iot_service_records.h"
#include "sim/iot/iot_thing_records.h"

QMX_RECORD_INSTANTIATE(qmx::IotThing);
QMX_RECORD_INSTANTIATE(qmx::IotService);
QMX_RECORD_INSTANTIATE(qmx::IotServerSetting);
QMX_RECORD_INSTANTIATE(qmx::IotRule);
