// The IPv4 stack's records' readers and writers, compiled here once; its routing processes, IPv6 and TCP have units of their own.
#include "sim/ipv4/acl_records.h"
#include "sim/ipv4/arp.h"
#include "sim/ipv4/ip_stack.h"
#include "sim/ipv4/l3if.h"
#include "sim/ipv4/nat_records.h"
#include "sim/ipv4/routes.h"

QMX_RECORD_INSTANTIATE(qmx::IpStack);
QMX_RECORD_INSTANTIATE(qmx::L3If);
QMX_RECORD_INSTANTIATE(qmx::AclTable);
QMX_RECORD_INSTANTIATE(qmx::NatConfig);
QMX_RECORD_INSTANTIATE(qmx::AclEntry);
QMX_RECORD_INSTANTIATE(qmx::Route);
QMX_RECORD_INSTANTIATE(qmx::NatRule);
QMX_RECORD_INSTANTIATE(qmx::ArpEntry);
QMX_RECORD_INSTANTIATE(qmx::StaticPort);
QMX_RECORD_INSTANTIATE(qmx::RouteSource);
QMX_RECORD_INSTANTIATE(qmx::Bind);
QMX_RECORD_INSTANTIATE(qmx::StaticRoute);
QMX_RECORD_INSTANTIATE(qmx::Pending);
