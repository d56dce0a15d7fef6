// Texts of the IP Configuration page read from the device: the DHCPv6
// status and the IPv6 texts come from the IPv6 stack's host settings.
#pragma once

#include "sim/ipv6/host_ipv6.h"  // dhcpv6_status_text
