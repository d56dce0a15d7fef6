// The wireless pages of a device window: the PC Wireless page of a
// computer, the home router's setup, the cloud's pairs, and the access point
// and controller pages, over the window's WirelessForms.
#pragma once

#include <string>
#include <string_view>

#include "gui/device_tabs/wireless_forms.h"

namespace qmx {

struct App;
struct DeviceWindow;

void pc_wireless_page(App& app, DeviceWindow& win);
void home_router_page(App& app, DeviceWindow& win);
void cloud_page(App& app, DeviceWindow& win);
void access_point_page(App& app, DeviceWindow& win);
void controller_page(App& app, DeviceWindow& win);

// The shared rows, each ending its grid row.
void form_text_row(const char* label, std::string& text, const char* hint);
void form_password_row(const char* label, std::string& text);
void wlan_form_rows(const std::string& page_id, WlanForm& form);
void form_status_line(const WirelessForms& f);

}  // namespace qmx
