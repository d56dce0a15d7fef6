// The web server of a Server device on TCP port 80 and the response side of
// the browser's request job.
#pragma once

#include <cstddef>
#include <string_view>

#include "pdu/tcp.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

inline constexpr std::string_view kHttpNotFoundBody = "<html><body><h1>404 Not Found</h1></body></html>";

// The page name a request path asks for: the path without its query and its
// leading slashes, "index.html" when nothing is left.
std::string_view http_page_name(std::string_view path);

// Server: answers the request on connection `conn` of the device.
void http_request_received(World& world, DeviceKey dev, std::size_t conn, const HttpRequest& request);
// Client: hands the response to the connection's job and closes.
void http_response_received(World& world, DeviceKey dev, std::size_t conn, const HttpResponse& response);

}  // namespace qmx
