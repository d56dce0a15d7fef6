// The IPv6 stack's records' readers and writers, compiled here once.
#include "sim/ipv6/ipv6_records.h"

QMX_RECORD_INSTANTIATE(qmx::V6Stack);
