// The IP Configuration page's DHCP choice drives the PC's real DHCP client:
// an address from a router's pool, or the link-local fallback when nothing
// answers, and no request job left behind in the world either way.
#include <gtest/gtest.h>

#include "gui/device_tabs/ip_config_model.h"
#include "gui/device_tabs/tab_forms.h"
#include "shell/ios/gui_services.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

struct Lan {
  World world = World::create();
  DeviceKey pc = *world.add_device("pc", 0, 0);
  DeviceKey sw = *world.add_device("switch-24", 0, 0);
  explicit Lan(bool with_server) {
    world.settings.fast_stp = true;
    (void)world.connect({pc, 0}, {sw, 0}, CableKind{cable::Straight{}});
    if (!with_server) return;
    const DeviceKey r1 = *world.add_device("router-2g", 0, 0);
    (void)world.connect({r1, 0}, {sw, 1}, CableKind{cable::Straight{}});
    Device& r = world.device(r1);
    L3If& g0 = r.l3->ifaces[0];
    g0.v4 = Ipv4Cidr::make(*Ipv4Addr::parse("192.168.1.1"), 24);
    g0.admin_up = true;
    r.ports[std::get<bind::Port>(g0.bind).port].admin_up = true;
    DhcpPool pool;
    pool.name = "LAN";
    pool.network = Ipv4Cidr::make(*Ipv4Addr::parse("192.168.1.0"), 24);
    pool.default_router = Ipv4Addr::parse("192.168.1.1");
    r.services.dhcp_pools = {pool};
    world.update_links();
  }
  void choose_dhcp() {
    // Past the switch's learning state, so the first Discover gets through.
    world.advance(10'000'000);
    IpConfigForm f = IpConfigForm::load(world, pc);
    f.dhcp = true;
    f.apply(world, pc);
    ASSERT_EQ(f.message, std::nullopt);
  }
};

TEST(IpConfigDhcp, ChoosingDhcpGetsAnAddressFromTheRoutersPool) {
  Lan lan(true);
  lan.choose_dhcp();
  lan.world.advance(3'000'000);
  const IpStack& ip = *lan.world.device(lan.pc).l3;
  EXPECT_EQ(ip.ifaces[0].v4, Ipv4Cidr::make(*Ipv4Addr::parse("192.168.1.2"), 24));
  EXPECT_EQ(ip.default_gateway, Ipv4Addr::parse("192.168.1.1"));
  EXPECT_EQ(dhcp_status_text(lan.world, lan.pc), "DHCP request successful.");
  EXPECT_TRUE(lan.world.jobs.empty());
}

TEST(IpConfigDhcp, WithoutAServerThePageReportsTheLinkLocalFallback) {
  Lan lan(false);
  lan.choose_dhcp();
  EXPECT_EQ(dhcp_status_text(lan.world, lan.pc), "Requesting IP Address...");
  lan.world.advance(13'000'000);
  EXPECT_EQ(dhcp_status_text(lan.world, lan.pc), "DHCP failed. APIPA is being used.");
  const auto v4 = lan.world.device(lan.pc).l3->ifaces[0].v4;
  ASSERT_TRUE(v4);
  EXPECT_EQ(v4->len, 16);
  EXPECT_EQ(v4->addr.octets()[0], 169);
  EXPECT_TRUE(lan.world.jobs.empty());
}

}  // namespace
}  // namespace qmx
