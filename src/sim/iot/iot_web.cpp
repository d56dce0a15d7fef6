/*
 * Answers HTTP requests for the IoT server with complete HTML pages. iot_web_handle splits the
 * path, query, form and session cookie, finds the signed-in user, then picks a page or an action;
 * nullopt means the request is not for these pages. Accounts, sessions, things and rules live in
 * the device's IotService, which is looked up again after calls that take the whole world. A
 * setting or condition that succeeds answers with a redirect, and one that fails redraws the page
 * with a message. Form text is decoded on the way in, and names and messages are escaped on the
 * way out.
 */
#include "sim/iot/iot_web.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/text.h"
#include "base/utf8.h"
#include "sim/iot/iot.h"
#include "sim/iot/iot_server.h"
#include "sim/kernel/world.h"

namespace qmx {

namespace {

// Gives 0 to 15 for a hex digit in either case and -1 for another character; form_decode tests for
// -1 before it uses the value.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding: a plus becomes a space and %XX becomes one byte, so "a%2Bb+c" gives "a+b
// c". A percent sign without two hex digits after it is kept as it stands.
std::string form_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
      // Steps over the two digits just used; the loop's own ++i passes the percent sign.
      i += 2;
    } else {
      out += s[i];
    }
  }
  // Runs only once the whole text is decoded, because one character can arrive as several escapes:
  // %C3%A9 is two bytes of a single character.
  return sanitize_utf8(out);
}

// An unsigned 32-bit decimal number, with an optional leading "+" when
// `plus` allows it.
std::optional<uint32_t> read_u32(std::string_view s, bool plus) {
  if (plus && !s.empty() && s[0] == '+') s.remove_prefix(1);
  // Empty text, or text that does not open with a digit, is refused, so with `plus` set "+7" reads
  // as 7 but "++7" does not.
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
  uint32_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up and the number must fit: "12x" and "4294967296" both give
  // nullopt.
  if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// The redirect is a page with status 200 that moves on at once, not an HTTP redirect status.
// iot_web_handle recognises it by the refresh tag and its "0;", so the two must change together.
// The target is written in as it is; the callers pass fixed paths.
std::string redirect_page(std::string_view target) {
  const std::string t(target);
  return "<html><head><meta http-equiv=\"refresh\" content=\"0; url=" + t + "\"></head><body><p>Continue to <a href=\"" +
         t + "\">" + t + "</a>.</p></body></html>";
}

std::string message_text(const std::optional<std::string>& message) {
  // No message gives empty text, so callers can join it in without a test of their own.
  return message ? "<p><b>" + html_escape(*message) + "</b></p>" : std::string();
}

std::string header(const std::string& user) {
  return "<p>Signed in as <b>" + html_escape(user) +
         "</b> &nbsp; <a href=\"/home\">Devices</a> <a href=\"/rules\">Conditions</a> <a href=\"/logout\">Sign "
         "out</a></p>";
}

std::string sign_in_page(const std::optional<std::string>& message) {
  return iot_web_frame("IoT Server - Sign in", std::nullopt,
                       "<h3>Sign in</h3>" + message_text(message) +
                           "<form method=\"post\" action=\"/login\"><p>Username <input type=\"text\" "
                           "name=\"user\"></p><p>Password <input type=\"password\" name=\"password\"></p><p><input "
                           "type=\"submit\" value=\"Sign in\"></p></form><p>No account? <a href=\"/signup\">Sign up "
                           "now</a></p>");
}

std::string sign_up_page(const std::optional<std::string>& message) {
  return iot_web_frame("IoT Server - Sign up", std::nullopt,
                       "<h3>Create an account</h3>" + message_text(message) +
                           "<form method=\"post\" action=\"/signup\"><p>Username <input type=\"text\" "
                           "name=\"user\"></p><p>Password <input type=\"password\" name=\"password\"></p><p><input "
                           "type=\"submit\" value=\"Create\"></p></form><p><a href=\"/login\">Back to sign in</a></p>");
}

// The pointers lead into s.things, so use them before that container is changed.
std::vector<const RegisteredThing*> things_of(const IotService& s, const std::string& user) {
  std::vector<const RegisteredThing*> out;
  for (const RegisteredThing& t : s.things)
    if (t.owner == user) out.push_back(&t);
  return out;
}

std::string devices_page(const World& world, const IotService& s, const std::string& user,
                         const std::optional<std::string>& message) {
  std::string body = header(user) + message_text(message) + "<h3>Devices</h3>";
  const auto things = things_of(s, user);
  if (things.empty())
    body +=
        "<p>No devices yet. On each thing's Config tab, set IoT Server to Remote Server with this server's address "
        "and your username and password.</p>";
  for (const RegisteredThing* t : things) {
    const bool online = iot_thing_online(*t, world.clock);
    const ThingTypeInfo& info = thing_type_info(t->thing);
    body += "<p><b>" + html_escape(t->name) + "</b> (" + std::string(info.display) + ", " +
            (online ? "online" : "offline") + ")</p><ul>";
    // Property i of the type pairs with state i of the thing; the loop stops at the shorter of the
    // two lists.
    for (std::size_t i = 0; i < info.properties.size() && i < t->state.size(); ++i) {
      const ThingProperty& p = info.properties[i];
      std::string value = value_text(p, t->state[i]);
      if (p.is_number()) {
        value += ' ';
        value += p.unit;
      }
      body += "<li>" + std::string(p.name) + ": <b>" + html_escape(value) + "</b>";
      // One-click links appear only for settable choice properties of a thing that is online; a
      // number has no list of choices to offer.
      if (p.settable && online && !p.is_number()) {
        for (std::size_t c = 0; c < p.choices.size(); ++c) {
          // The state holds a choice as its index, so the current one gets no link. With choices
          // off and on and a state of 1, only [off] is offered.
          if (static_cast<int32_t>(c) == t->state[i]) continue;
          const std::string choice(p.choices[c]);
          body += " <a href=\"/set?thing=" + std::to_string(t->serial) + "&property=" + std::string(p.name) +
                  "&value=" + choice + "\">[" + choice + "]</a>";
        }
      }
      body += "</li>";
    }
    body += "</ul>";
  }
  // Reloads every 5 seconds so that the values shown keep up with the things. The pages with forms
  // pass no interval, since a reload could drop half-typed input.
  return iot_web_frame("IoT Server - Devices", 5, body);
}

std::string rules_page(const IotService& s, const std::string& user, const std::optional<std::string>& message) {
  std::string body = header(user) + "<h3>Conditions</h3>";
  std::vector<const IotRule*> rules;
  for (const IotRule& r : s.rules)
    if (r.owner == user) rules.push_back(&r);
  if (rules.empty()) {
    body += "<p>No conditions yet.</p>";
  } else {
    body += "<ul>";
    // n counts only this user's rules, and /rules/delete counts the same way, so both must walk
    // s.rules in the same order. If the owners are A, B, A, the links for A carry n=0 and n=1, and
    // n=1 means the third rule.
    for (std::size_t n = 0; n < rules.size(); ++n)
      body += "<li><b>" + html_escape(rules[n]->name) + "</b>: " + html_escape(iot_rule_text(s, *rules[n])) +
              " <a href=\"/rules/delete?n=" + std::to_string(n) + "\">[Delete]</a></li>";
    body += "</ul>";
  }
  const auto things = things_of(s, user);
  // With no things both lists would have nothing to choose from, so the page ends before the form.
  if (things.empty()) {
    body += "<p>Register some things first, then add conditions here.</p>";
    return iot_web_frame("IoT Server - Conditions", std::nullopt, body);
  }
  std::string if_options, then_options;
  std::vector<std::string> values;
  for (const RegisteredThing* t : things) {
    const std::string serial = std::to_string(t->serial), name = html_escape(t->name);
    for (const ThingProperty& p : thing_type_info(t->thing).properties) {
      const std::string prop(p.name);
      // The option value carries what iot_web_add_rule splits again at the colons: serial:property
      // here and serial:property:choice below, such as 7:mode and 7:mode:on.
      if_options += "<option value=\"" + serial + ":" + prop + "\">" + name + " " + prop + "</option>";
      if (p.settable && !p.is_number())
        for (std::string_view c : p.choices)
          then_options += "<option value=\"" + serial + ":" + prop + ":" + std::string(c) + "\">" + name + " " + prop +
                          " to " + std::string(c) + "</option>";
      const std::string v = prop + ": " + range_text(p);
      // Several things of one type give the same range text, which is listed once, in the order
      // first met.
      if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    }
  }
  body += "<h3>Add a condition</h3>" + message_text(message) +
          "<form method=\"post\" action=\"/rules\"><p>Name <input type=\"text\" name=\"name\"></p><p>If <select "
          "name=\"if\">" +
          if_options +
          "</select> <select name=\"op\"><option value=\"is\">is</option><option value=\"not\">is "
          "not</option><option value=\"below\">is below</option><option value=\"above\">is "
          "above</option></select> <input type=\"text\" name=\"value\"></p><p>then set <select name=\"then\">" +
          then_options + "</select></p><p><input type=\"submit\" value=\"Add\"></p></form><p>Values: " +
          html_escape(join(values, "; ")) + "</p>";
  if (then_options.empty()) body += "<p>None of your things can be set (they are all sensors).</p>";
  return iot_web_frame("IoT Server - Conditions", std::nullopt, body);
}

HttpResponse page(std::string body, std::optional<std::string> cookie = std::nullopt) {
  return HttpResponse{200, std::move(body), std::move(cookie)};
}

HttpResponse start_session(World& world, IotService& s, const std::string& user) {
  // Two numbers of eight hex digits and the closing zero byte make 17.
  char token[17];
  const uint32_t a = world.rand_u32(), b = world.rand_u32();
  std::snprintf(token, sizeof token, "%08x%08x", a, b);
  s.sessions.emplace_back(token, user);
  // New sessions go to the back, so the front is the oldest. With 32 held, a sign-in makes 33 and
  // the front one is erased; its browser then counts as signed out.
  if (s.sessions.size() > kIotMaxSessions) s.sessions.erase(s.sessions.begin());
  return page(redirect_page("/home"), "session=" + std::string(token));
}

}  // namespace

// Splits at "&" and at the first "=" of each piece before decoding, so an encoded %26 or %3D stays
// part of its value. "a=1&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y). Order and duplicates are
// kept. Empty text gives one pair of empty texts, so the result is never empty.
FormFields parse_form_fields(std::string_view text) {
  FormFields out;
  std::size_t start = 0;
  while (true) {
    const std::size_t amp = text.find('&', start);
    const std::string_view piece = text.substr(start, amp == std::string_view::npos ? amp : amp - start);
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
      out.emplace_back(form_decode(piece), std::string());
    } else {
      out.emplace_back(form_decode(piece.substr(0, eq)), form_decode(piece.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return out;
}

std::string form_field(const FormFields& fields, std::string_view name) {
  for (const auto& [n, v] : fields)
    if (n == name) return v;
  return {};
}

// Covers text between tags and attribute values in double quotes. A second pass would escape the
// ampersands made by the first, so escape a text once, where it joins the page.
std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The title and body go in as ready HTML, so callers escape user text first.
std::string iot_web_frame(std::string_view title, std::optional<int> refresh_seconds, std::string_view body) {
  std::string head;
  if (refresh_seconds) head = "<meta http-equiv=\"refresh\" content=\"" + std::to_string(*refresh_seconds) + "\">";
  return "<html><head><title>" + std::string(title) + "</title>" + head + "</head><body><h2>IoT Server</h2>" +
         std::string(body) + "</body></html>";
}

// Checks the fields one after another and returns the first error; nothing is stored until the
// last check has passed. Both the watched thing and the thing to set must belong to the user.
Status iot_web_add_rule(World& world, DeviceKey server, const std::string& user, const FormFields& fields) {
  Device* d = world.devices.get(server);
  if (!d) return Status::err("no such server");
  IotService& s = d->services.iot;
  std::string name = trim(form_field(fields, "name"));
  if (name.empty()) {
    std::size_t n = 0;
    // Each rule of this user adds 1, so a user with two rules gets "Condition 3".
    for (const IotRule& r : s.rules) n += r.owner == user;
    name = "Condition " + std::to_string(n + 1);
  }
  auto owned = [&](std::string_view serial_text) -> const RegisteredThing* {
    const std::optional<uint32_t> serial = read_u32(serial_text, true);
    if (!serial) return nullptr;
    // The first thing with this serial decides. One owned by somebody else gives nullptr just like
    // an unknown serial, so the message is the same for both.
    for (const RegisteredThing& t : s.things)
      if (t.serial == *serial) return t.owner == user ? &t : nullptr;
    return nullptr;
  };
  const std::string when = form_field(fields, "if");
  const std::size_t wc = when.find(':');
  const RegisteredThing* wt = owned(std::string_view(when).substr(0, wc));
  if (!wt) return Status::err("Choose the thing to watch.");
  // Without a colon wc is npos, and npos + 1 wraps to 0, which would pass the whole text as the
  // property; hence the explicit empty text.
  const std::optional<std::size_t> wp =
      find_property(wt->thing, wc == std::string::npos ? std::string() : when.substr(wc + 1));
  if (!wp) return Status::err("Choose the property to watch.");
  const std::string op_text = form_field(fields, "op");
  IotOp op;
  if (op_text == "is") {
    op = IotOp::Is;
  } else if (op_text == "not") {
    op = IotOp::IsNot;
  } else if (op_text == "below") {
    op = IotOp::Below;
  } else if (op_text == "above") {
    op = IotOp::Above;
  } else {
    return Status::err("Choose a test.");
  }
  const ThingProperty& watch = thing_type_info(wt->thing).properties[*wp];
  const std::optional<int32_t> wv = parse_value(watch, form_field(fields, "value"));
  if (!wv) return Status::err(std::string(watch.name) + " can be " + range_text(watch) + ".");
  const std::string then = form_field(fields, "then");
  const std::size_t tc = then.find(':');
  const RegisteredThing* tt = owned(std::string_view(then).substr(0, tc));
  if (!tt) return Status::err("Choose the thing to set.");
  // For "7:mode:on" tc is 1 and rest is "mode:on"; rc is then 4, which leaves "mode" as the
  // property and "on" as the value.
  const std::string rest = tc == std::string::npos ? std::string() : then.substr(tc + 1);
  const std::size_t rc = rest.find(':');
  const std::optional<std::size_t> tp = find_property(tt->thing, rest.substr(0, rc));
  // The page offers settable properties only, but the fields come from the request, so this is
  // tested again here.
  if (!tp || !thing_type_info(tt->thing).properties[*tp].settable) return Status::err("Choose the property to set.");
  const ThingProperty& set = thing_type_info(tt->thing).properties[*tp];
  const std::optional<int32_t> tv = parse_value(set, rc == std::string::npos ? std::string() : rest.substr(rc + 1));
  if (!tv) return Status::err("Choose the value to set.");
  // The rule keeps serials, names and value texts, not pointers or indexes. Both values are
  // written back through value_text, so they are stored in the property's own form and not as
  // typed.
  s.rules.push_back(IotRule{user, name, wt->serial, std::string(watch.name), op, value_text(watch, *wv), tt->serial,
                            std::string(set.name), value_text(set, *tv)});
  // Runs the user's rules at once, so the new one need not wait for a later run. The call gets the
  // whole world, so s and the pointers taken from it are not used afterwards.
  iot_run_rules(world, server, user);
  return {};
}

std::optional<HttpResponse> iot_web_handle(World& world, DeviceKey server, const HttpRequest& request) {
  Device* d = world.devices.get(server);
  if (!d) return std::nullopt;
  const std::size_t q = request.path.find('?');
  // With no question mark q is npos and the whole path is kept. Trailing slashes are dropped next,
  // so "/home/" equals "/home" and "/" becomes the empty path tested below.
  std::string path = request.path.substr(0, q);
  while (!path.empty() && path.back() == '/') path.pop_back();
  const FormFields query = parse_form_fields(q == std::string::npos ? std::string() : request.path.substr(q + 1));
  // Set whenever the request carries a form, even an empty one; this is how a submitted form is
  // told from a plain visit to the same path.
  const std::optional<FormFields> form =
      request.form ? std::optional<FormFields>(parse_form_fields(*request.form)) : std::nullopt;

  std::optional<std::string> token;
  if (request.cookie) {
    std::string_view rest = *request.cookie;
    // Takes the cookie apart piece by piece: "a=1; session=ab" gives "a=1", then "session=ab" once
    // trim has removed the space. The first session piece ends the search.
    while (true) {
      const std::size_t semi = rest.find(';');
      const std::string piece = trim(rest.substr(0, semi));
      if (piece.starts_with("session=")) {
        // 8 is the length of "session=". An empty value leaves token unset, so the cookie that
        // sign-out sends counts as no session.
        if (piece.size() > 8) token = piece.substr(8);
        break;
      }
      if (semi == std::string_view::npos) break;
      rest.remove_prefix(semi + 1);
    }
  }
  std::optional<std::string> user;
  if (token) {
    for (const auto& [t, u] : d->services.iot.sessions)
      if (t == *token) {
        user = u;
        break;
      }
  }

  // The order of the tests matters. Sign-in and sign-up forms come first, since they must work
  // without a session. Sign-out also comes before the user test, so an old cookie can still be
  // cleared. Only past the user test may *user be read.
  auto answer = [&]() -> std::optional<HttpResponse> {
    IotService& s = world.devices.get(server)->services.iot;
    if (form && (path.empty() || path == "/login")) {
      const std::string u = form_field(*form, "user"), pw = form_field(*form, "password");
      if (iot_check_account(s, u, pw)) return start_session(world, s, u);
      return page(sign_in_page("Wrong username or password."));
    }
    if (form && path == "/signup") {
      const std::string u = trim(form_field(*form, "user")), pw = form_field(*form, "password");
      if (u.empty() || pw.empty()) return page(sign_up_page("Enter a username and a password."));
      for (const IotAccount& a : s.accounts)
        if (a.name == u) return page(sign_up_page("That username is taken."));
      s.accounts.push_back(IotAccount{u, pw});
      return start_session(world, s, u);
    }
    if (path == "/logout") {
      // Only the session of this token goes; other sessions of the same user stay.
      if (token) std::erase_if(s.sessions, [&](const auto& e) { return e.first == *token; });
      return page(redirect_page("/login"), "session=");
    }
    if (!user) {
      // Pages that need a user send the visitor to sign in, while an unknown path falls through to
      // nullopt.
      if (path == "/set" || path == "/home" || path == "/rules" || path == "/rules/delete")
        return page(redirect_page("/login"));
      if (!form && (path.empty() || path == "/login")) return page(sign_in_page(std::nullopt));
      if (!form && path == "/signup") return page(sign_up_page(std::nullopt));
      return std::nullopt;
    }
    if (!form && (path.empty() || path == "/login")) return page(redirect_page("/home"));
    if (!form && path == "/signup") return page(sign_up_page(std::nullopt));
    if (path == "/set") {
      const uint32_t serial = read_u32(form_field(query, "thing"), false).value_or(0);
      const RegisteredThing* t = nullptr;
      for (const RegisteredThing& r : s.things)
        if (r.serial == serial) {
          t = &r;
          break;
        }
      if (!t || t->owner != *user) return page(devices_page(world, s, *user, "no such thing"));
      const Status done =
          iot_command_thing(world, server, serial, form_field(query, "property"), form_field(query, "value"));
      // Fetched anew because iot_command_thing was given the whole world, so the earlier reference
      // is not relied on.
      IotService& after = world.devices.get(server)->services.iot;
      // The redirect takes the browser off the /set address, so reloading the page it lands on
      // does not send the command again.
      if (done.ok()) return page(redirect_page("/home"));
      return page(devices_page(world, after, *user, done.error()));
    }
    if (path == "/home") return page(devices_page(world, s, *user, std::nullopt));
    if (path == "/rules") {
      if (!form) return page(rules_page(s, *user, std::nullopt));
      const Status added = iot_web_add_rule(world, server, *user, *form);
      IotService& after = world.devices.get(server)->services.iot;
      if (added.ok()) return page(redirect_page("/rules"));
      return page(rules_page(after, *user, added.error()));
    }
    if (path == "/rules/delete") {
      // An unreadable or too large n deletes nothing, and the answer is still the redirect.
      const std::optional<uint32_t> n = read_u32(form_field(query, "n"), false);
      if (n) {
        uint32_t seen = 0;
        for (auto it = s.rules.begin(); it != s.rules.end(); ++it) {
          if (it->owner != *user) continue;
          // seen moves on only for this user's rules. With owners A, B, A and n of 1, the first
          // rule compares 0, the second is skipped, and the third compares 1 and is erased. The
          // break must follow, as the erase makes the iterator invalid.
          if (seen++ == *n) {
            s.rules.erase(it);
            break;
          }
        }
      }
      return page(redirect_page("/rules"));
    }
    return std::nullopt;
  };

  std::optional<HttpResponse> r = answer();
  if (r) {
    // The devices page refreshes with content "5", which lacks the "0;" and so counts as a page.
    // Text put through html_escape has no plain double quotes and cannot imitate this mark.
    const bool redirect = r->body.find("http-equiv=\"refresh\" content=\"0;") != std::string::npos;
    world.note_in_owned(7, "IoT web: " + path + " answered with a " + (redirect ? "redirect" : "page") + ".");
  }
  return r;
}

}  // namespace qmx
