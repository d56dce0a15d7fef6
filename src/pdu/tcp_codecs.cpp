// The TCP payloads' reader and writer, compiled here once.
#include "pdu/tcp_record.h"

QMX_RECORD_INSTANTIATE(qmx::TcpPayload);
