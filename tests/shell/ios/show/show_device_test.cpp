// The device shows' texts that transcripts reach only slowly: uptimes, the
// flash listing with its VLAN database, ARP rows, status words of err-disabled
// and serial ports, helper lists and the serial controller lines.
#include <gtest/gtest.h>

#include "shell/ios/show/show_device.h"
#include "shell/ios/show/show_interfaces.h"
#include "sim/kernel/world.h"

namespace qmx::test {
namespace {

using Lines = std::vector<std::string>;
// Apart from the uptime check, which calls a formatter directly, the tests build a world, add
// devices, write state straight into their ports, stack or configuration, and compare the lines
// returned by the show functions. No command is typed, and time moves only by assigning the
// world's clock, so ages and windows follow from the numbers in the test itself. The show
// functions are called again after a change of state, so the same device can be checked before and
// after. Column spacing is part of the expected text.
Ipv4Addr ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Ipv4Addr::from_octets(a, b, c, d); }

TEST(ShowDevice, Uptime) {
  constexpr uint64_t s = 1'000'000;
  // Whole minutes are kept and leftover seconds dropped, so 59 s gives "0 minutes". Zero days or
  // hours are left out but the minutes stay: 3 days and 50 s has no hour part and still ends in "0
  // minutes". The unit is singular only for one.
  const std::pair<uint64_t, std::string> cases[] = {
      {59 * s, "0 minutes"},
      {60 * s, "1 minute"},
      {86'400 * s, "1 day, 0 minutes"},
      {(25 * 3600 + 60) * s, "1 day, 1 hour, 1 minute"},
      {(3 * 86'400 + 50) * s, "3 days, 0 minutes"},
      {(2 * 3600 + 5 * 60) * s, "2 hours, 5 minutes"},
  };
  for (const auto& [us, text] : cases) EXPECT_EQ(format_uptime(us), text) << us;
}

TEST(ShowDevice, FlashListsTheVlanDatabaseOnceItDiffersFromTheFactory) {
  World w = World::create();
  const DeviceKey s = *w.add_device("switch-24", 0, 0);
  Lines out = show_flash(w, s);
  const auto lists_vlan_dat = [](const Lines& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("vlan.dat"); });
  };
  EXPECT_FALSE(lists_vlan_dat(out));
  // A VTP domain alone is enough to make the VLAN database differ from its initial state, which
  // adds the vlan.dat row to the next listing.
  w.device(s).l2->vtp.domain = "LAB";
  out = show_flash(w, s);
  EXPECT_TRUE(lists_vlan_dat(out));
  // Free space is the total less the stored files and less 736 bytes for vlan.dat, which is listed
  // but is not an element of the device's flash vector. The file sizes are summed here so the
  // expectation doesn't depend on which files a new switch holds.
  EXPECT_EQ(out.back(), "64016384 bytes total (" + std::to_string(64016384 - 736 - [&] {
                          uint64_t n = 0;
                          for (const FileData& f : w.device(s).flash) n += f.size;
                          return n;
                        }()) + " bytes free)");

  const DeviceKey r = *w.add_device("router-2g", 0, 0);
  // This file is larger than the whole flash, 300,000,000 against 255,744,000 bytes. The unsigned
  // subtraction would wrap to a huge number, so free space has to stop at 0.
  w.device(r).flash = {FileData{"big.bin", 300'000'000, std::nullopt}};
  out = show_flash(w, r);
  EXPECT_EQ(out[2], "    1  -rw-   300000000          <no date>  big.bin");
  EXPECT_EQ(out.back(), "255744000 bytes total (0 bytes free)");
}

TEST(ShowDevice, ArpRowsInAddressOrderAndAStaleInterfaceShowsNoName) {
  World w = World::create();
  const DeviceKey r = *w.add_device("router-2g", 0, 0);
  IpStack& stack = *w.device(r).l3;
  stack.arp[ip(10, 0, 0, 10)] = ArpEntry{MacAddr{{0, 1, 2, 3, 4, 5}}, 0, 0, true};
  // Index 99 matches no interface of this router. The row must still be printed, with its
  // interface column empty.
  stack.arp[ip(10, 0, 0, 2)] = ArpEntry{MacAddr{{0, 1, 2, 3, 4, 6}}, 99, 0, true};
  // Both entries are stamped 0, so they are 150 s old, and the age column rounds 2.5 minutes down
  // to 2.
  w.clock = 150'000'000;
  const Lines out = show_arp(w, r);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "Protocol  Address          Age (min)  Hardware Addr   Type   Interface");
  EXPECT_EQ(out[1], "Internet  10.0.0.2                 2  0001.0203.0406  ARPA   ");
  EXPECT_EQ(out[2], "Internet  10.0.0.10                2  0001.0203.0405  ARPA   GigabitEthernet0/0");
}

TEST(ShowDevice, LoginWatchWindowCountsFromTheFirstFailureInIt) {
  World w = World::create();
  const DeviceKey r = *w.add_device("router-2g", 0, 0);
  EXPECT_EQ(show_login(w, r, {}).back(), "     Router NOT enabled to watch for login Attacks");
  // The values are the block time, the number of failures and the window in seconds; the last two
  // appear in the sentence checked at index 4.
  w.device(r).ios.login.block = BlockFor{120, 5, 60};
  w.clock = 100'000'000;
  // Four failures inside the 60 s window (the one at 30 s is a full window old).
  const LoginFailures f{{30'000'000, 50'000'000, 60'000'000, 70'000'000, 90'000'000}, 9, std::nullopt};
  const Lines out = show_login(w, r, f);
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[4], "     If more than 5 login failures occur in 60 seconds or less,");
  // The first failure still inside the window is at 50 s, so the window closes at 110 s, 10 s
  // after the clock. The failures at 50, 60, 70 and 90 s make 4, while the total of 9 is a
  // separate counter and not the length of the list.
  EXPECT_EQ(out[9], "         Time remaining: 10 seconds.");
  EXPECT_EQ(out[10], "         Login failures for current window: 4.");
  EXPECT_EQ(out[11], "     Total login failures: 9.");
  w.device(r).ios.login.quiet_acl = "SAFE";
  // The third field holds the seconds left in quiet mode; having a value there switches the output
  // to the quiet-mode lines.
  const Lines quiet = show_login(w, r, LoginFailures{{}, 9, 42});
  EXPECT_EQ(quiet[1], "     Quiet-Mode access list SAFE is applied.");
  EXPECT_EQ(quiet[8], "     Will remain in Quiet-Mode for 42 seconds.");
  EXPECT_EQ(quiet[9], "     Restricted logins filtered by applied ACL SAFE.");
}

TEST(ShowInterfaces, StatusWordsAndSuffixes) {
  World w = World::create();
  const DeviceKey r = *w.add_device("router-2g", 0, 0);
  const IfName g0 = IfName::make(IfKind::GigabitEthernet, {0, 0});
  w.device(r).ports[0].admin_up = false;
  EXPECT_EQ(interface_status(w, r, g0), (InterfaceStatus{"administratively down", "down", "disabled"}));
  EXPECT_EQ(show_interfaces_named(w, r, g0)[0], "GigabitEthernet0/0 is administratively down, line protocol is down");
  // The port is still shut down here, so this also fixes the precedence: err-disabled hides
  // "administratively down".
  w.device(r).ports[0].l2.err_disabled = true;
  EXPECT_EQ(show_interfaces_named(w, r, g0)[0], "GigabitEthernet0/0 is down, line protocol is down (err-disabled)");
  // A name that is neither a port nor a layer-3 interface.
  EXPECT_EQ(show_ip_interface_named(w, r, IfName::make(IfKind::Loopback, {7})),
            Lines{"% Invalid input detected at '^' marker."});
  EXPECT_EQ(interface_status(w, r, IfName::make(IfKind::Loopback, {7})), (InterfaceStatus{"down", "down", ""}));
}

TEST(ShowInterfaces, HelperAddressesStandUnderOneAnother) {
  World w = World::create();
  const DeviceKey r = *w.add_device("router-2g", 0, 0);
  L3If& f = w.device(r).l3->ifaces[0];
  f.v4 = Ipv4Cidr::make(ip(10, 0, 0, 1), 24);
  f.helpers = {ip(10, 9, 9, 1), ip(10, 9, 9, 2), ip(10, 9, 9, 3)};
  const Lines out = show_ip_interface_named(w, r, f.name);
  // 23 is the length of "  Helper addresses are ", which puts later addresses under the first. The
  // whole block is one element of the result with embedded newlines, so it is searched for as a
  // single string.
  const std::string pad(23, ' ');
  EXPECT_NE(std::find(out.begin(), out.end(),
                      "  Helper addresses are 10.9.9.1\n" + pad + "10.9.9.2\n" + pad + "10.9.9.3"),
            out.end());
}

TEST(ShowInterfaces, SerialControllerEnds) {
  World w = World::create();
  const DeviceKey a = *w.add_device("router-2g", 0, 0);
  const DeviceKey b = *w.add_device("router-2g", 0, 0);
  for (DeviceKey d : {a, b}) {
    w.set_power(d, false);
    ASSERT_TRUE(w.set_module(d, 0, "serial-1").ok());
    w.set_power(d, true);
  }
  // The serial port's index depends on how the module's ports are added, so it is looked up by
  // medium.
  const auto serial_port = [&](DeviceKey d) {
    const auto& ports = w.device(d).ports;
    for (std::size_t i = 0; i < ports.size(); ++i)
      if (ports[i].medium == Medium::Serial) return std::optional<std::size_t>(i);
    return std::optional<std::size_t>();
  };
  const auto pa = serial_port(a);
  ASSERT_TRUE(pa.has_value());
  // Both routers are the same model with the same module in the same slot, so the name taken from
  // one also fits the other.
  const IfName name = w.device(a).ports[*pa].name;
  EXPECT_EQ(show_controllers(w, a, name).back(), "No serial cable attached");
  (void)w.connect({a, *pa}, {b, *serial_port(b)}, CableKind{cable::Serial{true}});
  // The flag in the serial cable makes the first end given to connect the DCE, here router a, and
  // leaves router b as the DTE.
  EXPECT_EQ(show_controllers(w, a, name).back(), "DCE V.35, clock rate not set");
  EXPECT_EQ(show_controllers(w, b, name).back(), "DTE V.35 TX and RX clocks detected.");
}

}  // namespace
}  // namespace qmx::test
