// The copy commands' result lines where the sizes are extreme: a flash file
// read from a saved workspace may claim any 64-bit size, and the rate line
// and the flash check must still be right.
#include "shell/ios/services/tftp_copy.h"

#include <gtest/gtest.h>

#include "shell/session_fixture.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

TEST(CopySuccessLines, RateIsExactForAnySize) {
  struct Case {
    uint64_t bytes;
    std::string rate;
  };
  for (const Case& c :
       {Case{1000, "19607"}, Case{33'591'768, "658662117"}, Case{0, "0"},
        Case{uint64_t{1} << 60, "22606304011898960313"}, Case{UINT64_MAX, "361700864190383365000"}}) {
    std::vector<std::string> lines;
    print_copy_success(lines, c.bytes);
    const std::string n = std::to_string(c.bytes);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[OK - " + n + " bytes]", "",
                                        n + " bytes copied in 0.051 secs (" + c.rate + " bytes/sec)"}));
  }
}

struct CopyNet {
  ConsoleFixture f;
  DeviceKey server;
  CopyNet() {
    server = *f.world.add_device("server", 0, 0);
    auto cable = f.world.auto_cable({f.dev, 0}, {server, 0});
    f.world.connect({f.dev, 0}, {server, 0}, *cable);
    L3If& r = f.device().l3->ifaces[0];
    r.v4 = cidr("10.0.0.1/24");
    r.admin_up = true;
    f.device().ports[0].admin_up = true;
    f.world.device(server).l3->ifaces[0].v4 = cidr("10.0.0.5/24");
    f.world.update_links();
    f.world.advance(3'000'000);
    f.type("");
    f.type("enable");
  }
  // Types the dialog's answers, then lets the transfer run to its end.
  Lines copy(std::string_view command, std::initializer_list<std::string_view> answers) {
    Lines out = f.type(command);
    for (std::string_view a : answers) {
      const Lines more = f.type(a);
      out.insert(out.end(), more.begin(), more.end());
    }
    for (int i = 0; i < 1000 && f.s->is_busy(); ++i) {
      f.world.advance(10'000);
      const Lines polled = f.s->poll(f.world);
      out.insert(out.end(), polled.begin(), polled.end());
    }
    return out;
  }
};

TEST(CopyTransfers, AHugeFlashFileUploadsWithItsTrueRate) {
  CopyNet net;
  net.f.device().flash.push_back(FileData::sized("huge.bin", uint64_t{1} << 60));
  const Lines out = net.copy("copy flash: tftp:", {"huge.bin", "10.0.0.5", ""});
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[out.size() - 3], "[OK - 1152921504606846976 bytes]");
  EXPECT_EQ(out.back(), "1152921504606846976 bytes copied in 0.051 secs (22606304011898960313 bytes/sec)");
  const auto& store = net.f.world.device(net.server).services.tftp_files;
  EXPECT_EQ(store.back(), FileData::sized("huge.bin", uint64_t{1} << 60));
}

TEST(CopyTransfers, FlashWhoseSizesOverflowSixtyFourBitsRefusesMore) {
  CopyNet net;
  // Two files whose sizes wrap a 64-bit sum to almost nothing.
  net.f.device().flash = {FileData::sized("a", UINT64_MAX), FileData::sized("b", 5)};
  const Lines out = net.copy("copy tftp: flash:", {"10.0.0.5", "qmx-switch-24.bin", ""});
  EXPECT_EQ(out.back(), "%Error copying tftp: (Not enough space on device)");
  EXPECT_EQ(net.f.device().flash.size(), 2u);
}

TEST(CopyTransfers, AFlashFileOfTheSameNameCountsOnlyTheDifference) {
  CopyNet net;
  // Full but for a little less than the image: only replacing it fits.
  net.f.device().flash = {FileData::sized("qmx-switch-24.bin", 4'414'921),
                          FileData::sized("filler", 255'744'000 - 4'414'921 - 10)};
  const Lines out = net.copy("copy tftp: flash:", {"10.0.0.5", "qmx-switch-24.bin", ""});
  EXPECT_EQ(out.back(), "4414921 bytes copied in 0.051 secs (86567078 bytes/sec)");
  EXPECT_EQ(net.f.device().flash.back().name, "qmx-switch-24.bin");
  const Lines full = net.copy("copy tftp: flash:", {"10.0.0.5", "qmx-switch-24.bin", "second.bin"});
  EXPECT_EQ(full.back(), "%Error copying tftp: (Not enough space on device)");
}

TEST(CopyTransfers, StartupConfigRoundTripsThroughTheServer) {
  CopyNet net;
  net.f.device().ios.startup_config = "hostname Saved";
  const Lines up = net.copy("copy startup-config tftp:", {"10.0.0.5", "s.cfg"});
  EXPECT_EQ(up.back(), "15 bytes copied in 0.051 secs (294 bytes/sec)");
  net.f.device().ios.startup_config.reset();
  net.copy("copy tftp: startup-config", {"10.0.0.5", "s.cfg", ""});
  EXPECT_EQ(net.f.device().ios.startup_config, "hostname Saved\n");
  EXPECT_EQ(net.f.device().ios.hostname, "Router");
}

}  // namespace
}  // namespace qmx::test
