// The packet records' readers and writers, compiled here once for every unit that saves a packet.
#include "pdu/ipv4.h"
#include "pdu/tcp_record.h"
#include "pdu/udp.h"

QMX_RECORD_INSTANTIATE(qmx::Ipv4Packet);
QMX_RECORD_INSTANTIATE(qmx::TcpPayload);
QMX_RECORD_INSTANTIATE(qmx::UdpPayload);
