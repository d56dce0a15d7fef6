/*
 * Turns page markup into lines of drawable items plus forms and starting field values, and builds
 * the request a submitted form sends. One pass goes over the tags: text gathers in a buffer and
 * becomes an item when a tag that affects it arrives, under the styles and link in force before
 * that tag. Fields are tied to their form by the keys of field_key. apply_field_defaults fills the
 * input map under those keys and form_request looks values up by them, so both must use the same
 * form index.
 */
#include "gui/desktop/page_scan.h"

#include <array>
#include <charconv>

#include "base/text.h"
#include "base/utf8.h"
#include "gui/desktop/browser_url.h"

namespace qmx {

namespace {

bool is_unicode_space(char32_t c) {
  // A raw U+00A0 counts as a space and collapses; the nbsp entity does not, because flush_text
  // decodes entities after collapsing.
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The buffer's words joined by single spaces.
std::string collapse_space(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool pending = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    bool space = false;
    if (b < 0x80) {
      space = is_ascii_space(static_cast<char>(b));
    } else {
      const Decoded d = decode_or_replace(s.substr(i));
      // A length of 0 still moves on by one byte, which keeps the loop from stalling.
      len = d.len == 0 ? 1 : d.len;
      space = is_unicode_space(d.cp);
    }
    if (space) {
      // A space is only owed here and is written when another word follows, so leading and
      // trailing runs vanish and inner runs shrink to one.
      pending = !out.empty();
    } else {
      if (pending) out.push_back(' ');
      pending = false;
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::string_view trim_view(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

// The scan continues behind each match in the source, so inserted text is not searched again. from
// must not be empty, or pos would never advance.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  if (s.find(from) == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = s.find(from, pos);
    if (at == std::string::npos) break;
    out.append(s, pos, at - pos);
    out.append(to);
    pos = at + from.size();
  }
  out.append(s, pos, std::string::npos);
  s = std::move(out);
}

struct Attr {
  std::string name;
  std::string value;
};

// Names are lower-cased and values entity-decoded: type=text NAME='a b' checked gives type with
// text, name with a b, and checked with an empty value.
std::vector<Attr> read_attributes(std::string_view s) {
  std::vector<Attr> out;
  std::size_t i = 0;
  auto skip_space = [&] {
    while (i < s.size() && is_ascii_space(s[i])) ++i;
  };
  while (true) {
    skip_space();
    if (i >= s.size()) break;
    const std::size_t start = i;
    while (i < s.size() && !is_ascii_space(s[i]) && s[i] != '=') ++i;
    Attr a{to_lower_ascii(s.substr(start, i - start)), {}};
    const std::size_t after_name = i;
    skip_space();
    if (i < s.size() && s[i] == '=') {
      ++i;
      skip_space();
      if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        const char q = s[i++];
        const std::size_t end = s.find(q, i);
        // A quote that is never closed takes the rest of the tag as its value.
        const std::size_t stop = end == std::string_view::npos ? s.size() : end;
        a.value = decode_entities(s.substr(i, stop - i));
        i = end == std::string_view::npos ? s.size() : end + 1;
      } else {
        const std::size_t vstart = i;
        while (i < s.size() && !is_ascii_space(s[i])) ++i;
        a.value = decode_entities(s.substr(vstart, i - vstart));
      }
    } else {
      i = after_name;
    }
    // A value with no name before its equals sign is read past but not kept.
    if (!a.name.empty()) out.push_back(std::move(a));
    if (i == start) ++i;  // a lone "=" reads as an empty name
  }
  return out;
}

// The first of several equal names wins. Null means the attribute is absent, while one written
// without a value gives an empty string.
const std::string* attr(const std::vector<Attr>& attrs, std::string_view name) {
  for (const Attr& a : attrs)
    if (a.name == name) return &a.value;
  return nullptr;
}

// The style names a text's look is read from; every other open tag is
// without effect, so only these are counted.
enum Style : uint8_t { H1, H2, H3, B, Strong, kStyles };

std::optional<Style> style_of(std::string_view name) {
  if (name == "h1") return H1;
  if (name == "h2") return H2;
  if (name == "h3") return H3;
  if (name == "b") return B;
  if (name == "strong") return Strong;
  return std::nullopt;
}

bool in(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// Good for one page: run moves the result out and resets nothing, so scan_page makes a fresh
// Scanner for each call.
class Scanner {
 public:
  ScannedPage run(std::string_view page) {
    std::size_t pos = 0;
    while (true) {
      const std::size_t lt = page.find('<', pos);
      if (lt == std::string_view::npos) {
        text_.append(page.substr(pos));
        break;
      }
      const std::size_t gt = page.find('>', lt + 1);
      if (gt == std::string_view::npos) break;
      const std::string_view before = page.substr(pos, lt - pos);
      // Inside a select, text goes to the open option's label, or is dropped when no option is
      // open.
      if (select_) {
        if (select_->label) select_->label->append(before);
      } else if (hidden_ == 0) {
        text_.append(before);
      }
      tag(page.substr(lt + 1, gt - lt - 1));
      pos = gt + 1;
    }
    // The remaining text has to join the line before the line is stored.
    flush_text();
    end_line();
    return std::move(out_);
  }

 private:
  // label holds a value only while an option is open. Nothing reaches the page line until the
  // closing select tag.
  struct OpenSelect {
    std::string key;
    std::vector<page_item::SelectOption> options;
    std::optional<std::string> label;
  };

  // Slashes are stripped at both ends, and one at the front marks a closing tag: br/ reads as br,
  // and /p as p with closing set.
  void tag(std::string_view raw) {
    std::string_view content = trim_view(raw);
    while (!content.empty() && content.back() == '/') content.remove_suffix(1);
    const bool closing = !content.empty() && content.front() == '/';
    while (!content.empty() && content.front() == '/') content.remove_prefix(1);
    std::size_t name_end = 0;
    while (name_end < content.size() && !is_ascii_space(content[name_end])) ++name_end;
    const std::string name = to_lower_ascii(content.substr(0, name_end));
    const std::string_view rest = content.substr(name_end);
    // While a select is open, other tags inside it have no effect on styles, lines or forms.
    if (select_) {
      select_tag(name, closing, rest);
      return;
    }
    // The flush must precede the state changes below. In one, b, two, /b the text "one" becomes an
    // item before the bold count rises, and "two" before it falls again.
    if (in(name, {"a", "b", "strong", "input", "select"})) {
      flush_text();
    } else if (in(name, {"p", "div", "br", "hr", "li", "ul", "ol", "tr", "table", "form", "h1", "h2", "h3"})) {
      flush_text();
      end_line();
    }
    if (name == "a") {
      // Runs for opening and closing tags alike, so links do not nest and an anchor left open ends
      // at the next one.
      link_.reset();
      if (!closing)
        if (const std::string* href = attr(read_attributes(rest), "href")) link_ = *href;
    } else if (name == "li") {
      if (!closing) line_.items.push_back(page_item::Text{"•", 14.0f, false});
    } else if (name == "hr") {
      // The flush and end_line above have stored the running line, so the rule follows it on a
      // line of its own.
      out_.lines.push_back(PageLine{{page_item::Rule{}}});
    } else if (in(name, {"br", "img", "html", "body", "meta"})) {
      // Structure only; an image is never fetched.
    } else if (in(name, {"head", "title", "style", "script"})) {
      // A count, because these nest: head, title, /title, /head goes 1, 2, 1, 0, and text stays
      // hidden in between. Stray closing tags are ignored, as the unsigned count must not drop
      // below 0.
      if (!closing)
        ++hidden_;
      else if (hidden_ > 0)
        --hidden_;
    } else if (name == "form") {
      if (closing) {
        form_open_ = false;
      } else {
        const std::vector<Attr> attrs = read_attributes(rest);
        PageForm f;
        if (const std::string* a = attr(attrs, "action")) f.action = *a;
        if (const std::string* m = attr(attrs, "method")) f.post = to_lower_ascii(*m) == "post";
        out_.forms.push_back(std::move(f));
        // This index goes into the keys of the form's fields and into its buttons, so forms must
        // keep their order.
        form_ = out_.forms.size() - 1;
        form_open_ = true;
      }
    } else if (name == "input") {
      if (!closing) input(read_attributes(rest));
    } else if (name == "select") {
      if (!closing) {
        const std::vector<Attr> attrs = read_attributes(rest);
        const std::string* n = attr(attrs, "name");
        const std::string field = n ? *n : std::string();
        // Recorded at the opening tag, which keeps the fields in page order for the request.
        if (form_open_) out_.forms[form_].fields.push_back(field);
        select_ = OpenSelect{key(field), {}, std::nullopt};
      }
    } else if (const std::optional<Style> s = style_of(name)) {
      if (!closing)
        ++styles_[*s];
      else if (styles_[*s] > 0)
        --styles_[*s];
    }
  }

  void select_tag(const std::string& name, bool closing, std::string_view rest) {
    if (name == "option") {
      // An option also ends where the next one starts. This must run before the push below,
      // because finish_option writes the label into the last option.
      finish_option();
      if (!closing) {
        const std::string* v = attr(read_attributes(rest), "value");
        select_->options.push_back({v ? *v : std::string(), {}});
        select_->label = std::string();
      }
    } else if (name == "select" && closing) {
      finish_option();
      for (page_item::SelectOption& o : select_->options)
        if (o.label.empty()) o.label = o.value;
      // The first option is the starting choice, or an empty string when there is none. Stored
      // before the next statement moves key and options away.
      out_.defaults.emplace_back(select_->key,
                                 select_->options.empty() ? std::string() : select_->options.front().value);
      line_.items.push_back(page_item::Select{std::move(select_->key), std::move(select_->options)});
      select_.reset();
    }
  }

  void finish_option() {
    if (!select_->label) return;
    if (!select_->options.empty()) select_->options.back().label = decode_entities(trim_view(*select_->label));
    select_->label.reset();
  }

  void input(const std::vector<Attr>& attrs) {
    const std::string* t = attr(attrs, "type");
    const std::string type = t ? to_lower_ascii(*t) : "text";
    const std::string* v = attr(attrs, "value");
    const std::string value = v ? *v : std::string();
    if (type == "submit" || type == "button") {
      // A button outside a form has nothing to submit and is not drawn. Buttons register neither a
      // default nor a field, so they add nothing to the request.
      if (form_open_) line_.items.push_back(page_item::Button{value.empty() ? "Submit" : value, form_});
      return;
    }
    const std::string* n = attr(attrs, "name");
    if (!n) return;
    std::string k = key(*n);
    out_.defaults.emplace_back(k, value);
    if (form_open_) out_.forms[form_].fields.push_back(*n);
    // A hidden input leaves here, after its default and field are recorded: it is sent with the
    // form but never drawn.
    if (type == "hidden") return;
    line_.items.push_back(page_item::Input{std::move(k), type == "password"});
  }

  std::string key(std::string_view name) const { return field_key(form_open_ ? form_ : kNoForm, name); }

  void flush_text() {
    if (text_.empty()) return;
    // Collapsing comes first, so two nbsp entities in a row remain two spaces. Decoding this late
    // also means that an lt entity can no longer open a tag.
    std::string t = decode_entities(collapse_space(text_));
    text_.clear();
    if (t.empty()) return;
    if (link_) {
      line_.items.push_back(page_item::Link{std::move(t), *link_});
      return;
    }
    float size = 14.0f;
    bool strong = styles_[B] > 0 || styles_[Strong] > 0;
    // The largest open heading wins and is always strong; b or strong inside it changes nothing
    // more.
    if (styles_[H1] > 0) {
      size = 24.0f, strong = true;
    } else if (styles_[H2] > 0) {
      size = 19.0f, strong = true;
    } else if (styles_[H3] > 0) {
      size = 16.0f, strong = true;
    }
    line_.items.push_back(page_item::Text{std::move(t), size, strong});
  }

  void end_line() {
    // Lines without items are not stored, so the end of one paragraph and the start of the next
    // make a single break, and repeated br tags add no blank lines.
    if (line_.items.empty()) return;
    out_.lines.push_back(std::move(line_));
    line_ = PageLine{};
  }

  ScannedPage out_;
  std::string text_;
  PageLine line_;
  // Open tags per style, indexed by Style, which is why kStyles must stay last in the enum.
  // Counting lets text after an inner /b stay bold while an outer b is open.
  std::array<uint32_t, kStyles> styles_{};
  std::optional<std::string> link_;
  uint32_t hidden_ = 0;
  bool form_open_ = false;
  // Keeps its last value after the form closes, so form_open_ has to be checked before it is used.
  std::size_t form_ = 0;
  std::optional<OpenSelect> select_;
};

}  // namespace

ScannedPage scan_page(std::string_view page) { return Scanner().run(page); }

void apply_field_defaults(const ScannedPage& page, std::map<std::string, std::string>& inputs) {
  // try_emplace leaves an existing entry alone, so what the user typed survives a repeated call,
  // and of two defaults with one key the first holds.
  for (const auto& [key, value] : page.defaults) inputs.try_emplace(key, value);
}

std::string decode_entities(std::string_view text) {
  std::string s(text);
  if (s.find('&') == std::string::npos) return s;
  replace_all(s, "&lt;", "<");
  replace_all(s, "&gt;", ">");
  replace_all(s, "&quot;", "\"");
  replace_all(s, "&#39;", "'");
  replace_all(s, "&nbsp;", " ");
  // Must come last: the escaped form &amp;lt; then ends as the text &lt; and is not decoded a
  // second time into a bracket.
  replace_all(s, "&amp;", "&");
  return s;
}

std::string form_urlencode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Works on bytes, so a two-byte UTF-8 character becomes two escapes, and "a b&c" becomes
    // a+b%26c. The unsigned type keeps bytes above 127 from giving a negative index into kHex.
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == ':' || c == '_' || c == '~') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Form 0 and the name user give "0/user". Equal names in different forms thus keep separate
// values.
std::string field_key(uint64_t form, std::string_view name) {
  std::string k = std::to_string(form);
  k.push_back('/');
  k.append(name);
  return k;
}

std::optional<std::size_t> key_form(std::string_view key) {
  const std::size_t slash = key.find('/');
  uint64_t n = 0;
  // Reads up to the first slash, so a name may itself contain one: "2/a/b" gives 2. A key without
  // leading digits, or one made for kNoForm, gives no form.
  const auto [end, ec] = std::from_chars(key.data(), key.data() + (slash == std::string_view::npos ? key.size() : slash), n);
  if (ec != std::errc() || n == kNoForm) return std::nullopt;
  (void)end;
  return static_cast<std::size_t>(n);
}

// index must be the form's position in ScannedPage::forms, since the values are looked up under
// it. A field with no stored value is still sent, as its name and an equals sign.
FormRequest form_request(const PageForm& form, std::size_t index, std::string_view current_url,
                         const std::map<std::string, std::string>& inputs) {
  std::string query;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    if (i) query.push_back('&');
    const std::string& name = form.fields[i];
    const auto it = inputs.find(field_key(index, name));
    query += form_urlencode(name);
    query.push_back('=');
    if (it != inputs.end()) query += form_urlencode(it->second);
  }
  std::string target = form.action.empty() ? parse_url(current_url).path : form.action;
  if (form.post) return {join_url(current_url, target), std::move(query)};
  const std::size_t q = target.find('?');
  // A GET replaces any query in the action: s.html?x=1 with the field q set to "a b" asks for
  // s.html?q=a+b. A POST keeps the action's query and carries the fields as its body.
  if (q != std::string::npos) target.resize(q);
  return {join_url(current_url, target + "?" + query), std::nullopt};
}

}  // namespace qmx
