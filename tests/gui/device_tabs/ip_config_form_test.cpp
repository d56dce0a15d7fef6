// The host IP configuration form on a real PC: loading, the checks in their
// order, what a successful apply writes, and that a refused one writes
// nothing.
#include <gtest/gtest.h>

#include "gui/device_tabs/ip_config_model.h"
#include "gui/device_tabs/tab_forms.h"
#include "sim/kernel/world.h"

namespace qmx {
namespace {

class IpConfigFormTest : public ::testing::Test {
 protected:
  World world = World::create();
  DeviceKey pc = *world.add_device("pc", 0, 0);

  L3If& iface() { return world.device(pc).l3->ifaces[0]; }
  IpStack& stack() { return *world.device(pc).l3; }
  IpConfigForm form_with(std::string ip, std::string mask, std::string gw = "", std::string dns = "") {
    IpConfigForm f = IpConfigForm::load(world, pc);
    f.dhcp = false;
    f.ipv4 = std::move(ip);
    f.mask = std::move(mask);
    f.gateway = std::move(gw);
    f.dns = std::move(dns);
    return f;
  }
};

TEST_F(IpConfigFormTest, EmptyMaskTakesTheClassfulMaskAndStaysInTheField) {
  struct Case {
    const char *ip, *mask;
    uint8_t len;
  };
  for (const Case c : {Case{"10.1.1.5", "255.0.0.0", 8}, Case{"172.16.0.9", "255.255.0.0", 16},
                       Case{"192.168.1.10", "255.255.255.0", 24}, Case{"224.0.0.1", "255.255.255.0", 24}}) {
    IpConfigForm f = form_with(c.ip, "");
    f.apply(world, pc);
    EXPECT_EQ(f.message, std::nullopt) << c.ip;
    EXPECT_EQ(f.mask, c.mask) << c.ip;
    EXPECT_EQ(iface().v4, Ipv4Cidr::make(*Ipv4Addr::parse(c.ip), c.len)) << c.ip;
  }
}

TEST_F(IpConfigFormTest, AFailedCheckNamesTheFieldAndLeavesTheDeviceUnchanged) {
  struct Case {
    const char *ip, *mask, *gw, *dns, *message;
  };
  const Case cases[] = {
      {"10.1.1.5", "255.0.0.0", "192.168.01.1", "", "Invalid default gateway"},
      {"10.1.1.5", "255.0.0.0", "192.168.1.256", "", "Invalid default gateway"},
      // The gateway is tested before the DNS server and the address.
      {"bad", "255.0.0.0", "1.2.3", "bad", "Invalid default gateway"},
      {"10.1.1.5", "255.0.0.0", "", "8.8.8", "Invalid DNS server"},
      {"10.1.1.500", "255.0.0.0", "", "", "Invalid IPv4 address"},
      {"10.1.1.5", "255.255.0.255", "", "", "Invalid subnet mask"},
      {"10.1.1.5", "255.255", "", "", "Invalid subnet mask"},
  };
  IpConfigForm good = form_with("192.168.1.2", "255.255.255.0", "192.168.1.1", "192.168.1.9");
  good.apply(world, pc);
  ASSERT_EQ(good.message, std::nullopt);
  const Device before = world.device(pc);
  for (const Case& c : cases) {
    IpConfigForm f = form_with(c.ip, c.mask, c.gw, c.dns);
    f.ipv6 = "2001:db8::5/64";  // would change the device if the apply went on
    f.apply(world, pc);
    EXPECT_EQ(f.message, c.message) << c.ip << " " << c.mask << " " << c.gw;
    EXPECT_EQ(world.device(pc), before) << c.message;
  }
}

TEST_F(IpConfigFormTest, StaticApplyWritesAddressGatewayAndDnsAndAnEmptyAddressRemovesIt) {
  IpConfigForm f = form_with(" 10.0.0.7 ", "0.0.0.0", "10.0.0.1", "10.0.0.53");
  f.apply(world, pc);
  ASSERT_EQ(f.message, std::nullopt);
  EXPECT_EQ(iface().v4, Ipv4Cidr::make(*Ipv4Addr::parse("10.0.0.7"), 0));
  EXPECT_EQ(stack().default_gateway, Ipv4Addr::parse("10.0.0.1"));

  f = form_with("", "whatever", "10.0.0.2", "");
  f.apply(world, pc);
  EXPECT_EQ(f.message, std::nullopt);
  EXPECT_EQ(iface().v4, std::nullopt);
  EXPECT_EQ(stack().default_gateway, Ipv4Addr::parse("10.0.0.2"));
  EXPECT_EQ(stack().dns_server, std::nullopt);
}

TEST_F(IpConfigFormTest, ChoosingDhcpDropsTheStaticAddressAndKeepsGatewayAndDns) {
  IpConfigForm f = form_with("10.0.0.7", "255.0.0.0", "10.0.0.1");
  f.apply(world, pc);
  f.dhcp = true;
  f.apply(world, pc);
  EXPECT_EQ(f.message, std::nullopt);
  EXPECT_TRUE(iface().dhcp);
  EXPECT_EQ(iface().v4, std::nullopt);
  EXPECT_EQ(stack().default_gateway, Ipv4Addr::parse("10.0.0.1"));

  // Switching back makes what the fields show (what DHCP gave) static.
  iface().v4 = Ipv4Cidr::make(*Ipv4Addr::parse("192.168.0.5"), 24);
  f.refill_ipv4(world, pc);
  f.dhcp = false;
  f.apply(world, pc);
  EXPECT_FALSE(iface().dhcp);
  EXPECT_EQ(f.mask, "255.255.255.0");
  EXPECT_EQ(iface().v4, Ipv4Cidr::make(*Ipv4Addr::parse("192.168.0.5"), 24));
}

TEST_F(IpConfigFormTest, Ipv6SettingRoundTripsThroughLoadAndReportsItsErrors) {
  IpConfigForm f = form_with("", "");
  f.ipv6 = "2001:db8::10/64";
  f.ipv6_gateway = "fe80::1";
  f.apply(world, pc);
  ASSERT_EQ(f.message, std::nullopt);
  const IpConfigForm loaded = IpConfigForm::load(world, pc);
  EXPECT_EQ(loaded.ipv6_mode, Ipv6Mode::Static);
  EXPECT_EQ(loaded.ipv6, "2001:db8::10/64");
  EXPECT_EQ(loaded.ipv6_gateway, "fe80::1");

  f.ipv6 = "";
  f.apply(world, pc);
  EXPECT_EQ(f.message, "Invalid IPv6 address (use 2001:db8::10/64)");
  f.ipv6 = "2001:db8::10/64";
  f.ipv6_gateway = "fe80::zz";
  f.apply(world, pc);
  EXPECT_EQ(f.message, "Invalid IPv6 gateway");

  f.ipv6_mode = Ipv6Mode::Automatic;
  f.apply(world, pc);
  EXPECT_EQ(f.message, std::nullopt);
  EXPECT_TRUE(iface().v6.autoconfig);
  EXPECT_EQ(IpConfigForm::load(world, pc).ipv6_mode, Ipv6Mode::Automatic);
  EXPECT_EQ(dhcpv6_status_text(world, pc), "Not used");
}

TEST_F(IpConfigFormTest, ADeviceWithoutAnIpStackReportsNoIp) {
  const DeviceKey hub = *world.add_device("hub", 0, 0);
  ASSERT_FALSE(world.device(hub).l3);
  IpConfigForm f = IpConfigForm::load(world, hub);
  EXPECT_EQ(f, IpConfigForm{});
  f.ipv4 = "10.0.0.1";
  f.apply(world, hub);
  EXPECT_EQ(f.message, "no IP");
}

}  // namespace
}  // namespace qmx
