// What the IP Configuration page asks of the host: the DHCP client's request
// and status, and the IPv6 setting and its texts, all the simulator's own.
#pragma once

#include "shell/ios/gui_services.h"     // dhcp_status_text
#include "sim/ipv6/host_ipv6.h"         // the IPv6 setting and its texts
#include "sim/kernel/keys.h"
#include "sim/services/dhcp/dhcp_client.h"  // start_dhcp_request
