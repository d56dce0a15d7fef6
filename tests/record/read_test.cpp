// Reading rules: one table of (JSON text, record type, expected value or
// exact message), read through the real path (text -> value tree -> record).
#include <gtest/gtest.h>

#include <string>

#include "record/fixtures.h"

namespace qmx::rec::test {
namespace {

// The outcome of reading `json` as T: "=" and the record's value tree
// (compact) on success, else the error text.
template <typename T>
std::string outcome(std::string_view json) {
  // The Result carries a value or an error text. A fault in the JSON text, a broken reading rule
  // and a failed validation all come back the same way, so a row checks the message without saying
  // which stage refused the input: "[1 2]" and a Table whose current is 2 for two rows both end
  // here.
  Result<T> r = read_document<T>(json);
  if (!r) return r.error();
  // The accepted record is written back to a tree, so a row shows what the record really holds and
  // not what the text said. Defaults appear and unknown keys are gone: for Vlan, a text with the
  // keys name and other comes back with name alone.
  Result<nlohmann::json> v = write_value(r.value());
  // The prefix keeps a record that reads but cannot be written from passing as a success, since
  // the text does not start with "=", and tells it apart from a reader's message in the test
  // output.
  if (!v) return "write failed: " + v.error();
  // The leading "=" separates success from the messages, none of which in the table starts that
  // way. dump() without an indent prints on one line with object keys sorted by their bytes, so an
  // expected text must list them in that order: "f10" to "f20" come before "f3".
  return "=" + v.value().dump();
}

// One row of the table. It is a plain aggregate, so a row is written as three values in braces, in
// the order of the members.
struct Case {
  // Each outcome<T> has this same signature whatever T is, so a plain function pointer hides the
  // record type and rows for different records can share one array.
  std::string (*run)(std::string_view);
  const char* json;
  // Null means that the read must succeed while the written form is left open. It suits rows that
  // mark the edge of a range, such as 65535 for a u16, where the next row shows 65536 being
  // refused.
  const char* expect;
};

const char* const kIp1 = R"({"hostname":"r1","ifaces":[]})";

// Rows stand alone, and messages are compared to the letter. In array form a field is found by its
// position, and a length message gives the first position that had to be filled: ["r1"] for
// IpStack reports length 2, because routing at index 1 may be left out and ifaces at index 2 may
// not. An optional field may be missing from an object, as last_source is in one PortSec row, but
// the array form needs all five elements. Integers past 18446744073709551615 reach the reader as
// floating point, so even u128 refuses them with a type message.
const Case kCases[] = {
    // record dispatch: any kind but object and array is refused with the record's name
    {outcome<Vlan>, "null", "invalid type: null, expected struct Vlan"},
    {outcome<Vlan>, "true", "invalid type: boolean `true`, expected struct Vlan"},
    {outcome<Vlan>, "7", "invalid type: integer `7`, expected struct Vlan"},
    {outcome<Vlan>, "-7", "invalid type: integer `-7`, expected struct Vlan"},
    {outcome<Vlan>, "2.5", "invalid type: floating point `2.5`, expected struct Vlan"},
    {outcome<Vlan>, R"("a\"b\\c\nd")", R"(invalid type: string "a\"b\\c\nd", expected struct Vlan)"},
    {outcome<Vlan>, R"("tab\there\u0001\u0000x\u0301")",
     R"(invalid type: string "tab\there\u{1}\0x\u{301}", expected struct Vlan)"},
    // object form: unknown keys (any case, any value) skipped, exact matching
    {outcome<Vlan>, R"({"name":"v1","other":{"deep":[1,{"x":null}]}})", R"(={"name":"v1"})"},
    {outcome<Vlan>, R"({"Name":"v1"})", "missing field `name`"},
    {outcome<Vlan>, R"({"nam":"a","names":"b"," name":"c","NAME":"d"})", "missing field `name`"},
    {outcome<Vlan>, R"({"n\u0061me":"esc"})", R"(={"name":"esc"})"},
    {outcome<Vlan>, R"({"name":"first","name":"second"})", R"(={"name":"second"})"},
    // array form
    {outcome<Vlan>, "[]", "invalid length 0, expected struct Vlan with 1 element"},
    {outcome<Vlan>, R"(["v"])", R"(={"name":"v"})"},
    {outcome<Vlan>, R"(["v","w"])", "invalid length 2, expected fewer elements in array"},
    {outcome<IpStack>, R"(["r1"])", "invalid length 2, expected struct IpStack with 21 elements"},
    {outcome<IpStack>, R"(["r1",true,[]])",
     R"(={"f10":0,"f11":0,"f12":0,"f13":0,"f14":0,"f15":0,"f16":0,"f17":0,"f18":0,"f19":0,"f20":0,"f3":0,)"
     R"("f4":0,"f5":0,"f6":0,"f7":0,"f8":0,"f9":0,"hostname":"r1","ifaces":[],"routing":true})"},
    {outcome<IpStack>, R"(["r1",true,[],0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"x"])",
     "invalid length 22, expected fewer elements in array"},
    {outcome<IpStack>, R"(["r1",true,[],0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256,"x"])",
     "invalid value: integer `256`, expected u8"},
    // missing fields: first in declaration order, after every present value read well
    {outcome<IpStack>, R"({"routing":true})", "missing field `hostname`"},
    {outcome<IpStack>, R"({"hostname":"r1"})", "missing field `ifaces`"},
    {outcome<IpStack>, R"({"ifaces":5})", "invalid type: integer `5`, expected a sequence"},
    {outcome<PortSec>, R"({"enabled":true,"violation":"Protect"})", "missing field `maximum`"},
    {outcome<PortSec>, R"({"enabled":null,"violation":"Protect"})", "invalid type: null, expected a boolean"},
    {outcome<PortSec>, R"({"violation":"Nope","enabled":5})",
     "invalid type: integer `5`, expected a boolean"},
    {outcome<PortSec>, R"({"violation":"full","maximum":1,"enabled":true,"sticky":false})",
     "unknown variant `full`, expected one of `Shutdown`, `Restrict`, `Protect`"},
    {outcome<PortSec>, R"({"enabled":true,"maximum":1,"sticky":false,"violation":"Protect"})",
     R"(={"enabled":true,"last_source":null,"maximum":1,"sticky":false,"violation":"Protect"})"},
    {outcome<PortSec>, R"([true,1,false,"Protect"])",
     "invalid length 4, expected struct PortSecurity with 5 elements"},
    {outcome<PortSec>, R"([true,1,false,"Protect",null])",
     R"(={"enabled":true,"last_source":null,"maximum":1,"sticky":false,"violation":"Protect"})"},
    {outcome<PortSec>, R"([true,1,false,"Protect",null,1])",
     "invalid length 6, expected fewer elements in array"},
    // optional values, pairs, fixed-size arrays (a MAC address)
    {outcome<Iface>, R"({"name":"e0","mac":[0,26,43,60,77,94],"v4":[167772161,24]})",
     R"(={"mac":[0,26,43,60,77,94],"mtu":1500,"name":"e0","v4":[167772161,24]})"},
    {outcome<Iface>, R"({"name":"e0","mac":[1,2,3,4,5]})", "invalid length 5, expected an array of length 6"},
    {outcome<Iface>, R"({"name":"e0","mac":[1,2,3,4,5,6,7]})",
     "invalid length 7, expected fewer elements in array"},
    {outcome<Iface>, R"({"name":"e0","mac":[1,2,3,4,5,256]})", "invalid value: integer `256`, expected u8"},
    {outcome<Iface>, R"({"name":"e0","mac":[-1,2,3,4,5,6]})", "invalid value: integer `-1`, expected u8"},
    {outcome<Iface>, R"({"name":"e0","mac":[1.0,2,3,4,5,6]})",
     "invalid type: floating point `1.0`, expected u8"},
    {outcome<Iface>, R"({"name":"e0","mac":"00-1A"})",
     R"(invalid type: string "00-1A", expected an array of length 6)"},
    {outcome<Iface>, R"({"name":"e0","mac":{}})", "invalid type: map, expected an array of length 6"},
    {outcome<Iface>, R"({"name":"e0","mac":[1,2,3,4,5,6],"v4":[1]})",
     "invalid length 1, expected a tuple of size 2"},
    {outcome<Iface>, R"({"name":"e0","mac":[1,2,3,4,5,6],"v4":[1,2,3]})",
     "invalid length 3, expected fewer elements in array"},
    {outcome<Iface>, R"({"name":"e0","mac":[1,2,3,4,5,6],"v4":"x"})",
     R"(invalid type: string "x", expected a tuple of size 2)"},
    {outcome<Iface>, R"({"name":"e0","mac":[1,2,3,4,5,6],"mtu":null})", "invalid type: null, expected u16"},
    {outcome<Nums>, R"({"trip":[1,2]})", "invalid length 2, expected a tuple of size 3"},
    {outcome<Nums>, R"({"trip":[1,2,"x",4]})", "invalid length 4, expected fewer elements in array"},
    // lists and nested records: the inner message unchanged
    {outcome<IpStack>,
     R"({"hostname":"r","ifaces":[{"name":"a","mac":[1,2,3,4,5,6]},["b",[1,2,3,4,5,6],null],7]})",
     "invalid type: integer `7`, expected struct Iface"},
    {outcome<IpStack>, R"({"hostname":"r","ifaces":null})", "invalid type: null, expected a sequence"},
    {outcome<IpStack>, R"({"hostname":"r","ifaces":{}})", "invalid type: map, expected a sequence"},
    // integers
    {outcome<Nums>, R"({"b":65535})", nullptr},
    {outcome<Nums>, R"({"b":65536})", "invalid value: integer `65536`, expected u16"},
    {outcome<Nums>, R"({"b":-1})", "invalid value: integer `-1`, expected u16"},
    {outcome<Nums>, R"({"b":2.0})", "invalid type: floating point `2.0`, expected u16"},
    {outcome<Nums>, R"({"b":1e2})", "invalid type: floating point `100.0`, expected u16"},
    {outcome<Nums>, R"({"b":"5"})", R"(invalid type: string "5", expected u16)"},
    // found text: control characters escaped, cut after 60 characters
    {outcome<Nums>, R"({"b":"a\u0000\u001b[2J\n\"\\é"})",
     R"(invalid type: string "a\0\u{1b}[2J\n\"\\é", expected u16)"},
    {outcome<Nums>, R"({"b":"0123456789012345678901234567890123456789012345678901234567890123456789"})",
     R"(invalid type: string "012345678901234567890123456789012345678901234567890123456789…", expected u16)"},
    {outcome<Nums>, R"({"b":"012345678901234567890123456789012345678901234567890123456789"})",
     R"(invalid type: string "012345678901234567890123456789012345678901234567890123456789", expected u16)"},
    {outcome<Nums>, R"({"c":4294967296})", "invalid value: integer `4294967296`, expected u32"},
    {outcome<Nums>, R"({"d":18446744073709551615})", nullptr},
    {outcome<Nums>, R"({"d":18446744073709551616})",
     "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
    {outcome<Nums>, R"({"d":1e16})", "invalid type: floating point `1e+16`, expected u64"},
    {outcome<Nums>, R"({"d":0.00001})", "invalid type: floating point `0.00001`, expected u64"},
    {outcome<Nums>, R"({"d":0.000001})", "invalid type: floating point `1e-6`, expected u64"},
    {outcome<Nums>, R"({"d":-0})", "invalid type: floating point `-0.0`, expected u64"},
    {outcome<Nums>, R"({"e":-2147483649})", "invalid value: integer `-2147483649`, expected i32"},
    {outcome<Nums>, R"({"e":2147483648})", "invalid value: integer `2147483648`, expected i32"},
    {outcome<Nums>, R"({"f":9223372036854775808})",
     "invalid value: integer `9223372036854775808`, expected i64"},
    {outcome<Nums>, R"({"f":-9223372036854775808})", nullptr},
    {outcome<Nums>, R"({"w":18446744073709551615})", nullptr},
    {outcome<Nums>, R"({"w":18446744073709551616})",
     "invalid type: floating point `1.8446744073709552e+19`, expected u128"},
    {outcome<Nums>, R"({"w":-1})", "invalid value: integer `-1`, expected u128"},
    // floats: any number, narrowed to 32 bits
    {outcome<Nums>, R"({"g":3})", nullptr},
    {outcome<Nums>, R"({"g":true})", "invalid type: boolean `true`, expected f32"},
    {outcome<Nums>, R"({"h":"1"})", R"(invalid type: string "1", expected f64)"},
    // booleans and text
    {outcome<PortSec>, R"({"enabled":1})", "invalid type: integer `1`, expected a boolean"},
    {outcome<PortSec>, R"({"enabled":"true"})", R"(invalid type: string "true", expected a boolean)"},
    {outcome<Vlan>, R"({"name":5})", "invalid type: integer `5`, expected a string"},
    // raw JSON: any value kept whole
    {outcome<Nums>, R"({"raw":{"z":[1,-0.0,"x"],"a":null}})", nullptr},
    // sets, maps with number keys, maps saved as pairs
    {outcome<Fabric>, R"({"areas":[3,1,3,2]})",
     R"(={"areas":[1,2,3],"color":[1,2,3],"mac_table":[],"tags":{},"vlans":{}})"},
    {outcome<Fabric>, R"({"vlans":{"10":{"name":"ten"},"2":["two"]}})",
     R"(={"areas":[],"color":[1,2,3],"mac_table":[],"tags":{},"vlans":{"10":{"name":"ten"},"2":{"name":"two"}}})"},
    {outcome<Fabric>, R"({"vlans":{" 10":{"name":"x"}}})",
     "invalid value: expected key to be a number in quotes"},
    {outcome<Fabric>, R"({"vlans":{"10 ":{"name":"x"}}})",
     "invalid value: expected key to be a number in quotes"},
    {outcome<Fabric>, R"({"vlans":{"ab":{"name":"x"}}})",
     "invalid value: expected key to be a number in quotes"},
    {outcome<Fabric>, R"({"vlans":{"":{"name":"x"}}})",
     "invalid value: expected key to be a number in quotes"},
    {outcome<Fabric>, R"({"vlans":{"70000":{"name":"x"}}})",
     "invalid value: integer `70000`, expected u16 at line 1 column 5"},
    {outcome<Fabric>, R"({"vlans":{"70000x":{"name":"x"}}})",
     "invalid value: integer `70000`, expected u16 at line 1 column 5"},
    {outcome<Fabric>, R"({"vlans":{"-1":{"name":"x"}}})",
     "invalid value: integer `-1`, expected u16 at line 1 column 2"},
    {outcome<Fabric>, R"({"vlans":{"1.5":{"name":"x"}}})",
     "invalid type: floating point `1.5`, expected u16 at line 1 column 3"},
    {outcome<Fabric>, R"({"vlans":{"01":{"name":"x"}}})", "invalid number at line 1 column 2"},
    {outcome<Fabric>, R"({"vlans":{"-":{"name":"x"}}})", "EOF while parsing a value at line 1 column 1"},
    {outcome<Fabric>, R"({"vlans":{"10":{"name":5}}})", "invalid type: integer `5`, expected a string"},
    {outcome<Fabric>, R"({"vlans":[]})", "invalid type: sequence, expected a map"},
    {outcome<Fabric>,
     R"({"mac_table":[[[10,[0,0,0,0,0,2]],5],[[1,[0,0,0,0,0,9]],6],[[10,[0,0,0,0,0,2]],7]]})",
     R"(={"areas":[],"color":[1,2,3],"mac_table":[[[1,[0,0,0,0,0,9]],6],[[10,[0,0,0,0,0,2]],7]],"tags":{},"vlans":{}})"},
    {outcome<Fabric>, R"({"mac_table":{}})", "invalid type: map, expected a sequence"},
    {outcome<Fabric>, R"({"color":[1,2]})", "invalid length 2, expected an array of length 3"},
    // plain enums
    {outcome<Port>, R"({"cmd":"List","duplex":{"Full":null}})", R"(={"cmd":"List","duplex":"Full"})"},
    {outcome<Port>, R"({"cmd":"List","duplex":{"Full":1}})", "invalid type: integer `1`, expected unit"},
    {outcome<Port>, R"({"cmd":"List","duplex":{"Full":{}}})", "invalid type: map, expected unit"},
    {outcome<Port>, R"({"cmd":"List","duplex":{}})", "invalid value: map, expected map with a single key"},
    {outcome<Port>, R"({"cmd":"List","duplex":{"Full":null,"Half":null}})",
     "invalid value: map, expected map with a single key"},
    {outcome<Port>, R"({"cmd":"List","duplex":3})", "invalid type: integer `3`, expected string or map"},
    {outcome<Port>, R"({"cmd":"List","duplex":["Full"]})", "invalid type: sequence, expected string or map"},
    {outcome<Port>, R"({"cmd":"List","duplex":"full"})",
     "unknown variant `full`, expected one of `Auto`, `Full`, `Half`"},
    {outcome<Port>, R"({"cmd":"List","duplex":" Full"})",
     "unknown variant ` Full`, expected one of `Auto`, `Full`, `Half`"},
    {outcome<Port>,
     R"({"cmd":"List","duplex":"\n\n\u0007ééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééé"})",
     "unknown variant `\\n\\n\\u{7}ééééééééééééééééééééééééééééééééééééééééééééééééééééééééé…`, "
     "expected one of `Auto`, `Full`, `Half`"},
    {outcome<Port>, R"({"cmd":"List","duplex":{"Ftp":[1,2]}})",
     "unknown variant `Ftp`, expected one of `Auto`, `Full`, `Half`"},
    {outcome<Port>, R"({"cmd":"List","duplex":{"Full":1,"Full":null}})",
     R"(={"cmd":"List","duplex":"Full"})"},
    // variant enums: unit, newtype, tuple and struct variants
    {outcome<Port>, R"({"cmd":{"List":null}})", R"(={"cmd":"List","duplex":"Auto"})"},
    {outcome<Port>, R"({"cmd":{"User":"bob"}})", R"(={"cmd":{"User":"bob"},"duplex":"Auto"})"},
    {outcome<Port>, R"({"cmd":"User"})", "invalid type: unit variant, expected newtype variant"},
    {outcome<Port>, R"({"cmd":{"User":null}})", "invalid type: null, expected a string"},
    {outcome<Port>, R"({"cmd":{"Put":["v9"]}})", R"(={"cmd":{"Put":{"name":"v9"}},"duplex":"Auto"})"},
    {outcome<Port>, R"({"cmd":{"Put":null}})", "invalid type: null, expected struct Vlan"},
    {outcome<Port>, R"({"cmd":{"Rename":["a","b"]}})", R"(={"cmd":{"Rename":["a","b"]},"duplex":"Auto"})"},
    {outcome<Port>, R"({"cmd":"Rename"})", "invalid type: unit variant, expected tuple variant"},
    {outcome<Port>, R"({"cmd":{"Rename":"a"}})", R"(invalid type: string "a", expected tuple variant)"},
    {outcome<Port>, R"({"cmd":{"Rename":[]}})",
     "invalid type: null, expected tuple variant FtpCommand::Rename"},
    {outcome<Port>, R"({"cmd":{"Rename":["a"]}})",
     "invalid length 1, expected tuple variant FtpCommand::Rename with 2 elements"},
    {outcome<Port>, R"({"cmd":{"Rename":["a","b","c"]}})",
     "invalid length 3, expected fewer elements in array"},
    {outcome<Port>, R"({"cmd":{"Rename":["a",5,"c"]}})", "invalid type: integer `5`, expected a string"},
    {outcome<Port>, R"({"cmd":{"Sub":{"port":3}}})",
     R"(={"cmd":{"Sub":{"native":false,"port":3,"vlan":null}},"duplex":"Auto"})"},
    {outcome<Port>, R"({"cmd":{"Sub":{}}})", "missing field `port`"},
    {outcome<Port>, R"({"cmd":"Sub"})", "invalid type: unit variant, expected struct variant"},
    {outcome<Port>, R"({"cmd":{"Sub":[3,null,false]}})", "invalid type: sequence, expected struct variant"},
    {outcome<Port>, R"({"cmd":{"Stub":1}})",
     "unknown variant `Stub`, expected one of `User`, `Rename`, `List`, `Put`, `Sub`"},
    {outcome<Port>, R"({"duplex":"Half"})", "missing field `cmd`"},
    // whole-record default and a field read but never written
    {outcome<Extras>, "{}", R"(={"notes":"fresh","zoom":1.0})"},
    {outcome<Extras>, "[]", R"(={"notes":"fresh","zoom":1.0})"},
    {outcome<Extras>, R"(["n",[1,2]])", R"(={"notes":"n","zoom":1.0})"},
    {outcome<Extras>, R"(["n",[],2,4])", "invalid length 4, expected fewer elements in array"},
    // the validation pass after reading
    {outcome<Table>, R"({"rows":["a","b"],"current":1})", R"(={"current":1,"rows":["a","b"]})"},
    {outcome<Table>, R"({"rows":["a","b"],"current":2})", "row index out of table"},
    // JSON text faults, found before any record is read
    {outcome<Vlan>, "\xEF\xBB\xBF{\"name\":\"v\"}", "expected value at line 1 column 1"},
    {outcome<Vlan>, R"({"name":"v",})", "trailing comma at line 1 column 13"},
    {outcome<Vlan>, R"({"name":"v")", "EOF while parsing an object at line 1 column 11"},
    {outcome<Vlan>, R"({"name":)", "EOF while parsing a value at line 1 column 8"},
    {outcome<Vlan>, "[1,\n2,]", "trailing comma at line 2 column 3"},
    {outcome<Vlan>, R"({"name":"v"} x)", "trailing characters at line 1 column 14"},
    {outcome<Vlan>, "", "EOF while parsing a value at line 1 column 0"},
    {outcome<Vlan>, "1e400", "number out of range at line 1 column 5"},
    {outcome<Vlan>, "tru", "EOF while parsing a value at line 1 column 3"},
    {outcome<Vlan>, "[tru]", "expected ident at line 1 column 5"},
    {outcome<Vlan>, "[1, x]", "expected value at line 1 column 5"},
    {outcome<Vlan>, R"({"a" 1})", "expected `:` at line 1 column 6"},
    {outcome<Vlan>, "[1 2]", "expected `,` or `]` at line 1 column 4"},
    {outcome<Vlan>, R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 10"},
    {outcome<Vlan>, R"({1:2})", "key must be a string at line 1 column 2"},
    {outcome<Vlan>, R"(["abc)", "EOF while parsing a string at line 1 column 5"},
    {outcome<Vlan>, "[\"a\tb\"]",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
};

// Runs the rows in order with EXPECT checks, so a row that fails is reported with its JSON text
// and the loop goes on to the rest.
TEST(RecordRead, TableOfRules) {
  for (const Case& c : kCases) {
    // The row is run once and both kinds of check use this text, so the value printed on a failure
    // is the one that was compared.
    const std::string got = c.run(c.json);
    // Null has to be sorted out first, because comparing a std::string with a null pointer is
    // undefined. substr(0, 1) gives an empty string for an empty result instead of throwing, so
    // that case fails the check like any other message. The branches need no braces, as the gtest
    // macros are built to stand in an if and else.
    if (c.expect == nullptr)
      EXPECT_EQ(got.substr(0, 1), "=") << c.json << " -> " << got;
    else
      EXPECT_EQ(got, c.expect) << c.json;
  }
}

// Looks at the C++ members directly. The table sees only the printed tree, and for rows with a
// null expectation only that the read was accepted, so a value changed on its way into the field
// could go unnoticed there.
TEST(RecordRead, NumbersKeepTheirValue) {
  // Several numbers sit on the edge of their field's range: 65535 is the largest u16,
  // 18446744073709551615 the largest u64 and -9223372036854775808 the smallest i64. The keys c and
  // raw are left out, which Nums accepts.
  Result<Nums> r = read_document<Nums>(
      R"({"a":255,"b":65535,"d":18446744073709551615,"e":-5,"f":-9223372036854775808,"g":0.1,"h":1e300,)"
      R"("w":18446744073709551615,"trip":[1,2,"t"]})");
  // This must stop the test on failure, because the lines below reach into the value, which a
  // failed Result does not have. The error text is streamed only when the check fails, so error()
  // is not called on a good result.
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->a, 255);
  // The value must stay an integer all the way. A double has 53 bits of precision and would round
  // 18446744073709551615 up to 18446744073709551616.
  EXPECT_EQ(r->d, UINT64_MAX);
  EXPECT_EQ(r->e, -5);
  // The smallest i64 has no positive counterpart in the type: 9223372036854775808 is one past
  // INT64_MAX, so reading the digits as i64 and negating them afterwards would overflow.
  EXPECT_EQ(r->f, INT64_MIN);
  // 0.1 has no exact binary form, and its nearest float differs from its nearest double. Equality
  // with 0.1f shows the narrowing to 32 bits, while a comparison with 0.1 would fail.
  EXPECT_EQ(r->g, 0.1f);
  // 1e300 is far above the largest float, about 3.4e38, so this holds only if the value never
  // passes through 32 bits.
  EXPECT_EQ(r->h, 1e300);
  // The field is read as u128, yet JSON text fills it only up to this value, since the next
  // integer is parsed as floating point. EXPECT_TRUE needs nothing but ==, whereas EXPECT_EQ would
  // also have to print the 128-bit number.
  EXPECT_TRUE(r->w == UINT64_MAX);
  // The list has a fixed length and each position has its own type, two numbers and then text.
  // Spelling out std::string makes the expected tuple hold a string and not a pointer to
  // characters.
  EXPECT_EQ(r->trip, std::make_tuple(std::uint16_t{1}, std::uint16_t{2}, std::string("t")));

  // 1e39 fits a double but not a float, so the text parses and the overflow happens only in the
  // narrowing, which gives infinity and no error. A number too large for a double is refused
  // earlier: the table has 1e400 as "number out of range".
  Result<Nums> big = read_document<Nums>(R"({"g":1e39,"h":-0})");
  ASSERT_TRUE(big.ok()) << big.error();
  // isinf is true for both infinities, so the second half pins the sign.
  EXPECT_TRUE(std::isinf(big->g) && big->g > 0);
  // -0.0 compares equal to 0.0, so only the sign bit can show that the minus of "-0" was kept.
  EXPECT_TRUE(std::signbit(big->h));
}

// A raw field takes a JSON value with no schema applied to what is inside it. The one value it
// does not hold is a null given for the field itself.
TEST(RecordRead, RawJsonIsKeptWhole) {
  Result<Nums> r = read_document<Nums>(R"({"raw":{"z":[1,-0.0,"x"],"a":null}})");
  ASSERT_TRUE(r.ok());
  // The check has to stop the test here, because the next line dereferences the optional, which is
  // undefined when it is empty.
  ASSERT_TRUE(r->raw.has_value());
  // Kept whole means the values and not the layout of the text: the object's keys come out sorted,
  // a before z, while the list keeps its order. The inner null stays, and -0.0 keeps both its sign
  // and its decimal point.
  EXPECT_EQ(r->raw->dump(), R"({"a":null,"z":[1,-0.0,"x"]})");
  // A null for the field itself is read as no value. After reading, it therefore looks like an
  // empty optional and not like a stored JSON null, unlike the null under the key a above.
  Result<Nums> none = read_document<Nums>(R"({"raw":null})");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->raw.has_value());
}

// The depth is bounded while the text is parsed, before any record or tree walk sees it, so code
// that recurses over a parsed tree has a known limit. Both sides of the bound are tried: 128 open
// brackets pass and the 129th is refused.
TEST(RecordRead, DeepNestingIsRefusedNotRecursed) {
  // The brackets are balanced, 200 opened and 200 closed, so the depth is the only thing wrong
  // with the text.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  // parse_json is called directly because the bound belongs to the text stage and no record type
  // is involved.
  Result<nlohmann::json> r = parse_json(deep);
  ASSERT_FALSE(r.ok());
  // Columns count from 1 and the text is nothing but brackets, so column 129 is the 129th "[", the
  // first one too deep. Parsing stops there and does not look at the 71 opening brackets after it.
  EXPECT_EQ(r.error(), "recursion limit exceeded at line 1 column 129");
  // Exactly the deepest text that is accepted. If the limit moves down by one, this check fails;
  // if it moves up by one, the column above changes.
  std::string ok(128, '[');
  ok += std::string(128, ']');
  EXPECT_TRUE(parse_json(ok).ok());
}

// Goes in through read_tree, which takes a finished tree, so nothing the parser does to numbers
// has happened to these.
TEST(RecordRead, ReadTreeConsumesAGuiBuiltTree) {
  // Trees built by code (not parsed) may hold non-negative numbers as signed.
  nlohmann::json t = {{"b", 7}, {"e", -3}, {"g", 2}};
  // The tree is handed over by move, so t must not be relied on after this line.
  Result<Nums> r = read_tree<Nums>(std::move(t));
  ASSERT_TRUE(r.ok()) << r.error();
  // The literal 7 is an int, so the tree stores it as a signed integer. An unsigned field has to
  // judge it by its value and not refuse it for its stored kind.
  EXPECT_EQ(r->b, 7);
  EXPECT_EQ(r->e, -3);
  // The tree holds the integer 2 and not 2.0, which a floating point field accepts like any other
  // number.
  EXPECT_EQ(r->g, 2.0f);
}

}  // namespace
}  // namespace qmx::rec::test
