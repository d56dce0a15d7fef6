// The IoT server's web pages: sign-up and sign-in with a session cookie, the
// devices page with live values and one-click settings, and the conditions
// page. Served on the HTTP port ahead of the ordinary pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "pdu/tcp.h"
#include "sim/kernel/keys.h"

namespace qmx {

struct World;

// The most sign-ins kept; a newer one drops the oldest.
inline constexpr std::size_t kIotMaxSessions = 32;

using FormFields = std::vector<std::pair<std::string, std::string>>;
FormFields parse_form_fields(std::string_view text);
// The first value named exactly `name`, or an empty text.
std::string form_field(const FormFields& fields, std::string_view name);
std::string html_escape(std::string_view text);
std::string iot_web_frame(std::string_view title, std::optional<int> refresh_seconds, std::string_view body);

Status iot_web_add_rule(World& world, DeviceKey server, const std::string& user, const FormFields& fields);
std::optional<HttpResponse> iot_web_handle(World& world, DeviceKey server, const HttpRequest& request);

}  // namespace qmx
