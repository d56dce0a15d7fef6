// The services' records' readers and writers, compiled here once.
#include "sim/services/login/aaa_records.h"
#include "sim/services/dhcp/dhcp_records.h"
#include "sim/services/login/login_security_records.h"
#include "sim/services/ntp/ntp_records.h"
#include "sim/services/services_records.h"
#include "sim/services/tcp/tcp_records.h"

// Services, NtpConfig and LoginSecurity are declared with QMX_RECORD_EXTERN in their headers, and
// each needs its matching line here. A record newly declared that way needs one too, in a single
// unit.
QMX_RECORD_INSTANTIATE(qmx::Services);
QMX_RECORD_INSTANTIATE(qmx::TcpTable);
QMX_RECORD_INSTANTIATE(qmx::DhcpClient);
QMX_RECORD_INSTANTIATE(qmx::AaaConfig);
QMX_RECORD_INSTANTIATE(qmx::TcpConn);
QMX_RECORD_INSTANTIATE(qmx::NtpConfig);
QMX_RECORD_INSTANTIATE(qmx::LoginSecurity);
QMX_RECORD_INSTANTIATE(qmx::AaaServer);
