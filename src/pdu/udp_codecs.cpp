// The UDP payloads' reader and writer, compiled here once.
#include "pdu/udp.h"

QMX_RECORD_INSTANTIATE(qmx::UdpPayload);
