// The firewalls' records' readers and writers, compiled here once.
#include "sim/firewall/firewall_records.h"
#include "sim/firewall/host_firewall_records.h"

QMX_RECORD_INSTANTIATE(qmx::FirewallConfig);
QMX_RECORD_INSTANTIATE(qmx::HostFirewall);
QMX_RECORD_INSTANTIATE(qmx::FwRule);
QMX_RECORD_INSTANTIATE(qmx::PortRange);
