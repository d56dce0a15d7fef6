// The wireless records' readers and writers, compiled here once.
#include "sim/wireless/home_router_records.h"
#include "sim/wireless/wireless_records.h"

QMX_RECORD_INSTANTIATE(qmx::Wireless);
QMX_RECORD_INSTANTIATE(qmx::HomeSettings);
