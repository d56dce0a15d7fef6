// The web browser's page reader: page text into lines of items (text, links,
// form fields, buttons, rules) and the forms they belong to. Page text comes
// from whoever wrote the server's pages, so it is read in one linear pass:
// scripts and styles stay hidden, nothing is fetched, unknown tags do
// nothing, and links are only addresses inside the simulation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qmx {

// The form part of the key of a field outside every form: no form has it.
inline constexpr uint64_t kNoForm = 18446744073709551615ull;

namespace page_item {
struct Text {
  std::string text;
  float size = 14.0f;
  bool strong = false;
  bool operator==(const Text&) const = default;
};
struct Link {
  std::string text;
  std::string target;
  bool operator==(const Link&) const = default;
};
struct Input {
  std::string key;
  bool masked = false;
  bool operator==(const Input&) const = default;
};
struct SelectOption {
  std::string value;
  std::string label;
  bool operator==(const SelectOption&) const = default;
};
struct Select {
  std::string key;
  std::vector<SelectOption> options;
  bool operator==(const Select&) const = default;
};
struct Button {
  std::string label;
  std::size_t form = 0;
  bool operator==(const Button&) const = default;
};
struct Rule {
  bool operator==(const Rule&) const = default;
};
}  // namespace page_item

using PageItem = std::variant<page_item::Text, page_item::Link, page_item::Input, page_item::Select,
                              page_item::Button, page_item::Rule>;

// One wrapping row of items; never empty.
struct PageLine {
  std::vector<PageItem> items;
  bool operator==(const PageLine&) const = default;
};

struct PageForm {
  std::string action;
  bool post = false;
  std::vector<std::string> fields;  // document order, repeats kept
  bool operator==(const PageForm&) const = default;
};

// What one page reads as. `defaults` are the fields' own values in document
// order; a field takes its default only while it has no value yet.
struct ScannedPage {
  std::vector<PageLine> lines;
  std::vector<PageForm> forms;
  std::vector<std::pair<std::string, std::string>> defaults;
};

ScannedPage scan_page(std::string_view page);

// Gives every field without a value its default.
void apply_field_defaults(const ScannedPage& page, std::map<std::string, std::string>& inputs);

// "&lt;", "&gt;", "&quot;", "&#39;", "&nbsp;", then "&amp;", each over the
// whole text; no other entity.
std::string decode_entities(std::string_view text);

// Letters, digits and "-.:_~" kept, a space as "+", every other byte %XX.
std::string form_urlencode(std::string_view text);

// The key of a field: the form's index (kNoForm outside every form), "/"
// and the name.
std::string field_key(uint64_t form, std::string_view name);
// The form a key names; none outside every form.
std::optional<std::size_t> key_form(std::string_view key);

// What a click on a page asks for.
struct FollowLink {
  std::string target;
  bool operator==(const FollowLink&) const = default;
};
struct SubmitForm {
  std::size_t form = 0;
  bool operator==(const SubmitForm&) const = default;
};
using PageAction = std::variant<std::monostate, FollowLink, SubmitForm>;

// A submitted form as the browser fetches it: the address to go to and the
// body of a POST.
struct FormRequest {
  std::string url;
  std::optional<std::string> body;
  bool operator==(const FormRequest&) const = default;
};
FormRequest form_request(const PageForm& form, std::size_t index, std::string_view current_url,
                         const std::map<std::string, std::string>& inputs);

}  // namespace qmx
