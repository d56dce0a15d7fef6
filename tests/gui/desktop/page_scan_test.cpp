// The page reader: what a page's text reads as (lines of items and forms),
// entities, the form encoding and where a submitted form goes.
#include <gtest/gtest.h>

#include "gui/desktop/browser_url.h"
#include "gui/desktop/page_scan.h"

namespace qmx {
namespace {

using page_item::Button;
using page_item::Input;
using page_item::Link;
using page_item::Rule;
using page_item::Select;
using page_item::Text;

// Builds expected pages by hand, as lines of items, so that a whole scan can be compared at once
// and an item in the wrong line, order or style fails the test.
PageLine line(std::vector<PageItem> items) { return PageLine{std::move(items)}; }
// The defaults are plain body text. Bold keeps size 14 and sets strong; the headings below are
// strong at 24, 19 and 16.
Text text(std::string t, float size = 14.0f, bool strong = false) { return Text{std::move(t), size, strong}; }

TEST(PageScan, TextStylesLinksListsAndBreaks) {
  struct Case {
    std::string_view page;
    std::vector<PageLine> lines;
  };
  // Neighbouring text of one style joins into a single run, and italics do not count as a style,
  // so "x<i>y</i>z" is one item. Entities are decoded once: "&amp;nbsp;" ends as the literal
  // "&nbsp;", while a real "&nbsp;" gives a space that is not collapsed. Unknown entities stay as
  // written. A title is hidden only if it is closed. Numbered lists get the same bullet as others,
  // and a link inside a heading carries no size.
  const Case cases[] = {
      {"Hello <b>world</b>", {line({text("Hello"), text("world", 14, true)})}},
      {"<p>One</p><p>Two</p>", {line({text("One")}), line({text("Two")})}},
      {"a<br><br>b", {line({text("a")}), line({text("b")})}},
      {"<ol><li>A<li>B</ol>", {line({text("•"), text("A")}), line({text("•"), text("B")})}},
      {"<h2><a href=x.html>Go</a></h2>", {line({Link{"Go", "x.html"}})}},
      {"<h1>Welcome</h1><p>Served.</p>", {line({text("Welcome", 24, true)}), line({text("Served.")})}},
      {"<h3>x</h3><h2><i>y</i></h2>", {line({text("x", 16, true)}), line({text("y", 19, true)})}},
      {"<title>Start</title>Body", {line({text("Body")})}},
      {"<title>Start", {line({text("Start")})}},
      {"See <b>this <i", {line({text("See")})}},
      {"x<i>y</i>z", {line({text("xyz")})}},
      {"&amp;nbsp; &copy; a&nbsp;&nbsp;b", {line({text("&nbsp; &copy; a  b")})}},
      {"<script>alert(1)</script><style>p{}</style>shown", {line({text("shown")})}},
      {"a<hr/>b", {line({text("a")}), line({Rule{}}), line({text("b")})}},
      {"<img src=http://elsewhere/x.png><unknown>t</unknown>", {line({text("t")})}},
      // A stray closing tag changes nothing; each closing tag lowers only its
      // own name.
      {"</b>plain <b><b>x</b>y</b>z", {line({text("plain"), text("x", 14, true), text("y", 14, true), text("z")})}},
      {"  \n\t ", {}},
  };
  // Printing the page source tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(scan_page(c.page).lines, c.lines) << c.page;
}

TEST(PageScan, FormsFieldsAndTheirDefaults) {
  const ScannedPage p = scan_page(
      "<form action=/find method=PoSt><INPUT TYPE=Password NAME=pw value=s3>"
      "<input name=q value='a b'><input type=hidden name=h value=1><input type=submit></form>"
      "<input name=loose><input type=submit value=Out>"
      "<form><select name=n><option value=1>  One  <option value=2></select><input type=button value=Go>");
  // A form lists the names it will submit, so the hidden field h is included though it is never
  // drawn, and the unnamed submit button is not. The method matches in any case: "PoSt" sets the
  // flag.
  ASSERT_EQ(p.forms.size(), 2u);
  EXPECT_EQ(p.forms[0], (PageForm{"/find", true, {"pw", "q", "h"}}));
  EXPECT_EQ(p.forms[1], (PageForm{"", false, {"n"}}));
  // Field keys are the form's index, a slash and the name. A field outside every form uses the
  // largest 64-bit value as its index, which no real form can reach.
  const std::string loose = field_key(kNoForm, "loose");
  EXPECT_EQ(loose, "18446744073709551615/loose");
  // A submit outside every form is not drawn; the field is.
  EXPECT_EQ(p.lines, (std::vector<PageLine>{
                         line({Input{"0/pw", true}, Input{"0/q", false}, Button{"Submit", 0}}),
                         line({Input{loose, false}}),
                         line({Select{"1/n", {{"1", "One"}, {"2", "2"}}}, Button{"Go", 1}})}));
  // Defaults fill only keys that are absent, so "typed" survives although the page says "a b". A
  // field without a value gets an empty string, and a select gets the value of its first option.
  std::map<std::string, std::string> inputs{{"0/q", "typed"}};
  apply_field_defaults(p, inputs);
  EXPECT_EQ(inputs, (std::map<std::string, std::string>{
                        {"0/pw", "s3"}, {"0/q", "typed"}, {"0/h", "1"}, {loose, ""}, {"1/n", "1"}}));
  EXPECT_EQ(key_form("0/pw"), 0u);
  EXPECT_EQ(key_form(loose), std::nullopt);
}

TEST(PageScan, EntitiesAndFormEncoding) {
  // One pass only: "&amp;lt;" becomes "&lt;" and is not decoded again into "<".
  EXPECT_EQ(decode_entities("&lt;b&gt; &quot;x&quot; &#39; &amp;lt;"), "<b> \"x\" ' &lt;");
  EXPECT_EQ(form_urlencode("a b&c"), "a+b%26c");
  // Escaping works on UTF-8 bytes, so "é" becomes two escapes, C3 and A9. The slash is escaped
  // while the colon is kept.
  EXPECT_EQ(form_urlencode("é-._:~/"), "%C3%A9-._:~%2F");
}

TEST(PageScan, SubmittedFormsGoToTheirAction) {
  const std::string url = "http://10.0.0.5/index.html";
  PageForm get{"/find?x=1", false, {"q", "n"}};
  // The map sorts n before q, but the request must follow the form's field order, q first. The
  // query already in the action, "x=1", is replaced and not extended.
  std::map<std::string, std::string> inputs{{"0/q", "a b&c"}, {"0/n", "é"}};
  EXPECT_EQ(form_request(get, 0, url, inputs),
            (FormRequest{"http://10.0.0.5/find?q=a+b%26c&n=%C3%A9", std::nullopt}));
  // A GET form without fields still ends in "?".
  EXPECT_EQ(form_request(PageForm{"/go", false, {}}, 0, url, {}), (FormRequest{"http://10.0.0.5/go?", std::nullopt}));
  // An empty action submits to the page's own address. The empty body differs from no body:
  // nullopt marks a GET.
  EXPECT_EQ(form_request(PageForm{"", true, {}}, 0, url, {}), (FormRequest{"http://10.0.0.5/index.html", ""}));
  // Two fields of one name share their value and are both sent.
  EXPECT_EQ(form_request(PageForm{"/p", true, {"a", "a"}}, 3, url, {{"3/a", "v"}}),
            (FormRequest{"http://10.0.0.5/p", "a=v&a=v"}));
}

// Sixty thousand unclosed tags come before the text and twenty thousand nested selects after it. A
// scanner that searched its open tags again at each new one would take quadratic time here. No
// time is asserted; such a scanner would show as a very slow test.
TEST(PageScan, AHostilePageStaysLinear) {
  std::string page;
  for (int i = 0; i < 20000; ++i) page += "<b><div><i>";
  page += "x";
  for (int i = 0; i < 20000; ++i) page += "<select><option>";
  const ScannedPage p = scan_page(page);
  ASSERT_FALSE(p.lines.empty());
  // Depth adds nothing to the style, and the unclosed divs before the text leave no empty lines
  // ahead of it.
  EXPECT_EQ(p.lines[0].items.at(0), PageItem(text("x", 14, true)));
}

TEST(BrowserUrl, AddressesLinksAndRefresh) {
  struct Case {
    std::string_view text;
    UrlParts parts;
  };
  for (const Case& c : {Case{" http://http://10.0.0.5 ", {"10.0.0.5", "/"}},
                        Case{"https://10.0.0.5/index.html", {"10.0.0.5", "/index.html"}},
                        Case{"HTTP://10.0.0.5/", {"HTTP:", "//10.0.0.5/"}},
                        Case{"10.0.0.5:8080/x?y#z", {"10.0.0.5:8080", "/x?y#z"}}, Case{"http://", {"", "/"}}})
    EXPECT_EQ(parse_url(c.text), c.parts) << c.text;
  // A double slash is read as a path on the same host, not as the start of another host's address.
  EXPECT_EQ(join_url("http://web/a/b.html", "//c.html"), "http://web/c.html");
  EXPECT_EQ(join_url("web", "https-info.html"), "https-info.html");
  // Dot segments are kept as they stand, not resolved.
  EXPECT_EQ(join_url("web", "../x"), "http://web/../x");

  auto refresh = [](std::string content) {
    return parse_meta_refresh("<META HTTP-EQUIV=\"Refresh\" content=\"" + content + "\">");
  };
  EXPECT_EQ(refresh("0; url=/home"), (MetaRefresh{0, "/home"}));
  // The delay must be a number that fits 32 bits: "+5" passes, 4294967296 is one too many. Text
  // after the semicolon that is no url is ignored and the delay kept, but a bad delay voids the
  // whole refresh even with a good url.
  EXPECT_EQ(refresh("+5"), (MetaRefresh{5, std::nullopt}));
  EXPECT_EQ(refresh("5; other"), (MetaRefresh{5, std::nullopt}));
  EXPECT_EQ(refresh("x; url=/a"), std::nullopt);
  EXPECT_EQ(refresh("4294967296"), std::nullopt);
  EXPECT_EQ(parse_meta_refresh("<meta http-equiv=\"refresh\">"), std::nullopt);
  EXPECT_TRUE(is_dotted_quad("10.0.0.80"));
  // A leading zero disqualifies an octet.
  EXPECT_FALSE(is_dotted_quad("010.0.0.80"));
}

}  // namespace
}  // namespace qmx
