// A PC saved with the gateway and DNS server of its lease, reopened from the
// toolbar in the real window where no DHCP server answers any more: once it
// has fallen back to its link-local address, its hover box on the canvas
// shows what it has now, no gateway and no DNS server, not the old lease's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "gui/app/archive_io.h"
#include "gui/driven_window.h"
#include "sim/services/dhcp/dhcp_client.h"
#include "workspace/archive.h"

namespace qmx {
namespace {

using test::tile;
using test::widget_at;

TEST(WindowSmoke, LinkLocalPcAfterAReopenShowsNoOldGatewayOrDns) {
  QMX_REQUIRE_X();
  World w = World::create(kWorldSeed);
  const DeviceKey sw = w.add_device("switch-24", 300, 200).value();
  const DeviceKey pc = w.add_device("pc", 150, 200).value();
  ASSERT_TRUE(std::holds_alternative<LinkKey>(w.connect({pc, 0}, {sw, 0}, cable::Straight{})));
  IpStack& ip = *w.device(pc).l3;
  ip.ifaces.at(0).dhcp = true;
  ip.ifaces.at(0).v4 = Ipv4Cidr::parse("192.168.1.50/24");
  ip.default_gateway = Ipv4Addr::parse("192.168.1.1");
  ip.dns_server = Ipv4Addr::parse("192.168.1.10");
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quillmesh-link-local-" + std::to_string(getpid()) + ".qmx");
  ASSERT_TRUE(save_workspace(file, w, nlohmann::json(nullptr), std::nullopt).ok());

  App app;
  ArchiveIo io;
  test::FakeDialog dialog;
  dialog.answer = file;
  FrameServices services{io, dialog};
  test::XScript script;
  const Ipv4Cidr link_local = *Ipv4Cidr::parse("169.254.0.0/16");
  auto on_link_local = [&] {
    if (!app.world.devices.contains(pc)) return false;
    const auto& v4 = app.world.device(pc).l3->ifaces[0].v4;
    return v4 && link_local.contains(v4->addr) && dhcp_client_state(app.world, pc) == DhcpState::Failed;
  };
  script.wait_for_window()
      .frames(3)
      .click("the toolbar's Open", widget_at("bar:open"))
      .until("the network opened", [&] { return app.file_path == file && app.world.devices.size() == 2; })
      // Nobody answers its Discovers: some twenty seconds on, it has given up.
      .run([&] { (void)app.world.advance(20'000'000, 2'000'000); })
      .until("the PC on its link-local address", on_link_local)
      .move("the PC", tile(app, pc))
      .until(
          "its hover box", [] { return widget_rect("info:Gateway").has_value(); }, 300)
      .expect("no gateway", [] { return widget_rect("info-line:Gateway: <not set>").has_value(); })
      .expect("no DNS server", [] { return widget_rect("info-line:DNS Server: <not set>").has_value(); })
      .expect("not the old lease's", [] {
        return !widget_rect("info-line:Gateway: 192.168.1.1") &&
               !widget_rect("info-line:DNS Server: 192.168.1.10");
      });
  Status st = test::run_scripted(app, services, script);
  std::filesystem::remove(file);
  ASSERT_TRUE(st.ok()) << st.error();
  EXPECT_EQ(script.failure(), "");
}

}  // namespace
}  // namespace qmx
