// A ring saved with an EIGRP interface delay of 0, which the command line
// never types (it offers 1 to 16777215) but a file may hold: the file opens
// with the value as saved, and the network settles within 30 simulated
// seconds. A link of delay 0 adds nothing to a distance that its bandwidth
// does not lower, so a neighbour's path can cost exactly what this
// router's own does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "record/record.h"
#include "shell/ios/routing/eigrp_ring.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_fixture.h"

namespace qmx::test {
namespace {

const std::string kMeta = R"({"format_version": 1, "app_version": "1.2.0", "created": 5, "modified": 6})";

TEST(EigrpSavedDelay, ARingWithDelay0OnTwoRoutersOpensAndSettlesWithin30Seconds) {
  struct Case {
    const char* what;
    // Only the ports of the link between R1 and R2, or every interface
    // of both.
    bool link_only;
  };
  for (const int size : {4, 5}) {
    for (const Case& c : {Case{"on the link between R1 and R2", true}, Case{"on every port of R1 and R2", false}}) {
      SCOPED_TRACE("ring of " + std::to_string(size) + ", delay 0 " + c.what);
      EigrpRing ring(size, false, "router-3g-4s", 3);
      ring.advance(30 * EigrpRing::kSecond);
      nlohmann::json tree = rec::write_value(ring.world).value();
      std::vector<std::pair<DeviceKey, std::size_t>> zeroed;
      for (int k : {1, 2}) {
        const DeviceKey dev = ring.routers[static_cast<std::size_t>(k - 1)];
        const std::vector<L3If>& ifaces = ring.world.device(dev).l3->ifaces;
        for (std::size_t i = 0; i < ifaces.size(); ++i) {
          const std::string name = ifaces[i].name.short_text();
          if (c.link_only && name != (k == 1 ? "Gi0/1" : "Gi0/0")) continue;
          tree["devices"][dev.idx]["value"]["l3"]["ifaces"][i]["eigrp"]["delay"] = 0;
          zeroed.emplace_back(dev, i);
        }
      }
      const std::string bytes = make_zip(
          {{"meta.json", kMeta}, {"world.json", rec::print_tree(tree).value()}, {"gui.json", "null"}});
      WorkspaceResult<OpenedFile> opened = open_workspace_bytes(bytes);
      ASSERT_TRUE(opened.ok()) << opened.error().text();
      for (const auto& [dev, i] : zeroed) EXPECT_EQ(opened->world.device(dev).l3->ifaces[i].eigrp.delay, 0u);
      ring.reopen(std::move(opened->world));
      ring.advance(30 * EigrpRing::kSecond);
      EXPECT_EQ(ring.unsettled(ring.prefixes()), std::vector<std::string>{})
          << "R1:\n"
          << EigrpRing::join(ring.type(1, {"show ip eigrp topology"}));
      // Settled: for the next 30 seconds no route changes and hellos are
      // all that EIGRP sends.
      const std::vector<std::string> settled = ring.routes();
      uint64_t seq = ring.world.trace.next_seq;
      uint64_t packets = 0;
      for (int s = 0; s < 30; ++s) {
        ring.advance(EigrpRing::kSecond);
        packets += ring.eigrp_packets(seq);
        if (ring.routes() == settled) continue;
        ADD_FAILURE() << "a route changed " << 31 + s << " s after opening";
        break;
      }
      EXPECT_EQ(packets, 0u);
    }
  }
}

}  // namespace
}  // namespace qmx::test
