// Saved forms of addresses and prefixes, read and written through the record
// engine as a workspace file does.
#include <gtest/gtest.h>

#include <string>

#include "pdu/addr_record.h"
#include "pdu/file.h"
#include "record/record.h"

namespace qmx {
namespace {

// Folds three endings into one string, so a table can compare them alike: a read error as its bare
// text, a write error after "write failed: ", and success as "=" plus the compact JSON. The "="
// keeps a written value from passing for an error message.
template <typename T>
std::string outcome(std::string_view json) {
  Result<T> r = rec::read_document<T>(json);
  if (!r) return r.error();
  Result<nlohmann::json> v = rec::write_value(r.value());
  if (!v) return "write failed: " + v.error();
  return "=" + v.value().dump();
}

// `run` holds one instantiation of outcome; its signature does not depend on T, so a single table
// can mix address types.
struct Case {
  std::string (*run)(std::string_view);
  const char* json;
  const char* expect;
};

// Prefixes are read from an object or an array but come back as an object, while a MacAddr stays
// an array. A length of 40 passes because it fits a u8, and 256 does not. IPv6 text is normalised
// on the way through.
TEST(AddressRecords, ReadAndWriteBack) {
  const Case cases[] = {
      {outcome<Ipv4Cidr>, R"({"addr":"10.0.0.1","len":24})", R"(={"addr":"10.0.0.1","len":24})"},
      {outcome<Ipv4Cidr>, R"(["10.0.0.1",24])", R"(={"addr":"10.0.0.1","len":24})"},
      // The length is kept as read; only computations clamp it.
      {outcome<Ipv4Cidr>, R"({"addr":"10.0.0.1","len":40})", R"(={"addr":"10.0.0.1","len":40})"},
      {outcome<Ipv4Cidr>, R"({"addr":"10.0.0.1/24","len":24})", "invalid IPv4 address syntax"},
      {outcome<Ipv4Cidr>, R"({"addr":"2001:db8::1","len":64})", "invalid IPv4 address syntax"},
      {outcome<Ipv6Cidr>, R"({"addr":"2001:db8::1","len":64})", R"(={"addr":"2001:db8::1","len":64})"},
      {outcome<Ipv6Cidr>, R"({"addr":"2001:DB8:0:0:0:0:0:1","len":64})", R"(={"addr":"2001:db8::1","len":64})"},
      {outcome<Ipv4Cidr>, R"({"len":24})", "missing field `addr`"},
      {outcome<Ipv4Cidr>, R"({"addr":"10.0.0.1"})", "missing field `len`"},
      {outcome<Ipv4Cidr>, R"({"addr":7,"len":1})", "invalid type: integer `7`, expected IPv4 address"},
      {outcome<Ipv6Cidr>, R"({"addr":null,"len":1})", "invalid type: null, expected IPv6 address"},
      {outcome<Ipv4Cidr>, R"({"addr":"10.0.0.1","len":256})", "invalid value: integer `256`, expected u8"},
      {outcome<Ipv4Cidr>, R"(["10.0.0.1"])", "invalid length 1, expected struct Ipv4Cidr with 2 elements"},
      {outcome<Ipv4Cidr>, R"(["10.0.0.1",1,2])", "invalid length 3, expected fewer elements in array"},
      {outcome<MacAddr>, R"([0,156,55,121,185,1])", "=[0,156,55,121,185,1]"},
      {outcome<MacAddr>, R"([0,156,55])", "invalid length 3, expected an array of length 6"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(c.json), c.expect) << c.json;
}

}  // namespace
}  // namespace qmx
