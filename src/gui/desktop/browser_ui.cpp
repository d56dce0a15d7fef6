// The Web Browser drawn with ImGui: the address row, the status line and the
// page area, in which the page's lines are laid out and drawn.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "gui/app/app.h"
#include "gui/app/widget_probe.h"
#include "gui/desktop/browser_url.h"
#include "gui/desktop/desktop_apps.h"
#include "gui/device_tabs/form_widgets.h"
#include "gui/device_window/device_window.h"
#include "gui/theme/theme.h"

namespace qmx {

namespace {

// The style fonts may be null; ImGui's current font stands in, so callers can use the result
// unchecked.
ImFont* page_font(bool strong) {
  const TextStyles& t = text_styles();
  ImFont* f = strong ? t.heading : t.body;
  return f ? f : ImGui::GetFont();
}

// One text run: painted, not given to ImGui as a label, and wrapped at the
// page's width when it is wider than that.
bool page_text(std::string_view text, float size, bool strong, ImU32 color, float wrap, const char* link_id) {
  ImFont* font = page_font(strong);
  // Both ends of the text are passed because a string_view need not end in a zero byte. `wrap`
  // limits the measured width, so the height covers all wrapped rows.
  const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
  const ImVec2 at = ImGui::GetCursorScreenPos();
  bool clicked = false;
  if (link_id) {
    // ImGui does not accept an invisible button of zero size, so a link with empty text still
    // takes 1 by 1.
    clicked = ImGui::InvisibleButton(link_id, ImVec2(std::max(ts.x, 1.0f), std::max(ts.y, 1.0f)));
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  } else {
    ImGui::Dummy(ts);
  }
  // Painted only where it shows: ImGui emits every glyph of a wrapped text,
  // seen or not.
  if (!ImGui::IsItemVisible()) return clicked;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  want_glyphs(text);
  dl->AddText(font, size, at, color, text.data(), text.data() + text.size(), wrap);
  if (link_id)
    dl->AddLine(ImVec2(at.x, at.y + ts.y - 1.0f), ImVec2(at.x + std::min(ts.x, wrap), at.y + ts.y - 1.0f), color);
  return clicked;
}

float text_width(std::string_view text, float size, bool strong) {
  return page_font(strong)->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// The width an item takes on its row.
float item_width(const PageItem& item) {
  const ImGuiStyle& st = ImGui::GetStyle();
  if (const auto* t = std::get_if<page_item::Text>(&item)) return text_width(t->text, t->size, t->strong);
  if (const auto* l = std::get_if<page_item::Link>(&item)) return text_width(l->text, 14.0f, false);
  if (const auto* b = std::get_if<page_item::Button>(&item))
    return ImGui::CalcTextSize(b->label.data(), b->label.data() + b->label.size(), false).x + st.FramePadding.x * 2;
  if (std::holds_alternative<page_item::Select>(item)) return 160.0f;
  return 160.0f;
}

// The pointer leads into the item's own options, so it holds as long as the page line does. Null
// when no option has this value, and the closed face then stays blank; with duplicate values the
// first label wins.
const std::string* option_label(const page_item::Select& s, const std::string& value) {
  for (const page_item::SelectOption& o : s.options)
    if (o.value == value) return &o.label;
  return nullptr;
}

// Draws one item at the cursor; what a click or Enter on it asks for.
PageAction draw_item(const PageItem& item, float wrap, std::map<std::string, std::string>& inputs) {
  PageAction action;
  const ImGuiStyle& st = ImGui::GetStyle();
  const ImU32 text_col = ImGui::GetColorU32(ImGuiCol_Text);
  if (const auto* t = std::get_if<page_item::Text>(&item)) {
    page_text(t->text, t->size, t->strong, text_col, wrap, nullptr);
  } else if (const auto* l = std::get_if<page_item::Link>(&item)) {
    if (page_text(l->text, 14.0f, false, to_imcolor(theme_colors().accent), wrap, "link"))
      action = FollowLink{l->target};
    mark_widget("page-link:", l->text);
  } else if (const auto* in = std::get_if<page_item::Input>(&item)) {
    ImGui::SetNextItemWidth(160.0f);
    // The first drawing of a field creates its entry, empty, in `inputs`; the widget then edits
    // that string in place.
    std::string& value = inputs[in->key];
    const ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_EnterReturnsTrue | (in->masked ? ImGuiInputTextFlags_Password : 0);
    // Enter submits only when the key names a form; a field outside any form just keeps its text.
    if (ImGui::InputText("##field", &value, flags))
      if (const std::optional<std::size_t> form = key_form(in->key)) action = SubmitForm{*form};
    mark_widget("page-input:", in->key);
  } else if (const auto* s = std::get_if<page_item::Select>(&item)) {
    std::string& value = inputs[s->key];
    // Looked up before the combo runs, so a new pick shows on the closed face from the next frame.
    const std::string* shown = option_label(*s, value);
    ImGui::SetNextItemWidth(160.0f);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushID("web-select");
    if (ImGui::BeginCombo("##select", "")) {
      for (std::size_t k = 0; k < s->options.size(); ++k) {
        // The index tells apart options that carry the same label.
        ImGui::PushID(static_cast<int>(k));
        if (text_selectable(s->options[k].label, "opt", s->options[k].value == value)) value = s->options[k].value;
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    ImGui::PopID();
    if (shown) {
      // The closed face shows the chosen option's label as it stands.
      const ImVec2 clip_max(at.x + 160.0f - ImGui::GetFrameHeight(), at.y + ImGui::GetFrameHeight());
      dl->PushClipRect(at, clip_max, true);
      dl->AddText(ImVec2(at.x + st.FramePadding.x, at.y + st.FramePadding.y), text_col, shown->data(),
                  shown->data() + shown->size());
      dl->PopClipRect();
    }
  } else if (const auto* b = std::get_if<page_item::Button>(&item)) {
    if (text_button(b->label, "button")) action = SubmitForm{b->form};
    mark_widget("page-button:", b->label);
  } else {
    ImGui::Separator();
  }
  return action;
}

// One line's items left to right, wrapping at the right edge; the places
// the items take are kept in `lay`.
PageAction layout_line(const PageLine& line, LineLayout& lay, std::map<std::string, std::string>& inputs) {
  PageAction action;
  const ImVec2 origin = ImGui::GetCursorPos();
  const float right = origin.x + ImGui::GetContentRegionAvail().x;
  // Places are kept relative to the line's origin, so they stay right when lines above change
  // height and push this one down.
  lay.x.assign(line.items.size(), 0.0f);
  lay.y.assign(line.items.size(), 0.0f);
  lay.h.assign(line.items.size(), 0.0f);
  for (std::size_t i = 0; i < line.items.size(); ++i) {
    const PageItem& item = line.items[i];
    const float w = item_width(item);
    if (i > 0) {
      ImGui::SameLine();
      // With the right edge at 600 and the cursor at 480, an item 160 wide would end at 640 and
      // starts a new row. One at the row's start stays there however wide it is, and text is then
      // wrapped by page_text.
      if (ImGui::GetCursorPosX() + w > right && ImGui::GetCursorPosX() > origin.x) ImGui::NewLine();
    }
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::PushID(static_cast<int>(i));
    PageAction a = draw_item(item, std::max(right - at.x, 40.0f), inputs);
    ImGui::PopID();
    if (!std::holds_alternative<std::monostate>(a)) action = std::move(a);
    lay.x[i] = at.x - origin.x;
    lay.y[i] = at.y - origin.y;
    lay.h[i] = ImGui::GetItemRectSize().y;
  }
  // At least 1 even for a line without items, because render_page reads a height of 0 as not laid
  // out yet. The cursor difference includes the spacing after the last row.
  lay.height = std::max(ImGui::GetCursorPosY() - origin.y, 1.0f);
  return action;
}

// A line laid out before: only its items between `top` and `bottom` (window
// content coordinates) are drawn, each at its kept place.
PageAction redraw_line(const PageLine& line, const LineLayout& lay, float top, float bottom,
                       std::map<std::string, std::string>& inputs) {
  PageAction action;
  const ImVec2 origin = ImGui::GetCursorPos();
  const float right = origin.x + ImGui::GetContentRegionAvail().x;
  // Items are kept in reading order, so their tops never decrease.
  const auto first = std::lower_bound(lay.y.begin(), lay.y.end(), top - origin.y - 200.0f);
  for (std::size_t i = static_cast<std::size_t>(first - lay.y.begin()); i < line.items.size(); ++i) {
    const float y = origin.y + lay.y[i];
    // Tops only grow from here on, so no later item can be in view either.
    if (y > bottom) break;
    if (y + lay.h[i] < top) continue;
    ImGui::SetCursorPos(ImVec2(origin.x + lay.x[i], y));
    // The same index as in layout_line, so a field keeps its ImGui identity, and with it the
    // keyboard, when the line passes from first layout to redrawing.
    ImGui::PushID(static_cast<int>(i));
    PageAction a = draw_item(line.items[i], std::max(right - origin.x - lay.x[i], 40.0f), inputs);
    ImGui::PopID();
    if (!std::holds_alternative<std::monostate>(a)) action = std::move(a);
  }
  // Leaves the cursor where layout_line left it, however few items were drawn, so the next line
  // keeps its place.
  ImGui::SetCursorPos(ImVec2(origin.x, origin.y + lay.height));
  return action;
}

// Called after the page is drawn, since navigate can empty the page at once when there is no DNS
// server. An empty action matches neither branch and does nothing.
void carry_out(App& app, DeviceWindow& win, const PageAction& action) {
  Browser& b = win.browser;
  if (const auto* f = std::get_if<FollowLink>(&action)) {
    b.url = join_url(b.url, f->target);
    b.navigate(app.world, win.device, std::nullopt);
  } else if (const auto* s = std::get_if<SubmitForm>(&action)) {
    const std::vector<PageForm>& forms = win.page_view.scanned.forms;
    // The index comes from the page's items and is checked against the forms scanned from it
    // before use.
    if (s->form >= forms.size()) return;
    FormRequest r = form_request(forms[s->form], s->form, b.url, b.inputs);
    b.url = std::move(r.url);
    b.navigate(app.world, win.device, std::move(r.body));
  }
}

}  // namespace

void render_page(App& app, DeviceWindow& win) {
  Browser& b = win.browser;
  if (!b.page) return;
  PageView& view = win.page_view;
  // Must come before the loop, which indexes `view.layout` by line and so needs one entry for each
  // of `view.lines`.
  view.refresh(b);
  const float width = ImGui::GetContentRegionAvail().x;
  // Wrapping depends on the width, so a change clears every kept layout; the zero heights send
  // visible lines through layout_line again.
  if (width != view.width) {
    view.width = width;
    std::fill(view.layout.begin(), view.layout.end(), LineLayout{});
  }
  // Only what is in view is laid out: lines above and below take the height
  // they had when last laid out (or a plain line's), as one spacer per run.
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const float plain = ImGui::GetTextLineHeight() + spacing;
  // Four plain lines of margin on either side: with lines of 20, a scroll of 1000 and a window 400
  // high, 920 to 1480 is drawn.
  const float top = ImGui::GetScrollY() - plain * 4.0f;
  const float bottom = ImGui::GetScrollY() + ImGui::GetWindowHeight() + plain * 4.0f;
  float skipped = 0.0f;
  PageAction action;
  const std::vector<PageLine>& lines = view.lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    LineLayout& lay = view.layout[i];
    // The cursor has not moved over the skipped lines yet, so their height is added by hand.
    const float y = ImGui::GetCursorPosY() + skipped;
    const float h = lay.height > 0.0f ? lay.height : plain;
    if (y + h < top || y > bottom) {
      skipped += h;
      continue;
    }
    if (skipped > 0.0f) {
      // ImGui adds the spacing itself after the Dummy: three skipped lines of 20 with a spacing of
      // 4 need a Dummy of 56 to move the cursor by 60.
      ImGui::Dummy(ImVec2(1.0f, skipped - spacing));
      skipped = 0.0f;
    }
    ImGui::PushID(static_cast<int>(i));
    PageAction a = lay.height > 0.0f ? redraw_line(lines[i], lay, top, bottom, b.inputs)
                                     : layout_line(lines[i], lay, b.inputs);
    ImGui::PopID();
    if (!std::holds_alternative<std::monostate>(a)) action = std::move(a);
  }
  // Lines skipped at the end still need their space, or the page could not be scrolled down to
  // them.
  if (skipped > 0.0f) ImGui::Dummy(ImVec2(1.0f, skipped - spacing));
  carry_out(app, win, action);
}

void browser_app(App& app, DeviceWindow& win) {
  Browser& b = win.browser;
  // The device in the ID keeps the browsers of two open windows apart.
  push_key_id("browser", win.device);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("URL");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 60.0f, 40.0f));
  const bool enter =
      ImGui::InputTextWithHint("##url", "http://192.168.1.10/", &b.url, ImGuiInputTextFlags_EnterReturnsTrue);
  mark_widget("browser:url");
  ImGui::SameLine();
  const bool go = ImGui::Button("Go");
  mark_widget("browser:go");
  // Done before the status and page are drawn, so this frame already shows the new status and the
  // emptied page.
  if (enter || go) b.go(app.world, win.device);
  colored_text(muted_color(), b.status);

  const ThemeColors& c = theme_colors();
  ImGui::PushStyleColor(ImGuiCol_ChildBg, to_imcolor(c.surface));
  ImGui::PushStyleColor(ImGuiCol_Border, to_imcolor(c.border));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f, 12.0f));
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  if (ImGui::BeginChild("page", ImVec2(avail.x, std::max(avail.y, 300.0f)), true)) {
    render_page(app, win);
  }
  ImGui::EndChild();
  mark_widget("browser:page");
  // These counts must match the three style variables and two colours pushed above; both are
  // popped outside the if because the pushes do not depend on BeginChild's result.
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  pop_key_id();
}

}  // namespace qmx
