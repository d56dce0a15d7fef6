// The scenario PDUs as the windows show them: the "SCENARIO PDUS" list with
// Fire and Delete, the "Create Complex PDU" form and the PDU information
// window for the event the learner opened.
#pragma once

#include <cstdint>
#include <string>

#include "pdu/addr.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/trace.h"

namespace qmx {

struct App;
struct UserPdu;
struct World;

// A new scenario PDU from `src`, sent at once; the workspace is changed.
void fire_user_pdu(App& app, DeviceKey src, Ipv4Addr dst, std::string label, uint16_t size, uint8_t ttl,
                   uint32_t count);
// Once a frame, in both modes, before anything is drawn.
void update_pdu_status(App& app);
// "Create PDU": the form checked; on success the PDU is fired and the window
// closes, on failure the message stays in the form.
void create_complex_pdu(App& app);

// A row's route in the scenario PDU list: the source's name ("?" once it is
// gone), an arrow and the destination's label.
std::string pdu_route_text(const World& world, const UserPdu& pdu);
// The list and the mode switch below it (the palette's PDU column).
void scenario_pdu_list(App& app);
// The complex PDU form and the PDU information window.
void pdu_windows(App& app);

// "At device R1 — time 2.016 s".
std::string record_place_text(const TraceRecord& record);

}  // namespace qmx
