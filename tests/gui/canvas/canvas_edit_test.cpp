// Selection, clipboard and undo through the App's operations.
#include <gtest/gtest.h>

#include "gui/app/app.h"
#include "gui/canvas/canvas_input.h"
#include "gui/canvas/edit_keys.h"
#include "gui/canvas/edit_ops.h"
#include "gui/canvas/placing.h"

namespace qmx {
namespace {

// Two PCs joined through a switch, built with the same operations the canvas uses. The constructor
// ends with a commit, so what a test does next is a step of its own.
struct Net {
  App app;
  DeviceKey a, b, c;
  Net() {
    a = *place_device(app, "pc", Point{0, 0});
    b = *place_device(app, "switch-24", Point{200, 0});
    c = *place_device(app, "pc", Point{400, 0});
    // The clicks work in pairs: a then b lays the first cable, c then b the second. The tool is
    // put away afterwards so that later clicks lay no more.
    app.cable_tool = CableTool{CableChoice::Automatic, true};
    device_clicked(app, a, {});
    device_clicked(app, b, {});
    device_clicked(app, c, {});
    device_clicked(app, b, {});
    app.cable_tool.reset();
    commit_undo_step(app);
  }
  // A link may have been laid from either end, so both orders are compared.
  bool linked(DeviceKey x, DeviceKey y) const {
    for (LinkKey k : app.world.links.keys()) {
      const Link& l = *app.world.links.get(k);
      if ((l.a.dev == x && l.b.dev == y) || (l.a.dev == y && l.b.dev == x)) return true;
    }
    return false;
  }
  // The live device named `name`.
  DeviceKey named(const std::string& name) const {
    // Names are how the tests find a device again after an undo, because the key it had before is
    // no longer valid. A null key means there is none.
    for (DeviceKey k : app.world.devices.keys())
      if (app.world.device(k).name == name) return k;
    return DeviceKey{};
  }
};

TEST(Undo, DeletingTwoLinkedDevicesAndANoteIsOneStepAndUndoBringsThemBackLinked) {
  Net n;
  // Taken before the deletion, while the keys still lead to the devices.
  const std::string na = n.app.world.device(n.a).name, nb = n.app.world.device(n.b).name;
  n.app.drawings.notes.push_back(Note{"wiring", Point{10, 10}});
  // Makes adding the note a step of its own, so the count taken next grows by exactly the one
  // deletion.
  commit_undo_step(n.app);
  const std::size_t steps = n.app.history.undo_stack.size();
  n.app.selection.devices = {n.a, n.b};
  n.app.selection.notes = {0};
  delete_selection(n.app);
  commit_undo_step(n.app);
  EXPECT_EQ(n.app.history.undo_stack.size(), steps + 1);
  EXPECT_EQ(n.app.world.devices.size(), 1u);
  // The link from the switch to c goes as well, although c was not selected: a link cannot stay
  // with one end missing.
  EXPECT_EQ(n.app.world.links.size(), 0u);
  EXPECT_TRUE(n.app.drawings.notes.empty());

  undo(n.app);
  const DeviceKey a2 = n.named(na), b2 = n.named(nb);
  ASSERT_FALSE(a2.is_null());
  ASSERT_FALSE(b2.is_null());
  EXPECT_NE(b2, n.b);  // under new keys
  EXPECT_TRUE(n.linked(a2, b2));
  EXPECT_TRUE(n.linked(b2, n.c));  // the link to the device that stayed
  ASSERT_EQ(n.app.drawings.notes.size(), 1u);
  EXPECT_EQ(n.app.drawings.notes[0].text, "wiring");

  // The redo has to delete the devices under the keys the undo gave them. The ones recorded at
  // first, n.a and n.b, no longer exist.
  redo(n.app);
  EXPECT_EQ(n.app.world.devices.size(), 1u);
  EXPECT_TRUE(n.app.drawings.notes.empty());
}

TEST(Undo, OlderMovesFollowDevicesBroughtBackUnderNewKeys) {
  Net n;
  n.app.selection.devices = {n.a};
  begin_drag(n.app, sel::Device{n.a}, false);
  move_selection(n.app, 30, 0);
  end_drag(n.app);
  commit_undo_step(n.app);
  // The drag went to 30 and the drop snapped it to the grid at 32.
  EXPECT_EQ(n.app.world.device(n.a).canvas, (CanvasPos{32, 0}));
  const std::string name = n.app.world.device(n.a).name;
  delete_devices(n.app, {n.a});
  commit_undo_step(n.app);
  undo(n.app);  // back under a new key
  undo(n.app);  // the move, rewritten to that key
  // Found by name, since n.a is no longer valid. Had the older move kept that key, the second undo
  // would have found no device to put back at 0.
  EXPECT_EQ(n.app.world.device(n.named(name)).canvas, (CanvasPos{0, 0}));
}

// What names a device by key outside the history follows it back: its
// scenario PDUs, the complex PDU form's source and the new-link form; again
// after a redo and a second undo, which give it yet another key.
TEST(Undo, ScenarioPdusAndFormsFollowADeviceBroughtBack) {
  Net n;
  const std::string name = n.app.world.device(n.a).name;
  // The same object is filled twice: the first PDU starts at the device to be deleted, the second
  // at one that stays and so must not be rewritten.
  UserPdu p;
  p.id = 1;
  p.src = n.a;
  n.app.extras.pdus = {p};
  p.id = 2;
  p.src = n.c;
  n.app.extras.pdus.push_back(p);
  n.app.simpanel.complex_form.src = n.a;
  NewLinkForm f;
  f.from_device = n.a;
  f.from_port = PortRef{n.a, 0};
  f.to_device = n.c;
  n.app.new_link_form = f;
  delete_devices(n.app, {n.a});
  commit_undo_step(n.app);
  // The first round undoes the deletion. The second deletes the device again and brings it back
  // once more, so references already rewritten have to be followed a second time.
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      redo(n.app);
      undo(n.app);
    } else {
      undo(n.app);
    }
    const DeviceKey back = n.named(name);
    ASSERT_FALSE(back.is_null());
    EXPECT_NE(back, n.a);
    EXPECT_EQ(n.app.extras.pdus[0].src, back);
    EXPECT_EQ(n.app.extras.pdus[1].src, n.c);  // a device that stayed keeps its key
    EXPECT_EQ(n.app.simpanel.complex_form.src, back);
    ASSERT_TRUE(n.app.new_link_form);
    EXPECT_EQ(n.app.new_link_form->from_device, back);
    // The port reference carries a device key of its own, which must change together with
    // from_device while the port index stays 0.
    EXPECT_EQ(n.app.new_link_form->from_port, (PortRef{back, 0}));
    EXPECT_EQ(n.app.new_link_form->to_device, n.c);
  }
}

TEST(Undo, DraggingDevicesAndANoteIsOneBatch) {
  Net n;
  n.app.drawings.notes.push_back(Note{"n", Point{5, 5}});
  commit_undo_step(n.app);
  n.app.selection.devices = {n.a, n.b};
  n.app.selection.notes = {0};
  // The drag starts on a note that is already selected, so the two devices stay selected and move
  // with it.
  begin_drag(n.app, sel::Note{0}, false);
  move_selection(n.app, 17, 9);
  end_drag(n.app);
  commit_undo_step(n.app);
  // Three moved things must make one entry, or the single undo below would put back just one of
  // them.
  ASSERT_TRUE(std::holds_alternative<change::Batch>(n.app.history.undo_stack.back().v));
  undo(n.app);
  EXPECT_EQ(n.app.world.device(n.a).canvas, (CanvasPos{0, 0}));
  EXPECT_EQ(n.app.world.device(n.b).canvas, (CanvasPos{200, 0}));
  EXPECT_EQ(n.app.drawings.notes[0].pos, (Point{5, 5}));
}

TEST(Undo, HistoryKeepsTwoHundredStepsAndANewEditEmptiesRedo) {
  App app;
  for (int i = 0; i < 201; ++i) {
    app.drawings.notes.push_back(Note{std::to_string(i), Point{}});
    commit_undo_step(app);
  }
  // The first commit only took the base line; 201 edits keep the newest 200.
  EXPECT_EQ(app.history.undo_stack.size(), 200u);
  // The base line already contained the first note, so going back 200 steps leaves 201 - 200 = 1
  // note.
  for (int i = 0; i < 200; ++i) undo(app);
  EXPECT_EQ(app.drawings.notes.size(), 1u);
  redo(app);
  EXPECT_EQ(app.drawings.notes.size(), 2u);
  // The notes are cleared without a commit, so the redo meets an edit the history has not seen. It
  // commits that first, and as a new edit it empties the redo stack, leaving nothing to bring a
  // note back.
  app.drawings.notes.clear();
  redo(app);  // the commit inside emptied the redo stack
  EXPECT_TRUE(app.drawings.notes.empty());
  EXPECT_TRUE(app.history.redo_stack.empty());
}

TEST(Undo, AnOffGridDeviceDroppedInPlaceStillSnaps) {
  App app;
  const DeviceKey k = *place_device(app, "pc", Point{0, 0});
  commit_undo_step(app);
  // Written directly, past the snapping that placing and dragging do, to get a device 3 units off
  // the grid.
  app.world.device(k).canvas = CanvasPos{3, 0};
  begin_drag(app, sel::Device{k}, false);
  end_drag(app);
  EXPECT_EQ(app.world.device(k).canvas, (CanvasPos{0, 0}));
  // The pointer never moved, yet the device did, from 3 to 0, so the journal must have one entry
  // for it.
  ASSERT_EQ(app.history.journal.size(), 1u);
}

TEST(Clipboard, ThreePastesLandFurtherEachTimeAndACopyResetsTheCount) {
  Net n;
  n.app.selection.devices = {n.a, n.b};
  n.app.drawings.notes.push_back(Note{"x", Point{4, 4}});
  n.app.selection.notes = {0};
  // Two devices and a note make 3: the cable between the devices is copied too but not counted.
  EXPECT_EQ(copy_selection(n.app), "3 items copied in Quillmesh");
  // Each paste lies 64 further from the copied original: 64, 128, 192. The copy of a, which stood
  // at 0,0, therefore lands on the offset itself, and the note from 4,4 lands at 68,68 first.
  for (float off : {64.0f, 128.0f, 192.0f}) {
    paste(n.app);
    ASSERT_EQ(n.app.selection.devices.size(), 2u);
    // The selection is a set ordered by key, so its first entry is the copy of a and the next the
    // copy of the switch.
    const DeviceKey pa = *n.app.selection.devices.begin();
    EXPECT_EQ(n.app.world.device(pa).canvas, (CanvasPos{off, off}));
    EXPECT_TRUE(n.linked(pa, *std::next(n.app.selection.devices.begin())));
    EXPECT_EQ(n.app.drawings.notes.back().pos, (Point{4 + off, 4 + off}));
  }
  n.app.selection = Selection{};
  n.app.selection.devices = {n.c};
  EXPECT_EQ(copy_selection(n.app), "1 item copied in Quillmesh");
  paste(n.app);
  // 400 + 64 = 464: the new copy started the count again, where a fourth step would have given
  // 656.
  EXPECT_EQ(n.app.world.device(*n.app.selection.devices.begin()).canvas, (CanvasPos{464, 64}));
}

TEST(Clipboard, PasteGivesNewNamesAndAddressesAndUndoRemovesItInOneStep) {
  Net n;
  n.app.selection.devices = {n.a};
  ASSERT_TRUE(copy_selection(n.app));
  const std::size_t before = n.app.world.devices.size();
  paste(n.app);
  commit_undo_step(n.app);
  const DeviceKey p = *n.app.selection.devices.begin();
  // Name, base MAC and port MAC all have to differ, or two devices in one network would answer to
  // the same identity.
  EXPECT_NE(n.app.world.device(p).name, n.app.world.device(n.a).name);
  EXPECT_NE(n.app.world.device(p).base_mac, n.app.world.device(n.a).base_mac);
  EXPECT_NE(n.app.world.device(p).ports[0].mac, n.app.world.device(n.a).ports[0].mac);
  undo(n.app);
  EXPECT_EQ(n.app.world.devices.size(), before);
  redo(n.app);
  EXPECT_EQ(n.app.world.devices.size(), before + 1);
}

TEST(Clipboard, CopyingCountsOnlyLiveItems) {
  Net n;
  // Neither the device key nor note 5 exists in this network, so of the three selected entries one
  // is counted.
  n.app.selection.devices = {n.a, DeviceKey{77, 1}};
  n.app.selection.notes = {5};
  EXPECT_EQ(copy_selection(n.app), "1 item copied in Quillmesh");
  n.app.selection = Selection{};
  n.app.selection.devices = {DeviceKey{77, 1}};
  // With nothing live to copy there is no message, and the clipboard is not overwritten with an
  // empty copy.
  EXPECT_EQ(copy_selection(n.app), std::nullopt);
  ASSERT_TRUE(n.app.clipboard);
  EXPECT_EQ(n.app.clipboard->devices.size(), 1u);  // the earlier copy stays
}

TEST(Clipboard, NewKeepsTheClipboard) {
  Net n;
  n.app.selection.devices = {n.a};
  ASSERT_TRUE(copy_selection(n.app));
  // The copied device is gone after this, so the paste works only because the clipboard holds its
  // contents and not its key.
  reset_app(n.app);
  ASSERT_TRUE(n.app.clipboard);
  paste(n.app);
  EXPECT_EQ(n.app.world.devices.size(), 1u);
}

TEST(Notes, DeletingANoteEndsOrMovesItsEditor) {
  App app;
  app.drawings.notes = {Note{"a", {}}, Note{"b", {}}, Note{"c", {}}};
  // The editor refers to its note by index. Deleting note 0 moves "c" from 2 to 1, and the index
  // must follow or the editor would end up on another note or past the end; deleting the edited
  // note itself closes it.
  app.editing_note = 2;
  app.tool = Tool::Delete;
  note_clicked(app, 0, false);
  ASSERT_EQ(app.drawings.notes.size(), 2u);
  EXPECT_EQ(app.editing_note, 1u);
  EXPECT_EQ(app.drawings.notes[*app.editing_note].text, "c");
  note_clicked(app, 1, false);
  EXPECT_FALSE(app.editing_note);
}

TEST(Notes, NoteToolStartsANoteThenEndsEditing) {
  App app;
  app.tool = Tool::Note;
  background_clicked(app, Point{33, 44}, Point{}, false);
  ASSERT_EQ(app.drawings.notes.size(), 1u);
  EXPECT_EQ(app.drawings.notes[0].pos, (Point{33, 44}));
  EXPECT_EQ(app.editing_note, 0u);
  // While a note is being edited, a click on the background just ends the editing, so the second
  // click adds no note at 99,99.
  background_clicked(app, Point{99, 99}, Point{}, false);
  EXPECT_EQ(app.drawings.notes.size(), 1u);
  EXPECT_FALSE(app.editing_note);
}

TEST(Selection, DragRulesAndBandReplaceOrAdd) {
  Net n;
  // The last argument adds to the selection instead of replacing it. Without it, dragging
  // something not yet selected, like the note further down, drops the rest.
  begin_drag(n.app, sel::Device{n.a}, false);
  begin_drag(n.app, sel::Device{n.b}, true);
  EXPECT_EQ(n.app.selection.devices.size(), 2u);
  begin_drag(n.app, sel::Device{n.a}, true);  // already selected: unchanged
  EXPECT_EQ(n.app.selection.devices.size(), 2u);
  n.app.drawings.notes.push_back(Note{"n", {}});
  begin_drag(n.app, sel::Note{0}, false);
  EXPECT_TRUE(n.app.selection.devices.empty());
  end_drag(n.app);

  n.app.canvas_rect = Rect{0, 0, 1000, 700};
  // A band around the first PC only; the switch's tile is half inside.
  finish_band(n.app, Point{-30, -30}, Point{200, 30}, false, {});
  EXPECT_EQ(n.app.selection.devices, std::set<DeviceKey>{n.a});
  // With the adding argument set, the band around the PC at 400 keeps the first PC selected.
  finish_band(n.app, Point{370, -30}, Point{430, 30}, true, {});
  EXPECT_EQ(n.app.selection.devices, (std::set<DeviceKey>{n.a, n.c}));
}

TEST(EditKeys, ShortcutsMapAndTextFocusKeepsThem) {
  KeyInput in;
  in.ctrl = true;
  in.z = true;
  EXPECT_TRUE(read_edit_keys(in).undo);
  in.shift = true;
  // Shift turns Ctrl+Z into redo and must switch undo off, or one key press would do both.
  EXPECT_FALSE(read_edit_keys(in).undo);
  EXPECT_TRUE(read_edit_keys(in).redo);
  KeyInput bs;
  bs.backspace = true;
  EXPECT_TRUE(read_edit_keys(bs).del);

  Net n;
  n.app.selection.devices = {n.a};
  EditKeys keys;
  keys.del = true;
  keys.undo = true;
  run_edit_keys(n.app, keys, true);  // typed in a terminal: neither runs
  EXPECT_EQ(n.app.world.devices.size(), 3u);
  EXPECT_EQ(n.app.history.undo_stack.size(), 1u);
  // Undo is switched off before the second run, because it could bring the deleted device straight
  // back and hide the result.
  keys.undo = false;
  run_edit_keys(n.app, keys, false);
  EXPECT_EQ(n.app.world.devices.size(), 2u);
}

TEST(Reset, OpeningClearsHistoryAndSelectionButNotTheClipboard) {
  Net n;
  n.app.selection.devices = {n.a};
  ASSERT_TRUE(copy_selection(n.app));
  // The history and the selection name devices by key, which would mean nothing in a newly opened
  // network. The clipboard does not depend on them and stays.
  reset_edit_state(n.app);
  EXPECT_TRUE(n.app.history.undo_stack.empty());
  EXPECT_TRUE(n.app.selection.empty());
  EXPECT_TRUE(n.app.clipboard);
}

}  // namespace
}  // namespace qmx
