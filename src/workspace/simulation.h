// Simulation mode below the windows: stepping the network one listed event
// at a time and back again, the event list's filters and starting number, and
// the scenario PDUs (test pings the learner fires from one device to an
// address) with the state of their last sending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "pdu/addr.h"
#include "sim/kernel/event_rows.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/world.h"
#include "workspace/gui_records.h"

namespace qmx {

// How far one Forward looks ahead for a listed event, in simulated µs.
inline constexpr uint64_t kStepLookahead = 120'000'000;
inline constexpr std::size_t kStepHistoryLimit = 300;

// What Back must give the PDU list besides the world: each PDU's job,
// replies and state, and the superseded jobs still being collected.
struct PduRun {
  uint32_t id = 0;
  std::optional<JobKey> job;
  uint32_t replies = 0;
  PduState state = PduState::Waiting;
};
struct PduMemory {
  std::vector<PduRun> pdus;
  std::vector<JobKey> orphans;
};

// The "Create Complex PDU" form; its texts survive closing the window.
struct ComplexPduForm {
  std::optional<DeviceKey> src;
  std::string dst;
  std::string size = "32";
  std::string ttl = "32";
  std::string count = "1";
  std::optional<std::string> error;
};

struct SimulationPanel {
  std::optional<uint64_t> inspected;  // trace number shown in the PDU information window
  ComplexPduForm complex_form;
  SnapshotHistory history{{}, kStepHistoryLimit};
  std::deque<PduMemory> pdu_history;  // one per entry of `history`, same order
  // How many edits of the network had been made when `history` began; Back
  // never leads to a network from before a later edit.
  uint64_t history_edits = 0;
  PduKindSet filters = all_pdu_kinds();
  uint64_t first_seq = 0;
  float rate = 2.0f;
  float auto_elapsed = 0.0f;
  float progress = 1.0f;
  uint32_t next_pdu_id = 1;
  bool complex_open = false;
  bool auto_play = false;
  uint8_t info_tab = 0;

  // A Forward under way: the clock it may run to and the kinds it stops at.
  // A long search runs a budget of events per frame.
  std::optional<uint64_t> step_until;
  PduKindSet step_filters;
  // Records the step's filters passed over: a step that found none to show
  // after hiding some says the filters hid them.
  uint64_t step_hidden = 0;
  // Jobs of earlier sendings (Fire again, Delete): collected and removed
  // once finished, their results not counted.
  std::vector<JobKey> orphan_jobs;
};

enum class StepResult : uint8_t { Reached, NoEvent, Running };

inline constexpr const char* kNoMoreEvents = "No more events. Create a PDU or switch to Realtime.";
inline constexpr const char* kEventsHidden =
    "Events ran, but the filters hide every one of them. Show their kinds under Event List Filters, "
    "or switch to Realtime.";

// Capture / Forward: snapshot, then run events until a record of a listed
// kind appears (Reached), the look-ahead passes or the queue runs dry
// (NoEvent: the snapshot goes, auto-play stops; `step_hidden` then counts
// the records the filters hid), or the budget of events is
// spent (Running: call again next frame). Called again while a step is under
// way, it carries that step on.
StepResult step_to_next_event(SimulationPanel& panel, World& world, const std::vector<UserPdu>& pdus,
                              std::optional<std::size_t> budget = std::nullopt);
// Back: the newest snapshot comes back, with the PDUs' state of that moment;
// a step under way is abandoned. False with nothing to go back to.
bool step_back(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus);
// Told the number of edits of the network made so far, before each step
// and each Back: when one was made since the history began, the history
// starts afresh from the network as edited. The steps taken after the edit
// still go back; undo, not Back, takes the edit itself back.
void follow_network_edits(SimulationPanel& panel, uint64_t network_edits);
// Entering simulation mode, "Reset Simulation", leaving for realtime.
void enter_simulation(SimulationPanel& panel, const World& world);
void reset_simulation(SimulationPanel& panel, const World& world);
void leave_simulation(SimulationPanel& panel);

// One frame of the step animation and auto-play, `dt` in seconds.
struct SimTick {
  bool repaint = false;  // another frame is wanted
  bool step = false;     // auto-play's step is due now
};
SimTick sim_tick(SimulationPanel& panel, float dt);

// --- Scenario PDUs ---

// A new PDU, sent at once, appended to `pdus`.
UserPdu& fire_pdu(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus, DeviceKey src, Ipv4Addr dst,
                  std::string label, uint16_t size, uint8_t ttl, uint32_t count);
// "Fire": the first PDU with the id sends again.
void fire_again(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus, uint32_t id);
// "Delete": every PDU with the id goes; a running job is left to finish.
bool delete_pdu(SimulationPanel& panel, std::vector<UserPdu>& pdus, uint32_t id);
// Once a frame: the jobs' new results become replies and states; finished
// jobs leave the world.
void update_pdu_status(SimulationPanel& panel, World& world, std::vector<UserPdu>& pdus);

// The source choices: every device with an IP stack, in device order.
std::vector<std::pair<DeviceKey, std::string>> collect_device_choices(const World& world);

struct PduRequest {
  DeviceKey src;
  Ipv4Addr dst;
  uint16_t size = 0;
  uint8_t ttl = 0;
  uint32_t count = 0;
};
// The form checked in order; the error is the message the window shows.
Result<PduRequest> check_complex_form(const ComplexPduForm& form);

}  // namespace qmx
