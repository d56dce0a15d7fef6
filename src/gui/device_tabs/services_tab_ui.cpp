// A server's Services tab drawn with ImGui: the page selector on the left,
// the chosen service's page and the tab's one message line on the right.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_tabs/iot_pages.h"
#include "gui/device_tabs/services_form.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

void space() { ImGui::Dummy(ImVec2(0.0f, 8.0f)); }

// The checkbox writes straight into the service's own flag, so a toggle takes effect at once and
// is noted as an edit in the same frame. The label is also the ImGui ID, which is why the two
// switches of the mail page need different labels.
void service_switch(bool& on, UnsavedChanges& dirty, const char* label = "Service on") {
  if (ImGui::Checkbox(label, &on)) dirty.note_edit();
  mark_widget("svc-check:", label);
}

// Returns true in a frame in which the text changed. Callers ignore that for form texts, which are
// only a draft until a button stores them, and use it where `text` belongs to the service itself,
// as the mail domain does. The hint doubles as the name the widget is marked with, so it should
// stay distinct among the fields of a page.
bool field(const char* id, const char* hint, std::string& text, float width, bool masked = false) {
  ImGui::SetNextItemWidth(width);
  const bool changed = ImGui::InputTextWithHint(id, hint, &text, masked ? ImGuiInputTextFlags_Password : 0);
  mark_widget("svc-field:", hint);
  return changed;
}

// The click is kept in a local so that the button can be marked before the result is returned.
// Callers write `button(...) && f.add_...(s)` in that order: the button has to be drawn in each
// frame, while the form action may run only on a click.
bool button(const char* label) {
  const bool clicked = ImGui::Button(label);
  mark_widget("svc-button:", label);
  return clicked;
}

// Unlike button(), this marks nothing, because its labels repeat from row to row. The caller marks
// the widget with the row's number or path instead.
bool small_button(const char* label) { return ImGui::SmallButton(label); }

void cell(std::string_view text) { clipped_cell(text); }

float remove_width() { return small_buttons_width({"Remove"}); }

// A wrap position of 0 wraps at the right edge of the window or column. The end pointer is passed
// because a string_view need not be null-terminated, and the text is not read as a format string,
// so a percent sign in it is harmless.
void wrapped(std::string_view text) {
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
}

// An address that is not set becomes an empty cell.
std::string opt_addr(const std::optional<Ipv4Addr>& a) { return a ? a->to_text() : std::string(); }

// A table's first row: the column titles in bold.
void header_row(std::initializer_list<const char*> titles) {
  ImGui::TableNextRow();
  for (const char* h : titles) {
    ImGui::TableNextColumn();
    ImFont* f = text_styles().body;
    // The font can be null, and then the current one stays in use. Push and pop test the same
    // pointer, which keeps the font stack balanced.
    if (f) ImGui::PushFont(f);
    clipped_text(h);
    if (f) ImGui::PopFont();
  }
}

// One table row per item, its cells drawn by `cells`, ending in a Remove
// button; answers the row whose Remove was clicked this frame. The list is
// left alone while it is drawn: the caller erases after the table ends.
template <typename T, typename Cells>
std::optional<std::size_t> removable_rows(const std::vector<T>& items, Cells cells) {
  std::optional<std::size_t> remove;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Each row has a button labelled "Remove", so the row number goes on the ID stack to tell them
    // apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::TableNextRow();
    cells(items[i]);
    ImGui::TableNextColumn();
    // Only the index is noted here. Erasing now would shift the items under the running loop.
    if (small_button("Remove")) remove = i;
    mark_widget("svc-remove:", std::to_string(i));
    ImGui::PopID();
  }
  return remove;
}

// Erases the row that removable_rows answered and notes the edit; without a row it does nothing,
// so callers can call it in each frame. `row` must come from the same list, unchanged since it was
// drawn, as the index is not checked against the size.
template <typename T>
void erase_row(std::vector<T>& items, std::optional<std::size_t> row, UnsavedChanges& dirty) {
  if (!row) return;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(*row));
  dirty.note_edit();
}

// The server's shared file store, as the TFTP and FTP pages list it.
std::optional<std::size_t> file_rows(const Services& s) {
  // Both pages draw from `tftp_files` and erase from it too, so a file removed on one page is gone
  // from the other.
  return removable_rows(s.tftp_files, [](const auto& file) {
    cell(file.name);
    cell(std::to_string(file.size));
  });
}

void http_page(Services& s, ServicesForm& f, UnsavedChanges& dirty) {
  heading_text("HTTP");
  service_switch(s.http_on, dirty);
  strong_text("Files");
  std::optional<std::size_t> remove;
  for (std::size_t i = 0; i < s.pages.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    // The path is the page's own, but the selection is kept as an index, so it holds only while
    // the order of `pages` stays the same.
    if (text_selectable(s.pages[i].path, "path", f.http_selected == i, 200.0f)) f.http_selected = i;
    mark_widget("http-page:", s.pages[i].path);
    ImGui::SameLine();
    if (small_button("Delete")) remove = i;
    mark_widget("http-delete:", s.pages[i].path);
    ImGui::PopID();
  }
  if (remove) {
    // Erasing waits until the list is drawn. It moves later pages down by one: with pages 0, 1, 2
    // and page 2 selected, deleting page 0 would leave the index past the end. The selection is
    // therefore dropped after a deletion, whichever page was deleted, and the editor closes.
    s.pages.erase(s.pages.begin() + static_cast<std::ptrdiff_t>(*remove));
    f.http_selected.reset();
    dirty.note_edit();
  }
  field("##newpage", "newpage.html", f.http_new_name, 160.0f);
  ImGui::SameLine();
  if (button("New file") && f.new_http_page(s)) dirty.note_edit();
  // The form starts with page 0 selected even when the server has no pages, so the index is
  // checked against the size before use.
  if (f.http_selected && *f.http_selected < s.pages.size()) {
    WebPage& p = s.pages[*f.http_selected];
    ImGui::TextUnformatted(("Editing " + p.path).c_str());
    const TextStyles& t = text_styles();
    if (t.mono) ImGui::PushFont(t.mono);
    // Ten lines of text plus the padding above and below. It is measured after the mono font is
    // pushed, so that the height fits the font the editor is drawn in.
    const float h = ImGui::GetTextLineHeight() * 10.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
    want_glyphs(p.body);
    // The editor works on the stored page itself, so there is no save button: each change is
    // already in the device and only has to be noted. The negative width stretches the box to the
    // right edge, and the Tab key types a tab instead of moving the focus.
    if (ImGui::InputTextMultiline("##http-body", &p.body, ImVec2(-FLT_MIN, h), ImGuiInputTextFlags_AllowTabInput))
      dirty.note_edit();
    mark_widget("http:editor");
    if (t.mono) ImGui::PopFont();
  }
}

// A pool's cells: name, gateway, DNS server, start, mask and maximum.
constexpr std::array<const char*, 6> kPoolHeaders = {"Pool", "Gateway", "DNS", "Start", "Mask", "Max"};

// The order must match kPoolHeaders, since headers and texts are paired by index. pool_layout
// measures these same strings and dhcp_page draws them, so a change in formatting reaches the
// column widths by itself. A pool without a maximum gives an empty text.
std::array<std::string, 6> pool_row_texts(const DhcpPool& p) {
  return {p.name,
          opt_addr(p.default_router),
          opt_addr(p.dns),
          opt_addr(p.start),
          pool_mask_text(p),
          p.max_users ? std::to_string(*p.max_users) : std::string()};
}

// The pools table's cells and buttons are drawn with less padding than
// elsewhere, so that a pool of an ordinary lab reads whole in a window of
// the size it opens at.
struct PoolButtonsStyle {
  // Only the horizontal paddings shrink; the vertical ones are read from the current style and
  // pushed back as they are.
  PoolButtonsStyle() {
    const ImGuiStyle& st = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, st.FramePadding.y));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, st.ItemSpacing.y));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(3.0f, st.CellPadding.y));
  }
  // The count must equal the number of pushes in the constructor. Copying is disabled because a
  // copy would pop three more variables than were pushed.
  ~PoolButtonsStyle() { ImGui::PopStyleVar(3); }
  PoolButtonsStyle(const PoolButtonsStyle&) = delete;
  PoolButtonsStyle& operator=(const PoolButtonsStyle&) = delete;
};

// Cuts the widest of `widths` down to one level, as little as needed for
// their sum to be at most `room`.
void level_widths(std::array<float, 6>& widths, std::size_t first, float room) {
  // Columns before `first` are neither counted nor changed. For example, with `first` 1, widths
  // 20, 40, 60, 80, 100 and room 210, the sum of 300 is too much. The levels tried are 210/5 = 42,
  // then 190/4 = 47.5, then 150/3 = 50, which the next width of 60 exceeds. The result is 20, 40,
  // 50, 50, 50, exactly 210.
  float sum = 0.0f;
  for (std::size_t c = first; c < widths.size(); ++c) sum += widths[c];
  if (sum <= room) return;
  std::array<float, 6> sorted = widths;
  // The sorted copy only serves to find the level; `widths` keeps its column order.
  std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(first), sorted.end());
  // With the k narrowest whole, the others share what is left equally.
  float below = 0.0f;
  float level = 0.0f;
  const std::size_t n = widths.size() - first;
  for (std::size_t k = 0; k < n; ++k) {
    // `room` can be negative on a very narrow page, and the clamp then makes the level 0 instead
    // of a negative width.
    level = std::max(room - below, 0.0f) / static_cast<float>(n - k);
    // The next narrowest column is at least as wide as the equal share, so it and all wider ones
    // are cut to this level. Otherwise it stays whole, and its width comes off what the others
    // share.
    if (level <= sorted[first + k]) break;
    below += sorted[first + k];
  }
  for (std::size_t c = first; c < widths.size(); ++c) widths[c] = std::min(widths[c], level);
}

// How the pools table lays a pool out: its six cells in one row, or in two
// rows of three (name, gateway, DNS over start, mask, maximum) when one row
// would cut an address; and each column's width.
struct PoolLayout {
  std::size_t per_row = 6;
  std::array<float, 6> widths{};
};

// Addresses and the maximum read whole: their columns are as wide as their
// widest text, and the pool's name takes what they leave, cut where it needs
// more. A row of six is kept while its addresses fit the page; past that a
// pool takes two rows, which leave the name more room too. On a page too
// narrow even for that, the name keeps a letter and "…" and the widest
// columns give up what is missing.
PoolLayout pool_layout(const std::vector<DhcpPool>& pools, float buttons) {
  // Widths are measured over the headers and all pools, so a column is never planned narrower than
  // its title. This runs in each frame, and the layout follows edits and window resizing without
  // any stored state.
  std::array<float, 6> widest{};
  for (std::size_t c = 0; c < widest.size(); ++c) widest[c] = ImGui::CalcTextSize(kPoolHeaders[c]).x;
  for (const DhcpPool& p : pools) {
    const std::array<std::string, 6> texts = pool_row_texts(p);
    for (std::size_t c = 0; c < widest.size(); ++c)
      widest[c] = std::max(widest[c], ImGui::CalcTextSize(texts[c].c_str()).x);
  }
  const float pad = ImGui::GetStyle().CellPadding.x * 2.0f;
  // The least the name column may shrink to: one wide letter and the ellipsis, or the whole text
  // where that is narrower still.
  const float name_least = std::min(widest[0], ImGui::CalcTextSize("W\u2026").x);
  PoolLayout out;
  float room = 0.0f, beside_name = 0.0f;
  // Six in a row is tried first. If neither layout fits, the loop ends with the values of the
  // two-row one, and `room` and `beside_name` used below belong to it as well.
  for (std::size_t per_row : {std::size_t{6}, std::size_t{3}}) {
    out.per_row = per_row;
    out.widths = {};
    // Folds the fields into columns. With six per row, fields 1 to 5 keep their own columns. With
    // three, field 3 (start) falls in column 0 under the name, 4 (mask) in column 1 under the
    // gateway and 5 (maximum) in column 2 under the DNS server, and each column takes the wider of
    // its two.
    for (std::size_t f = 1; f < widest.size(); ++f)
      out.widths[f % per_row] = std::max(out.widths[f % per_row], widest[f]);
    // The extra one in `per_row + 1` is the button column, which has cell padding of its own.
    room = ImGui::GetContentRegionAvail().x - buttons - pad * static_cast<float>(per_row + 1);
    // Field 0, the name, was left out of the folding, so this is the width that the start address
    // needs below the name: 0 in the six-cell layout.
    beside_name = out.widths[0];
    float rest = 0.0f;
    for (std::size_t c = 1; c < per_row; ++c) rest += out.widths[c];
    if (rest + std::max(beside_name, name_least) <= room) break;
  }
  float rest = 0.0f;
  for (std::size_t c = 1; c < out.per_row; ++c) rest += out.widths[c];
  // The name gets its full width if there is room, else what the other columns leave, but not less
  // than name_least or the start address below it. For example, with room 300, the others at 220
  // and a name of 120, it gets 80. With the others at 295 and a name_least of 20 it gets 20, and
  // level_widths then cuts the others to 280.
  out.widths[0] = std::max(beside_name, std::min(widest[0], std::max(room - rest, name_least)));
  level_widths(out.widths, 1, room - out.widths[0]);
  return out;
}

// On true the caller must call EndTable, on false it must not. The table has 7 or 4 columns: the
// layout's cells and one for the buttons.
bool begin_pools_table(const PoolLayout& layout, float buttons) {
  if (!ImGui::BeginTable("pools", static_cast<int>(layout.per_row) + 1, ImGuiTableFlags_SizingFixedFit))
    return false;
  // Levelling can bring a width down to 0, which ImGui takes as a column without a given width, so
  // at least one pixel is asked for.
  for (std::size_t c = 0; c < layout.per_row; ++c)
    ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, std::max(layout.widths[c], 1.0f));
  ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, buttons);
  return true;
}

// The rows of a pool share one background, so that a pool laid over two
// rows reads as one.
void pool_row_background(std::size_t band) {
  // The colour is set for each row by hand because ImGui's own striping alternates by table row,
  // which would give the two rows of one pool different colours.
  ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0,
                         ImGui::GetColorU32(band % 2 == 0 ? ImGuiCol_TableRowBg : ImGuiCol_TableRowBgAlt));
}

void dhcp_page(Services& s, ServicesForm& f, UnsavedChanges& dirty) {
  heading_text("DHCP");
  service_switch(s.dhcp_on, dirty);
  // Pairs each label with the form text it edits. Typing here changes only the form, so no edit is
  // noted until the pool is stored.
  const std::pair<const char*, std::string*> rows[] = {
      {"Pool Name", &f.pool_name},        {"Default Gateway", &f.pool_gateway}, {"DNS Server", &f.pool_dns},
      {"Start IP Address", &f.pool_start}, {"Subnet Mask", &f.pool_mask},     {"Maximum Users", &f.pool_max_users},
      {"WLC Address", &f.pool_wlc}};
  if (begin_grid("pool", 16.0f, 4.0f)) {
    for (const auto& [label, text] : rows) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(label);
      ImGui::TableNextColumn();
      ImGui::SetNextItemWidth(180.0f);
      // The inputs share the ID "##v", and the label pushed here keeps them apart.
      ImGui::PushID(label);
      ImGui::InputText("##v", text);
      ImGui::PopID();
      mark_widget("dhcp-field:", label);
    }
    end_grid();
  }
  if (button("Add / Save pool") && f.store_pool(s)) dirty.note_edit();
  std::optional<std::size_t> remove;
  // Must exist before the widths are measured: pool_layout reads the cell padding from the current
  // style, and the table has to be drawn with the same one. It lasts to the end of the function,
  // and the form above is already drawn with the normal padding.
  const PoolButtonsStyle buttons_style;
  const float buttons = small_buttons_width({"Remove", "Edit"});
  const PoolLayout layout = pool_layout(s.dhcp_pools, buttons);
  const std::size_t per_row = layout.per_row;
  // Taken before the table starts, since drawing moves the cursor; mark_rect needs the table's top
  // left corner afterwards.
  const ImVec2 table_at = ImGui::GetCursorScreenPos();
  const float table_right = table_at.x + ImGui::GetContentRegionAvail().x;
  if (begin_pools_table(layout, buttons)) {
    ImGui::PushStyleColor(ImGuiCol_Text, to_imcolor(muted_color()));
    for (std::size_t first = 0; first < kPoolHeaders.size(); first += per_row) {
      ImGui::TableNextRow();
      // The headers use band 0 and pool i uses band i + 1, so the first pool already stands out
      // from the headers.
      pool_row_background(0);
      for (std::size_t c = first; c < first + per_row; ++c) cell(kPoolHeaders[c]);
      cell("");
    }
    ImGui::PopStyleColor();
    for (std::size_t i = 0; i < s.dhcp_pools.size(); ++i) {
      const DhcpPool& p = s.dhcp_pools[i];
      ImGui::PushID(static_cast<int>(i));
      const std::array<std::string, 6> texts = pool_row_texts(p);
      // Runs once for a layout of six and twice, with `first` 0 and 3, for a layout of three.
      for (std::size_t first = 0; first < texts.size(); first += per_row) {
        ImGui::TableNextRow();
        pool_row_background(i + 1);
        for (std::size_t c = first; c < first + per_row; ++c) cell(texts[c]);
        ImGui::TableNextColumn();
        // The buttons stand in a pool's first row only; the second leaves their cell empty. The
        // `continue` belongs to the inner loop, so PopID is still reached.
        if (first != 0) continue;
        if (small_button("Remove")) remove = i;
        mark_widget("svc-remove:", std::to_string(i));
        ImGui::SameLine();
        if (small_button("Edit")) f.edit_pool(p);
        mark_widget("svc-edit:", std::to_string(i));
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
    mark_rect("dhcp-pools", table_at.x, table_at.y, table_right, ImGui::GetCursorScreenPos().y);
  }
  // Done after the loop, because `p` refers into the vector that erase changes.
  if (remove) {
    s.dhcp_pools.erase(s.dhcp_pools.begin() + static_cast<std::ptrdiff_t>(*remove));
    dirty.note_edit();
  }
}

void dns_page(Services& s, ServicesForm& f, UnsavedChanges& dirty) {
  heading_text("DNS");
  service_switch(s.dns_on, dirty);
  field("##dns-name", "Name, e.g. www.example.lab", f.dns_name, 180.0f);
  ImGui::SameLine();
  field("##dns-addr", "Address", f.dns_address, 120.0f);
  ImGui::SameLine();
  if (button("Add") && f.add_dns_record(s)) dirty.note_edit();
  std::optional<std::size_t> remove;
  if (begin_record_table("dns", {2, 1}, {remove_width()})) {
    remove = removable_rows(s.dns_records, [](const auto& r) {
      cell(r.name);
      cell(r.ip.to_text());
    });
    ImGui::EndTable();
  }
  erase_row(s.dns_records, remove, dirty);
}

void aaa_page(Services& s, ServicesForm& f, UnsavedChanges& dirty) {
  heading_text("AAA");
  service_switch(s.aaa.on, dirty);
  strong_text("Network configuration");
  wrapped("Devices that send logins here: access points and controllers (RADIUS), and routers and switches with "
          "AAA (RADIUS or TACACS+).");
  field("##aaa-cname", "Client name", f.aaa_client_name, 110.0f);
  ImGui::SameLine();
  field("##aaa-cip", "Client IP", f.aaa_client_ip, 110.0f);
  ImGui::SameLine();
  field("##aaa-secret", "Secret", f.aaa_secret, 100.0f, true);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(90.0f);
  // ImGui needs a null-terminated text, which a string_view does not promise, hence the copies.
  // The protocol's enum value is the index into the text table.
  const std::string kind(kAaaProtocolTexts[static_cast<std::size_t>(f.aaa_kind)]);
  if (ImGui::BeginCombo("##aaakind", kind.c_str())) {
    for (AaaProtocol p : {AaaProtocol::Radius, AaaProtocol::Tacacs}) {
      const std::string text(kAaaProtocolTexts[static_cast<std::size_t>(p)]);
      if (ImGui::Selectable(text.c_str(), f.aaa_kind == p)) f.aaa_kind = p;
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  // This page has two "Add" buttons, and without the pushed IDs ImGui would take them for the same
  // widget.
  ImGui::PushID("client");
  if (button("Add") && f.add_aaa_client(s)) dirty.note_edit();
  ImGui::PopID();
  std::optional<std::size_t> remove;
  if (begin_record_table("aaac", {1.5f, 1, 1}, {remove_width()})) {
    remove = removable_rows(s.aaa.clients, [](const AaaClient& c) {
      cell(c.name);
      cell(c.ip.to_text());
      cell(kAaaProtocolTexts[static_cast<std::size_t>(c.kind)]);
    });
    ImGui::EndTable();
  }
  erase_row(s.aaa.clients, remove, dirty);
  space();
  strong_text("User setup");
  field("##aaa-user", "User name", f.aaa_user, 120.0f);
  ImGui::SameLine();
  field("##aaa-pass", "Password", f.aaa_password, 120.0f, true);
  ImGui::SameLine();
  ImGui::PushID("user");
  if (button("Add") && f.add_aaa_user(s)) dirty.note_edit();
  ImGui::PopID();
  // `remove` is reused for the second table. If that table is not drawn, a client's row left in it
  // would erase the user with the same index.
  remove.reset();
  if (begin_record_table("aaau", {1}, {remove_width()})) {
    remove = removable_rows(s.aaa.users, [](const auto& u) { cell(u.name); });
    ImGui::EndTable();
  }
  erase_row(s.aaa.users, remove, dirty);
}

void ntp_page(World& world, DeviceKey dev, ServicesForm& f, UnsavedChanges& dirty) {
  Services& s = world.device(dev).services;
  heading_text("NTP");
  service_switch(s.ntp_on, dirty);
  wrapped("Routers and switches with `ntp server` take their time from this server.");
  space();
  ImGui::TextUnformatted(server_time_text(world, dev).c_str());
  field("##ntp-time", "YYYY-MM-DD HH:MM:SS", f.ntp_time, 160.0f);
  ImGui::SameLine();
  if (button("Set time") && f.set_ntp_time(world, dev)) dirty.note_edit();
}

void syslog_page(Services& s, UnsavedChanges& dirty) {
  heading_text("Syslog");
  service_switch(s.syslog_on, dirty);
  ImGui::SameLine();
  if (button("Clear log")) {
    s.syslog.clear();
    dirty.note_edit();
  }
  wrapped("Messages from routers and switches with `logging host` set to this server.");
  space();
  if (ImGui::BeginChild("syslog", ImVec2(0.0f, 320.0f), false)) {
    if (begin_record_table("syslogg", {1.2f, 1, 3})) {
      header_row({"Time", "Host", "Message"});
      // A long log costs only the rows in view.
      ImGuiListClipper clip;
      clip.Begin(static_cast<int>(s.syslog.size()));
      // The clipper hands out ranges of visible rows, and `r` counts rows from the top of the
      // table.
      while (clip.Step())
        for (int r = clip.DisplayStart; r < clip.DisplayEnd; ++r) {
          // Rows run backwards through the log, so that the last entry stands on top: with 5
          // entries, row 0 shows index 4 and row 4 shows index 0.
          const SyslogEntry& e = s.syslog[s.syslog.size() - 1 - static_cast<std::size_t>(r)];
          ImGui::TableNextRow();
          cell(e.time);
          cell(e.host.to_text());
          cell(e.message);
        }
      ImGui::EndTable();
    }
  }
  ImGui::EndChild();
}

void tftp_page(Services& s, UnsavedChanges& dirty) {
  heading_text("TFTP");
  service_switch(s.tftp_on, dirty);
  wrapped("Routers and switches copy configurations and IOS images here with `copy … tftp:`.");
  space();
  std::optional<std::size_t> remove;
  if (ImGui::BeginChild("tftp", ImVec2(0.0f, 320.0f), false)) {
    if (begin_record_table("tftpg", {2, 1}, {remove_width()})) {
      header_row({"File", "Bytes", ""});
      remove = file_rows(s);
      ImGui::EndTable();
    }
  }
  // EndChild is called whatever BeginChild returned, as ImGui requires, whereas EndTable belongs
  // only to a table that was begun.
  ImGui::EndChild();
  erase_row(s.tftp_files, remove, dirty);
}

void ftp_server_page(Services& s, ServicesForm& f, UnsavedChanges& dirty) {
  heading_text("FTP");
  service_switch(s.ftp_on, dirty);
  ImGui::TextUnformatted("Computers copy files here with `ftp` at the Command Prompt.");
  space();
  strong_text("User setup");
  field("##ftp-user", "User name", f.new_ftp_user, 110.0f);
  ImGui::SameLine();
  field("##ftp-pass", "Password", f.new_ftp_password, 110.0f, true);
  // The order is that of `new_ftp_rights`, since the index of a name selects the right it sets.
  const char* names[] = {"Write", "Read", "Delete", "Rename", "List"};
  for (std::size_t i = 0; i < 5; ++i) {
    if (i) ImGui::SameLine();
    ImGui::Checkbox(names[i], &f.new_ftp_rights[i]);
    mark_widget("ftp-right:", names[i]);
  }
  ImGui::SameLine();
  if (button("Add") && f.add_ftp_user(s)) dirty.note_edit();
  std::optional<std::size_t> remove;
  if (begin_record_table("ftpu", {1, 2}, {remove_width()})) {
    header_row({"User", "Permissions", ""});
    remove = removable_rows(s.ftp_users, [](const auto& u) {
      cell(u.name);
      cell(ftp_rights_text(u));
    });
    ImGui::EndTable();
  }
  erase_row(s.ftp_users, remove, dirty);
  space();
  strong_text("Files");
  ImGui::TextUnformatted("FTP and TFTP share these files.");
  // Clears the row of the user table. Otherwise, if the file table is not drawn, removing a user
  // would also erase the file with that index.
  remove.reset();
  // Grows with the number of files up to 200 pixels and scrolls beyond that. With rows of 24
  // pixels, 3 files give 80 and 8 files reach the limit. The added 8 also keeps the height above 0
  // for an empty list, as ImGui takes a child height of 0 to mean all the space left.
  const float h = std::min(200.0f, (ImGui::GetFrameHeightWithSpacing()) * static_cast<float>(s.tftp_files.size()) + 8.0f);
  if (ImGui::BeginChild("ftpf", ImVec2(0.0f, h), false)) {
    if (begin_record_table("ftpfg", {2, 1}, {remove_width()})) {
      remove = file_rows(s);
      ImGui::EndTable();
    }
  }
  ImGui::EndChild();
  erase_row(s.tftp_files, remove, dirty);
}

void mail_server_page(Services& s, ServicesForm& f, UnsavedChanges& dirty) {
  MailService& m = s.mail;
  heading_text("Email");
  service_switch(m.smtp_on, dirty, "SMTP service on");
  service_switch(m.pop3_on, dirty, "POP3 service on");
  wrapped("Computers send mail here with SMTP and collect it with POP3, from the Email app on their Desktop.");
  space();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Domain name");
  ImGui::SameLine();
  // This edits the service's own domain directly, unlike the account fields below, so a change is
  // noted as it is typed. The name cells of the user table show the new domain in the same frame.
  if (field("##mail-domain", "e.g. mail.lab", m.domain, 180.0f)) dirty.note_edit();
  space();
  strong_text("User setup");
  field("##mail-user", "User name", f.new_mail_user, 120.0f);
  ImGui::SameLine();
  field("##mail-pass", "Password", f.new_mail_password, 120.0f, true);
  ImGui::SameLine();
  if (button("Add") && f.add_mail_user(s)) dirty.note_edit();
  std::optional<std::size_t> remove;
  if (begin_record_table("mailu", {2, 1}, {remove_width()})) {
    header_row({"User", "Waiting messages", ""});
    remove = removable_rows(m.users, [&](const auto& u) {
      cell(mail_user_text(u.name, m.domain));
      cell(std::to_string(waiting_mail_count(s, u.name)));
    });
    ImGui::EndTable();
  }
  if (remove) {
    // erase_row is not enough here, because the user's mailboxes go too. The name is copied first,
    // since the user it belongs to is erased before the mailboxes are compared with it. Without
    // this step, an account added later under the same name could find the old mail.
    const std::string name = m.users[*remove].name;
    m.users.erase(m.users.begin() + static_cast<std::ptrdiff_t>(*remove));
    std::erase_if(m.mailboxes, [&](const Mailbox& b) { return b.first == name; });
    dirty.note_edit();
  }
}

void page_selector(ServicesForm& f) {
  section_heading("SERVICES", theme_colors());
  for (std::size_t i = 0; i < kServicesPageLabels.size(); ++i) {
    const std::string label(kServicesPageLabels[i]);
    // The label's index is cast to the page, so kServicesPageLabels must keep the order of the
    // ServicesPage values.
    const ServicesPage p = static_cast<ServicesPage>(i);
    // ImGui also reports a click on the entry that is already selected, so choose() runs then too.
    if (ImGui::Selectable(label.c_str(), f.page == p)) f.choose(p);
    mark_widget("svc-page:", label);
  }
}

void page_body(App& app, DeviceWindow& win) {
  ServicesForm& f = win.services;
  UnsavedChanges& dirty = app.dirty;
  // The services are looked up anew in each frame, and the reference is not kept beyond it.
  Services& s = app.world.device(win.device).services;
  switch (f.page) {
    case ServicesPage::Http:
      http_page(s, f, dirty);
      break;
    case ServicesPage::Dhcp:
      dhcp_page(s, f, dirty);
      break;
    case ServicesPage::Dns:
      dns_page(s, f, dirty);
      break;
    case ServicesPage::Aaa:
      aaa_page(s, f, dirty);
      break;
    case ServicesPage::Ntp:
      ntp_page(app.world, win.device, f, dirty);
      break;
    case ServicesPage::Syslog:
      syslog_page(s, dirty);
      break;
    case ServicesPage::Tftp:
      tftp_page(s, dirty);
      break;
    case ServicesPage::Ftp:
      ftp_server_page(s, f, dirty);
      break;
    case ServicesPage::Email:
      mail_server_page(s, f, dirty);
      break;
    case ServicesPage::Iot:
      iot_service_page(app.world, win.device, f.iot_user, f.iot_password, dirty);
      break;
  }
  // Drawn after the page, so a refusal set by one of its buttons shows in the same frame. All
  // pages share this one line.
  if (f.message) colored_text(error_color(), *f.message);
}

}  // namespace

void services_tab(App& app, DeviceWindow& win) {
  push_key_id("services", win.device);
  if (ImGui::BeginTable("svc-split", 2, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("selector", ImGuiTableColumnFlags_WidthFixed, 120.0f);
    ImGui::TableSetupColumn("page", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    // The selector comes before the page, so a newly chosen page is already drawn in the frame of
    // the click.
    page_selector(win.services);
    ImGui::TableNextColumn();
    if (ImGui::BeginChild("svc-page", ImVec2(0.0f, 0.0f), false)) page_body(app, win);
    ImGui::EndChild();
    ImGui::EndTable();
  }
  // Stands outside the `if` so that the pushed ID is taken off even when the table is not drawn.
  pop_key_id();
}

}  // namespace qmx
