// The IPv4 packet record's reader and writer, compiled here once for every
// unit that saves a packet; the UDP and TCP payloads have units of their own.
#include "pdu/ipv4.h"

QMX_RECORD_INSTANTIATE(qmx::Ipv4Packet);
