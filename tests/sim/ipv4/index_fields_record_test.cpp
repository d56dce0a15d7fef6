// Fields that hold a position in a list (an interface, a port) read like any
// unsigned 64-bit integer but name their type "usize" in messages; other
// 8-byte numbers keep "u64". Each case goes through the value tree and the
// workspace document reader, which must agree.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "record/record.h"
#include "sim/ipv4/arp.h"
#include "sim/ipv4/l3if.h"
#include "sim/ipv4/routes.h"
#include "sim/l2/etherchannel_records.h"
#include "sim/services/dhcp/dhcp_records.h"

namespace qmx {
namespace {

template <typename T>
std::string both_paths(std::string_view json) {
  Result<T> doc = rec::read_document<T>(json);
  Result<T> tree = rec::read_tree<T>(nlohmann::json::parse(json));
  const std::string a = doc.ok() ? "reads" : doc.error();
  const std::string b = tree.ok() ? "reads" : tree.error();
  EXPECT_EQ(a, b) << "the two readers disagree on " << json;
  return a;
}

struct Case {
  std::string what;
  std::string (*read)(std::string_view);
  std::string json;
  std::string want;
};

TEST(IndexFieldRecords, PositionsNameUsizeOtherNumbersU64) {
  const Case cases[] = {
      {"dhcp client iface -1", both_paths<DhcpClient>, R"({"state":"Init","iface":-1,"xid":0,"tries":0})",
       "invalid value: integer `-1`, expected usize"},
      {"route iface 2.0", both_paths<Route>,
       R"({"source":"Static","net":["10.0.0.0",8],"ad":1,"metric":0,"iface":2.0})",
       "invalid type: floating point `2.0`, expected usize"},
      {"arp entry iface -1", both_paths<ArpEntry>, R"({"mac":[0,0,0,0,0,1],"iface":-1,"learned":0,"is_static":true})",
       "invalid value: integer `-1`, expected usize"},
      {"arp entry learned 1.5 stays u64", both_paths<ArpEntry>,
       R"({"mac":[0,0,0,0,0,1],"iface":0,"learned":1.5,"is_static":true})",
       "invalid type: floating point `1.5`, expected u64"},
      {"port-channel bundled [null]", both_paths<PortChannel>, R"({"bundled":[null]})",
       "invalid type: null, expected usize"},
      {"port-channel rep -1", both_paths<PortChannel>, R"({"rep":-1})",
       "invalid value: integer `-1`, expected usize"},
      {"bind Port -1", both_paths<Bind>, R"({"Port":-1})", "invalid value: integer `-1`, expected usize"},
      {"bind Sub port -1", both_paths<Bind>, R"({"Sub":{"port":-1,"native":false}})",
       "invalid value: integer `-1`, expected usize"},
      {"bind Sub port 3 reads", both_paths<Bind>, R"({"Sub":{"port":3,"vlan":10,"native":false}})", "reads"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(c.json), c.want) << c.what;
}

}  // namespace
}  // namespace qmx
