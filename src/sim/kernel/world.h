// The world: the whole simulated network as one deep-copyable value. Every
// device, cable, job, queued event and trace record lives here, with the
// simulated clock, the random generator and the settings. Everything outside
// refers to a device, link or job by key and is lent the world for one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/chacha8.h"
#include "base/result.h"
#include "base/slot_table.h"
#include "base/u128.h"
#include "pdu/addr.h"
#include "pdu/frame.h"
#include "pdu/icmp.h"
#include "pdu/ipv4.h"
#include "record/schema.h"
#include "sim/devices/device.h"
#include "sim/devices/load_check.h"
#include "sim/kernel/events.h"
#include "sim/kernel/jobs.h"
#include "sim/kernel/keys.h"
#include "sim/kernel/links.h"
#include "sim/kernel/places.h"
#include "sim/kernel/port_index.h"
#include "sim/kernel/rng_record.h"
#include "sim/kernel/slot_table_record.h"
#include "sim/kernel/timers.h"
#include "sim/kernel/trace.h"

namespace qmx {

// Every new network starts from this seed, so it always draws the same
// sequence; a saved world carries its generator state instead.
inline constexpr uint64_t kWorldSeed = 0x514D'5821'0C0F'FEE5ull;

// The end of simulated time, some 146 000 years in: the clock never passes
// it, an event that would fall due later is dropped, and a saved world whose
// clock lies beyond it does not open. Timers are armed a bounded time ahead
// (even a saved timeout of 2^32 minutes is some 8000 years), so no sum of a
// time and a delay comes near wrapping the 64-bit clock.
inline constexpr uint64_t kLatestClock = uint64_t{1} << 62;

// The farthest word position of the world's generator, far beyond what any
// world draws: a saved world whose generator stands past it does not open,
// and a generator that gets there starts its stream over, so every position
// a world saves is one it opens with.
inline constexpr U128 kLatestWordPos = U128{1} << 63;

struct Settings {
  bool fast_stp = false;
  uint64_t trace_cap = 20000;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// A log message waiting to go out as a syslog datagram.
struct SyslogItem {
  DeviceKey device;
  Ipv4Addr host;
  std::string text;
  friend bool operator==(const SyslogItem&, const SyslogItem&) = default;
};

// How a budgeted run ended. `finished` is false when the budget ran out with
// events still due; the clock then stands at the last event that ran.
struct AdvanceResult {
  uint64_t clock = 0;
  bool finished = true;
  friend bool operator==(const AdvanceResult&, const AdvanceResult&) = default;
};

struct CaptureResult {
  bool accepted = false;
  bool finished = true;
  friend bool operator==(const CaptureResult&, const CaptureResult&) = default;
};

// The frames of the event being handled, so that a frame sent on as it came,
// or sent alike out of several ports, is shared rather than copied. Runtime
// state of one event: empty between events, never copied, and no part of a
// world's value.
struct EventFrames {
  // The frame of the arrival being handled.
  SharedFrame arriving;
  // The frame the last send of this event made.
  SharedFrame made;
  // What the arrival being handled carried of its passing on.
  uint32_t arriving_hops = 0;
  bool arriving_looping = false;

  EventFrames() = default;
  EventFrames(const EventFrames&) {}
  EventFrames& operator=(const EventFrames&) {
    clear();
    return *this;
  }
  ~EventFrames() = default;
  void clear() {
    arriving.reset();
    made.reset();
    arriving_hops = 0;
    arriving_looping = false;
  }
  // The shared frame equal to `frame`, if this event has one.
  const SharedFrame* find(const Frame& frame) const {
    if (arriving && (&frame == arriving.get() || frame == *arriving)) return &arriving;
    if (made && (&frame == made.get() || frame == *made)) return &made;
    return nullptr;
  }
  friend bool operator==(const EventFrames&, const EventFrames&) { return true; }
};

struct SnapshotHistory;
struct PaletteEntry;
struct ConfigCapture;

struct World {
  // The world's members hold most of the simulator's types: their copies,
  // moves, destruction and comparison are compiled once, in world_codecs.cpp,
  // rather than in every file that holds a world.
  World();
  World(const World&);
  World(World&&) noexcept;
  World& operator=(const World&);
  World& operator=(World&&) noexcept;
  ~World();

  // saved
  SlotTable<DeviceKey, Device> devices;
  SlotTable<LinkKey, Link> links;
  uint64_t clock = 0;
  ChaCha8 rng;
  Settings settings;
  uint32_t next_serial = 1;
  Places places;
  // runtime, not saved
  SlotTable<JobKey, Job> jobs;
  EventQueue events;
  uint64_t event_seq = 0;
  TraceRing trace;
  OpenRecord current_record;
  TraceNotes pending_out_notes;
  EventFrames event_frames;
  LoopBound loop_bound;
  TraceNameCache trace_names;
  TracePhrases trace_phrases;
  PortIndex port_index;
  std::vector<SyslogItem> syslog_queue;

  // An empty world: no devices, links or jobs, clock 0, the default places.
  static World create(uint64_t seed = kWorldSeed);

  // The device of a live key. A stale key here is a broken invariant of the
  // caller (code that can meet one tests it first) and stops the program.
  Device& device(DeviceKey key);
  const Device& device(DeviceKey key) const;
  Device& device_mut(DeviceKey key) { return device(key); }

  // One 32-bit draw from the world's generator.
  uint32_t rand_u32() {
    if (rng.word_pos() >= kLatestWordPos) [[unlikely]]
      rng.set_word_pos(0);
    return rng.next_u32();
  }

  // --- Events and stepping ---
  void schedule(EventKind kind, uint64_t delay);
  // Whether an event `delay` after now still falls within simulated time.
  bool has_room(uint64_t delay) const { return clock <= kLatestClock && delay <= kLatestClock - clock; }
  bool step();
  uint64_t advance(uint64_t span);
  // The same with a budget of events: stops early, leaving the clock at the
  // last event run, once `max_events` events ran and more are due.
  AdvanceResult advance(uint64_t span, std::optional<std::size_t> max_events);
  bool advance_until(uint64_t limit, const std::function<bool(const TraceRecord&)>& accept);
  // Budgeted capture: a run that stopped early (finished false) is resumed
  // by calling again with the limit that remains.
  CaptureResult advance_until(uint64_t limit, const std::function<bool(const TraceRecord&)>& accept,
                              std::optional<std::size_t> max_events);
  void dispatch(Event&& event);
  std::vector<FrameInFlight> frames_in_flight() const;

  // --- Links and cabling ---
  std::variant<LinkKey, ConnectError> connect(PortRef a, PortRef b, CableKind cable);
  void disconnect(LinkKey link);
  std::optional<CableKind> auto_cable(PortRef a, PortRef b) const;
  void update_links();
  // Re-runs what depends on the parts of a device's configuration that
  // changed since the capture (sim/kernel/config_change.h): links, VTP,
  // spanning tree, the routing engines and HSRP, then the logging step.
  void config_changed(const ConfigCapture& before);
  void config_changed(DeviceKey dev, const ConfigCapture& before);
  // Sends a frame out of a port. A frame equal to the one being received
  // (a flood, a switch forwarding) shares it rather than being copied.
  void transmit(DeviceKey dev, std::size_t port, const Frame& frame);
  void transmit(DeviceKey dev, std::size_t port, Frame&& frame);
  void transmit(DeviceKey dev, std::size_t port, SharedFrame frame);
  std::optional<std::pair<LinkKey, const Link*>> port_link(PortRef port) const;
  // The positions of a live device's ports that have a cable, in port order,
  // and a port's short name: both valid until cabling or ports next change.
  std::span<const uint32_t> cabled_ports(DeviceKey dev) { return port_index.cabled(dev, device(dev).ports); }
  std::string_view port_short_name(DeviceKey dev, std::size_t port) {
    return port_index.short_name(dev, device(dev).ports, port);
  }
  bool port_link_up(DeviceKey dev, std::size_t port) const;
  // The same for a port of a device already at hand, which is not looked
  // up again: for the paths every frame takes.
  bool port_link_up(const Device& d, std::size_t port) const {
    if (port >= d.ports.size() || !d.ports[port].link) return false;
    const Link* link = links.get(*d.ports[port].link);
    return link && link->up;
  }
  std::optional<PortRef> peer_port(PortRef port) const;
  uint8_t port_light(PortRef port) const;
  Point device_position(DeviceKey dev) const;
  float link_length(const Link& link) const;

  // --- Device timers, power and removal ---
  void schedule_device_timer(DeviceKey dev, TimerKind timer, uint64_t delay);
  void arm_device_timers(DeviceKey dev);
  void run_device_timer(DeviceKey dev, const TimerKind& timer);
  void set_power(DeviceKey dev, bool on);
  void remove_device(DeviceKey dev);

  // --- Jobs ---
  JobKey insert_job(Job job) { return jobs.insert(std::move(job)); }
  void remove_job(JobKey key);
  JobNotices take_job_notices(JobKey key);
  std::vector<JobKey> device_job_keys(DeviceKey dev) const;
  void remove_device_jobs(DeviceKey dev);
  void record_job_result(JobKey key, JobNotice notice);
  void finish_job(JobKey key);
  void schedule_job_step(JobKey key, uint64_t delay);
  JobKey start_ping(DeviceKey dev, Ipv4Addr dst, const PingParams& params);
  void ping_tick(JobKey key);
  void ping_answer(JobKey key, uint16_t seq, ProbeResult result);
  JobKey start_traceroute(DeviceKey dev, Ipv4Addr dst, uint8_t probes, uint8_t max_ttl);
  void traceroute_step(JobKey key);
  void traceroute_answer(JobKey key, ProbeResult result);
  void run_job_step(JobKey key, uint32_t epoch);
  void job_answer_received(DeviceKey dev, const Ipv4Packet& packet, const IcmpMessage& message);

  // --- Trace ---
  void trace_begin(DeviceKey dev, DeviceKey from, const SharedFrame& frame);
  // The same for the device `d` that `dev` names, already looked up (null
  // for none).
  void trace_begin(const Device* d, DeviceKey dev, DeviceKey from, const SharedFrame& frame);
  void trace_flush();
  void note_in(uint8_t layer, std::string_view text);
  void note_in_owned(uint8_t layer, std::string text);
  void note_in_outcome(uint8_t layer, std::string_view text);
  void note_in_outcome_owned(uint8_t layer, std::string text);
  void note_out(uint8_t layer, std::string_view text);
  void note_out_owned(uint8_t layer, std::string text);
  // A note made of pieces, joined straight into the open record: for the
  // notes every frame gets, where building the text first would allocate.
  // Defined here so that each caller's few pieces are copied without a loop.
  [[gnu::always_inline]] void note_in_joined(uint8_t layer, std::initializer_list<std::string_view> parts) {
    if (current_record) current_record->in_notes.push_back_joined(layer, parts);
  }
  [[gnu::always_inline]] void note_out_joined(uint8_t layer, std::initializer_list<std::string_view> parts) {
    if (current_record) {
      current_record->out_notes.push_back_joined(layer, parts);
    } else if (settings.trace_cap != 0) {
      // Kept for the record of the next frame this event starts; with no
      // trace that record is never written.
      pending_out_notes.push_back_joined(layer, parts);
    }
  }
  // Whether a note made now is kept: false with the trace off, where a note's
  // text need not be built at all.
  bool notes_kept() const { return current_record || settings.trace_cap != 0; }
  // A joined note that also ends the open record dropped, with the note's text.
  [[gnu::always_inline]] void note_in_outcome_joined(uint8_t layer, std::initializer_list<std::string_view> parts) {
    if (!current_record) return;
    current_record->in_notes.push_back_joined(layer, parts);
    current_record->set_dropped(current_record->in_notes.back().text);
  }
  void set_trace_outcome(std::string_view text);
  // The text port_note_text keeps, looked up for the port's name.
  const std::string* find_port_note_text(TracePhrase phrase, DeviceKey dev, const Device& d, std::size_t port);
  // Stops the program when a kept text no longer says the port's name.
  void check_port_note_text(TracePhrase phrase, DeviceKey dev, const Device& d, std::size_t port,
                            const std::string* kept);
  // A note of one of the phrases nearly every frame gets, around the piece
  // `piece()` makes (asked for only when the text is not at hand), written
  // into `notes`: the pooled text where the phrase table has it, handed
  // back, else the text joined in place (null). `slot` and `key` say where
  // the text is remembered and for what (see TracePhrases).
  template <typename Piece>
  [[gnu::always_inline]] const std::string* push_phrase(TraceNotes& notes, uint8_t layer, TracePhrase phrase,
                                                        std::size_t slot, std::string_view key, Piece&& piece) {
    if (const std::string* text = trace_phrases.get(phrase, slot, key, piece)) {
      notes.push_back_pooled(layer, text);
      return text;
    }
    const TracePhraseText& t = kTracePhraseTexts[static_cast<std::size_t>(phrase)];
    notes.push_back_joined(layer, {t.before, piece(), t.after});
    return nullptr;
  }
  template <typename Piece>
  [[gnu::always_inline]] void note_out_phrase(uint8_t layer, TracePhrase phrase, std::size_t slot,
                                              std::string_view key, Piece&& piece) {
    if (!notes_kept()) return;
    push_phrase(current_record ? current_record->out_notes : pending_out_notes, layer, phrase, slot, key, piece);
  }
  // A phrase's note that also ends the open record dropped, with its text.
  template <typename Piece>
  [[gnu::always_inline]] void note_in_outcome_phrase(uint8_t layer, TracePhrase phrase, std::size_t slot,
                                                     std::string_view key, Piece&& piece) {
    if (!current_record) return;
    if (const std::string* text = push_phrase(current_record->in_notes, layer, phrase, slot, key, piece))
      current_record->set_dropped(text);
    else
      current_record->set_dropped(current_record->in_notes.back().text);
  }
  // The pooled text of a port's phrase (PortReceives or PortSends) for port
  // `port` of `d`, the device `dev` names: kept with the port once found
  // (see PortNoteTexts), so that the note nearly every frame gets reads the
  // port's own line and nothing else. Null once the note pool is full.
  [[gnu::always_inline]] const std::string* port_note_text(TracePhrase phrase, DeviceKey dev, const Device& d,
                                                           std::size_t port) {
    const PortNoteTexts& texts = d.ports[port].note_texts;
    const std::string*& kept = phrase == TracePhrase::PortSends ? texts.sends : texts.receives;
#ifndef NDEBUG
    if (kept) check_port_note_text(phrase, dev, d, port, kept);
#endif
    if (!kept) kept = find_port_note_text(phrase, dev, d, port);
    return kept;
  }
  // A port's phrase note written into `notes`: its kept text, or, where the
  // note pool has no room, the text joined in place.
  void push_port_note(TraceNotes& notes, TracePhrase phrase, DeviceKey dev, const Device& d, std::size_t port) {
    if (const std::string* text = port_note_text(phrase, dev, d, port)) {
      notes.push_back_pooled(1, text);
      return;
    }
    const TracePhraseText& t = kTracePhraseTexts[static_cast<std::size_t>(phrase)];
    notes.push_back_joined(1, {t.before, port_index.short_name(dev, d.ports, port), t.after});
  }
  // The port's receiving note ("Port Fa0/1 receives the frame.") in the open
  // record.
  void note_in_port_receives(DeviceKey dev, const Device& d, std::size_t port) {
    if (current_record) push_port_note(current_record->in_notes, TracePhrase::PortReceives, dev, d, port);
  }

  // --- Device creation, modules and loading ---
  // Places a device made from a palette id (or, failing that, a model key)
  // under the first free name of its prefix. Error: the template names
  // neither.
  Result<DeviceKey> add_device(std::string_view templ, float x, float y);
  // Error: the entry names a model the catalogue lacks.
  Result<DeviceKey> create_device(const PaletteEntry& entry, std::string name, float x, float y);
  // Puts a copied device back (paste, undo) without its cables.
  DeviceKey insert_device(Device device);
  // Installs (or, with none, removes) a module card in a slot of a switched-off
  // device; every reference to a port or layer-3 interface follows it.
  Status set_module(DeviceKey key, std::size_t slot, std::optional<std::string> module);
  // Repairs a world just read. Refuses, before changing anything, a world
  // with a device whose model the catalogue lacks.
  Status after_load();
  // Factory configuration of one device (Device::factory_reset), which the
  // state-change logger then records without logging; the device's log and
  // NTP synchronisation start afresh. The caller replays its startup
  // configuration.
  void reload_device(DeviceKey key);
  // The first free grid position of a place among the devices standing there.
  Point free_place_position(std::string_view place) const;
  void ensure_place(std::string_view name);
  void ensure_places(std::span<const std::string> names);

  // --- Step-back history ---
  static void snapshot(SnapshotHistory& history, World& world);
  static bool restore_snapshot(SnapshotHistory& history, World& world);

  friend bool operator==(const World&, const World&);

 private:
  // The ICMP echo that a ping or traceroute sends from the device.
  void send_echo(DeviceKey dev, Ipv4Addr src, Ipv4Addr dst, uint8_t ttl, uint16_t id, uint16_t seq, uint16_t size);
  void port_changed(PortRef port);
  // The transmission refused because too many frames are in flight.
  void refuse_in_storm(DeviceKey dev, SharedFrame frame, std::string_view why);
  // How often a frame can be passed on where there is no loop (LoopBound).
  uint32_t forwarders();
};

// One step back: a copy of the world taken with an empty trace ring, and the
// ring's next number at that moment.
struct Snapshot {
  World world;
  uint64_t trace_next = 0;
};

struct SnapshotHistory {
  std::deque<Snapshot> entries;
  std::size_t limit = 300;

  void clear() { entries.clear(); }
};

}  // namespace qmx

template <>
struct qmx::rec::Schema<qmx::Settings> {
  using T = qmx::Settings;
  static constexpr std::string_view name = "Settings";
  static constexpr auto fields = std::make_tuple(rec::field("fast_stp", &T::fast_stp, rec::Required),
                                                 rec::field("trace_cap", &T::trace_cap, rec::Required));
};

// The saved part of a world; the jobs, events and trace start empty. Every
// read ends with the load check, so no caller ever holds a world whose saved
// positions point outside their tables, whose cabling disagrees with itself
// or whose clock leaves its timers no room.
template <>
struct qmx::rec::Schema<qmx::World> {
  using T = qmx::World;
  static constexpr std::string_view name = "World";
  static constexpr auto fields = std::make_tuple(
      rec::field("devices", &T::devices, rec::Required), rec::field("links", &T::links, rec::Required),
      rec::field("clock", &T::clock, rec::Required), rec::field("rng", &T::rng, rec::Required),
      rec::field("settings", &T::settings, rec::Required),
      rec::field("next_serial", &T::next_serial, rec::Required),
      rec::field("places", &T::places, rec::Defaulted));
  static Status validate(const T& world) { return qmx::check_loaded_world(world); }
};

// Compiled once, in this family's own unit.
QMX_RECORD_EXTERN(qmx::World);
