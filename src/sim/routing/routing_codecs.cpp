// The routing processes' records' readers and writers, compiled here once.
#include "sim/routing/eigrp/eigrp_records.h"
#include "sim/routing/ospf/ospf_records.h"
#include "sim/routing/ospf6/ospf6_records.h"
#include "sim/routing/rip/rip_records.h"

QMX_RECORD_INSTANTIATE(qmx::Ospf);
QMX_RECORD_INSTANTIATE(qmx::Ospf6);
QMX_RECORD_INSTANTIATE(qmx::Eigrp);
QMX_RECORD_INSTANTIATE(qmx::Rip);
