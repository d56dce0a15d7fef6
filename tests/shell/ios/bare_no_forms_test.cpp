// No forms typed without the arguments they ignore: each clears its setting
// exactly as the same no form with its arguments does, while the words typed
// without "no" stay incomplete; "?" offers the end of the line there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/ios/running_config/running_config.h"
#include "shell/session_fixture.h"

namespace qmx::test {
namespace {

// Puts a newline after each line, the last one too, so an empty list gives an empty string. It
// only feeds failure messages, which gtest builds when a check fails.
std::string joined(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// One row of the table. The set-up must leave a setting that the full no forms visibly change in
// the running configuration, because the test stops at a row where they change nothing.
struct BareCase {
  std::string_view templ;
  // Each line runs in the mode the line before it left, and the no forms are typed in the mode the
  // last one ends in. The static route row types "exit" after its interface lines for that reason:
  // "ip route" and its no forms belong to global configuration.
  std::vector<std::string> setup;      // typed in global configuration
  // Holds several lines where one bare form clears several values: two helper addresses take two
  // full no forms but a single "no ip helper-address".
  std::vector<std::string> with_args;  // the no forms as a learner types them in full
  // Must begin with exactly "no " because the test cuts three characters to get the positive
  // words: "no ip ospf cost" becomes "ip ospf cost". Words that select what to clear stay in, such
  // as the group in "no standby 1 priority".
  std::string bare;                    // the same no form without its arguments
};

const BareCase kCases[] = {
    {"router-2g",
     {"ip access-list standard L", "10 permit host 1.1.1.1", "20 deny any"},
     {"no 10 permit host 1.1.1.1"},
     "no 10"},
    {"router-2g", {"interface g0/0", "ip ospf cost 50"}, {"no ip ospf cost 50"}, "no ip ospf cost"},
    {"router-2g", {"interface g0/0", "ip ospf priority 5"}, {"no ip ospf priority 5"}, "no ip ospf priority"},
    {"router-2g",
     {"interface g0/0", "ip ospf hello-interval 5"},
     {"no ip ospf hello-interval 5"},
     "no ip ospf hello-interval"},
    {"router-2g", {"interface g0/0", "delay 100"}, {"no delay 100"}, "no delay"},
    {"router-2g",
     {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "standby 1 ip 10.0.0.254",
      "standby 1 priority 120"},
     {"no standby 1 priority 120"},
     "no standby 1 priority"},
    {"router-2g", {"interface g0/0", "duplex full"}, {"no duplex full"}, "no duplex"},
    {"router-2g", {"interface g0/0", "speed 100"}, {"no speed 100"}, "no speed"},
    {"router-2g",
     {"interface g0/0", "ip helper-address 10.0.0.5", "ip helper-address 10.0.0.6"},
     {"no ip helper-address 10.0.0.5", "no ip helper-address 10.0.0.6"},
     "no ip helper-address"},
    {"router-2g",
     {"interface g0/0", "ipv6 address 2001:db8::1/64", "ipv6 address 2001:db8:1::1/64"},
     {"no ipv6 address 2001:db8::1/64", "no ipv6 address 2001:db8:1::1/64"},
     "no ipv6 address"},
    {"router-2g",
     {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "exit", "ip route 10.9.0.0 255.255.0.0 10.0.0.2",
      "ip route 10.9.0.0 255.255.0.0 g0/0 5", "ip route 10.8.0.0 255.255.0.0 10.0.0.2"},
     {"no ip route 10.9.0.0 255.255.0.0 10.0.0.2", "no ip route 10.9.0.0 255.255.0.0 g0/0 5"},
     "no ip route 10.9.0.0 255.255.0.0"},
    {"router-2g", {"ip domain-name lab.local"}, {"no ip domain-name lab.local"}, "no ip domain-name"},
    {"router-2g", {"router ospf 1", "router-id 1.1.1.1"}, {"no router-id 1.1.1.1"}, "no router-id"},
    {"router-2g",
     {"router eigrp 10", "eigrp router-id 2.2.2.2"},
     {"no eigrp router-id 2.2.2.2"},
     "no eigrp router-id"},
    {"router-2g", {"line vty 0 4", "exec-timeout 5 30"}, {"no exec-timeout 5 30"}, "no exec-timeout"},
    {"router-2g", {"line console 0", "password letmein"}, {"no password letmein"}, "no password"},
    {"router-2g", {"line vty 0 4", "transport input ssh"}, {"no transport input ssh"}, "no transport input"},
    {"switch-24",
     {"spanning-tree mode rapid-pvst"},
     {"no spanning-tree mode rapid-pvst"},
     "no spanning-tree mode"},
    {"switch-24",
     {"interface fa0/1", "spanning-tree bpduguard enable"},
     {"no spanning-tree bpduguard enable"},
     "no spanning-tree bpduguard"},
    {"switch-24",
     {"spanning-tree vlan 1 priority 4096"},
     {"no spanning-tree vlan 1 priority 4096"},
     "no spanning-tree vlan 1 priority"},
    {"switch-24",
     {"interface fa0/2", "switchport mode access"},
     {"no switchport mode access"},
     "no switchport mode"},
    {"switch-24",
     {"interface fa0/3", "switchport mode access", "switchport port-security",
      "switchport port-security maximum 3"},
     {"no switchport port-security maximum 3"},
     "no switchport port-security maximum"},
    {"switch-24",
     {"interface fa0/3", "switchport mode access", "switchport port-security",
      "switchport port-security violation restrict"},
     {"no switchport port-security violation restrict"},
     "no switchport port-security violation"},
    {"switch-24",
     {"ip default-gateway 10.0.0.1"},
     {"no ip default-gateway 10.0.0.1"},
     "no ip default-gateway"},
    // The sweep of every table: settings that hold one value, whichever was typed.
    {"router-2g", {"interface g0/0", "ip ospf dead-interval 20"}, {"no ip ospf dead-interval 20"},
     "no ip ospf dead-interval"},
    {"router-2g", {"interface g0/0", "ip hello-interval eigrp 10 3"}, {"no ip hello-interval eigrp 10 3"},
     "no ip hello-interval eigrp 10"},
    {"router-2g", {"interface g0/0", "ip hold-time eigrp 10 20"}, {"no ip hold-time eigrp 10 20"},
     "no ip hold-time eigrp 10"},
    {"router-2g", {"interface g0/0", "ipv6 ospf cost 20"}, {"no ipv6 ospf cost 20"}, "no ipv6 ospf cost"},
    {"router-2g", {"interface g0/0", "ipv6 ospf priority 5"}, {"no ipv6 ospf priority 5"}, "no ipv6 ospf priority"},
    {"router-2g", {"interface g0/0", "ipv6 dhcp server P6"}, {"no ipv6 dhcp server P6"}, "no ipv6 dhcp server"},
    {"router-2g",
     {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "standby 1 ip 10.0.0.254", "standby 1 timers 1 4"},
     {"no standby 1 timers 1 4"},
     "no standby 1 timers"},
    {"router-2g",
     {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "standby ip 10.0.0.254", "standby timers 1 4"},
     {"no standby timers 1 4"},
     "no standby timers"},
    {"router-2g",
     {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "standby version 2", "standby 1 ip 10.0.0.254"},
     {"no standby version 2"},
     "no standby version"},
    {"router-2g",
     {"interface g0/0", "ip address 10.0.0.1 255.255.255.0", "standby 1 ip 10.0.0.254"},
     {"no standby 1 ip 10.0.0.254"},
     "no standby 1"},
    {"router-2g", {"interface g0/0.10", "encapsulation dot1Q 10"}, {"no encapsulation dot1Q 10"},
     "no encapsulation dot1Q"},
    {"router-2g", {"interface g0/0", "description uplink"}, {"no description uplink"}, "no description"},
    {"router-2g", {"interface g0/0", "bandwidth 512"}, {"no bandwidth 512"}, "no bandwidth"},
    {"router-2g",
     {"interface g0/0", "ip address 10.0.0.1 255.255.255.0"},
     {"no ip address 10.0.0.1 255.255.255.0"},
     "no ip address"},
    {"router-2g", {"line vty 0 4", "privilege level 15"}, {"no privilege level 15"}, "no privilege level"},
    {"router-2g", {"line console 0", "history size 20"}, {"no history size 20"}, "no history size"},
    {"router-2g",
     {"router ospf 1", "auto-cost reference-bandwidth 1000"},
     {"no auto-cost reference-bandwidth 1000"},
     "no auto-cost reference-bandwidth"},
    {"router-2g", {"router eigrp 10", "variance 2"}, {"no variance 2"}, "no variance"},
    {"router-2g", {"router rip", "version 2"}, {"no version 2"}, "no version"},
    {"router-2g",
     {"ip dhcp pool P", "network 10.0.0.0 255.255.255.0"},
     {"no network 10.0.0.0 255.255.255.0"},
     "no network"},
    {"router-2g",
     {"ip dhcp pool P", "default-router 10.0.0.1 10.0.0.2"},
     {"no default-router 10.0.0.1 10.0.0.2"},
     "no default-router"},
    {"router-2g", {"ip dhcp pool P", "dns-server 10.0.0.5"}, {"no dns-server 10.0.0.5"}, "no dns-server"},
    {"router-2g", {"ip dhcp pool P", "domain-name lab.local"}, {"no domain-name lab.local"}, "no domain-name"},
    {"router-2g", {"ip dhcp pool P", "lease 7 12"}, {"no lease 7 12"}, "no lease"},
    {"router-2g", {"ip dhcp pool P", "option 43 ip 10.0.0.9"}, {"no option 43 ip 10.0.0.9"}, "no option 43"},
    {"router-2g", {"ipv6 dhcp pool P6", "domain-name lab.local"}, {"no domain-name lab.local"}, "no domain-name"},
    {"router-2g",
     {"hostname R1", "ip domain-name lab.local", "crypto key generate rsa modulus 1024", "ip ssh version 2"},
     {"no ip ssh version 2"},
     "no ip ssh version"},
    {"router-2g", {"ip ssh time-out 60"}, {"no ip ssh time-out 60"}, "no ip ssh time-out"},
    {"router-2g",
     {"ip ssh authentication-retries 2"},
     {"no ip ssh authentication-retries 2"},
     "no ip ssh authentication-retries"},
    {"router-2g",
     {"security passwords min-length 8"},
     {"no security passwords min-length 8"},
     "no security passwords min-length"},
    {"router-2g",
     {"login block-for 60 attempts 3 within 30", "login quiet-mode access-class 10"},
     {"no login quiet-mode access-class 10"},
     "no login quiet-mode access-class"},
    {"router-2g", {"ip host srv 10.0.0.5"}, {"no ip host srv 10.0.0.5"}, "no ip host srv"},
    {"router-2g",
     {"ip nat pool P 1.1.1.1 1.1.1.5 netmask 255.255.255.0"},
     {"no ip nat pool P 1.1.1.1 1.1.1.5 netmask 255.255.255.0"},
     "no ip nat pool P"},
    {"router-2g", {"hostname R1"}, {"no hostname R1"}, "no hostname"},
    {"router-2g", {"enable secret s3cret"}, {"no enable secret s3cret"}, "no enable secret"},
    {"router-2g", {"banner motd #hello#"}, {"no banner motd #hello#"}, "no banner motd"},
    {"router-2g", {"access-list 10 permit any"}, {"no access-list 10 permit any"}, "no access-list 10"},
    {"switch-24", {"interface fa0/1", "spanning-tree cost 19"}, {"no spanning-tree cost 19"}, "no spanning-tree cost"},
    {"switch-24",
     {"interface fa0/1", "spanning-tree port-priority 64"},
     {"no spanning-tree port-priority 64"},
     "no spanning-tree port-priority"},
    {"switch-24",
     {"interface fa0/1", "ip dhcp snooping limit rate 10"},
     {"no ip dhcp snooping limit rate 10"},
     "no ip dhcp snooping limit rate"},
    {"switch-24",
     {"interface fa0/1", "ip arp inspection limit rate 20"},
     {"no ip arp inspection limit rate 20"},
     "no ip arp inspection limit rate"},
    {"switch-24",
     {"interface fa0/1", "switchport access vlan 10"},
     {"no switchport access vlan 10"},
     "no switchport access vlan"},
    {"switch-24", {"interface fa0/1", "channel-group 1 mode active"}, {"no channel-group 1 mode active"},
     "no channel-group"},
    {"switch-24",
     {"port-channel load-balance src-ip"},
     {"no port-channel load-balance src-ip"},
     "no port-channel load-balance"},
    {"switch-24",
     {"mac address-table aging-time 600"},
     {"no mac address-table aging-time 600"},
     "no mac address-table aging-time"},
    {"switch-24",
     {"spanning-tree vlan 1 root primary"},
     {"no spanning-tree vlan 1 root primary"},
     "no spanning-tree vlan 1 root"},
    {"l3switch-24fe",
     {"interface fa0/1", "switchport trunk encapsulation dot1q"},
     {"no switchport trunk encapsulation dot1q"},
     "no switchport trunk encapsulation"},
    {"switch-24",
     {"interface fa0/1", "ip arp inspection limit none"},
     {"no ip arp inspection limit none"},
     "no ip arp inspection limit"},
    {"switch-24",
     {"interface fa0/1", "ip arp inspection limit rate 20"},
     {"no ip arp inspection limit rate 20"},
     "no ip arp inspection limit"},
    {"switch-24",
     {"mac address-table static 0011.2233.4455 vlan 1 interface fa0/5"},
     {"no mac address-table static 0011.2233.4455 vlan 1 interface fa0/5"},
     "no mac address-table static 0011.2233.4455 vlan 1"},
    {"switch-24",
     {"ip arp inspection validate src-mac ip"},
     {"no ip arp inspection validate src-mac ip"},
     "no ip arp inspection validate"},
    {"firewall", {"hostname FW1"}, {"no hostname FW1"}, "no hostname"},
    {"firewall", {"enable password secret1"}, {"no enable password secret1"}, "no enable password"},
};

// A console on one device of the given template, already in global configuration when the
// constructor returns; the set-ups of all the tests here start from that mode.
struct Console : ConsoleFixture {
  explicit Console(std::string_view templ) : ConsoleFixture(templ) {
    // Done before the first line is typed, so that no long answer can stop halfway for a key
    // press.
    s->set_paging(false);
    type("");
    type("enable");
    // After "enable" a firewall waits for a password even when none is set, and the empty line
    // answers it. Without this step "configure terminal" would be read as the password.
    if (device().kind == DeviceKind::Firewall) type("");  // no enable password set yet
    type("configure terminal");
  }
  // Renders from the device's state instead of typing a show command, so it works in any submode
  // and leaves the session's mode alone. Comparing the whole configuration also catches a no form
  // that changes something besides its own setting.
  Lines config() { return render_running_config(world, dev); }
  // Types the lines of a set-up, some of which answer (a key being made).
  void enter(const std::vector<std::string>& lines) {
    // The answers are dropped here. The order counts, because a line such as "standby 1 priority
    // 120" is only understood in the interface mode that an earlier line opened.
    for (const std::string& line : lines) type(line);
  }
};

// Runs each row on two consoles with the same set-up. The first takes the full no forms and so
// supplies the expected answer and configuration; the second takes the bare form and must match
// both. The table therefore needs no expected output of its own.
TEST(BareNoForms, ClearTheSettingAsTheFullNoFormDoes) {
  for (const BareCase& c : kCases) {
    // Names the row in any failure below, as the checks themselves are the same for every row.
    SCOPED_TRACE(c.bare);
    Console full(c.templ);
    full.enter(c.setup);
    // Used twice: to prove that the full no forms change something, and as the state the second
    // console must still be in just before its bare no form.
    const Lines configured = full.config();
    Lines said;
    // Each pass overwrites the answer, so the bare form is compared with the reply to the last
    // full line only. With two helper addresses that is the reply to removing 10.0.0.6.
    for (const std::string& line : c.with_args) said = full.type(line);
    const Lines cleared = full.config();
    // Without this, a row whose full no form did nothing would also pass with a bare form that did
    // nothing. Being an ASSERT, it ends the whole test, and the rows after it are not run.
    ASSERT_NE(configured, cleared);

    // A second device instead of undoing the first: the setting has to be present again, in a
    // state equal to the one the first console started from.
    Console bare(c.templ);
    bare.enter(c.setup);
    // "?" offers the end of the line after the bare no form.
    const Lines help = bare.s->help(bare.world, c.bare + " ");
    // The count compares whole lines, two leading spaces included, so exactly one separate entry
    // for the end of the line must be listed. The space added to the bare form asks for what may
    // follow its last word.
    EXPECT_EQ(std::count(help.begin(), help.end(), "  <cr>"), 1) << joined(help);
    // Without "no" the same words still lack their arguments.
    EXPECT_EQ(bare.type(c.bare.substr(3)), (Lines{"% Incomplete command.", ""}));
    // The refused line must have left the setting in place. This also keeps the last comparison
    // meaningful, since the bare no form has to be what clears it.
    EXPECT_EQ(bare.config(), configured);
    // The bare no form answers as the full one did (most say nothing).
    EXPECT_EQ(bare.type(c.bare), said);
    // Equality with the first console works both ways: a bare form that leaves a value behind
    // fails, and so does one that clears more than the full forms.
    EXPECT_EQ(bare.config(), cleared);
  }
}

// Rows that exist for their no forms offer no end of line without "no":
// Enter would only say the command is incomplete.
TEST(BareNoForms, HelpOffersNoEndOfLineWhereEnterIsIncomplete) {
  struct Case {
    std::string_view templ;
    std::vector<std::string> setup;
    // Ends in a space so that help lists the next word instead of completing the last one. The
    // same string, space included, is then entered as a command.
    std::string line;
  };
  // The no form of each of these lines is a bare form in kCases, where the end of the line is
  // offered. Here the same words without "no" must not offer it.
  const Case cases[] = {
      {"router-2g", {}, "hostname "},
      {"router-2g", {}, "enable secret "},
      {"router-2g", {"interface g0/0"}, "description "},
      {"router-2g", {"interface g0/0"}, "standby 1 "},
      {"switch-24", {"interface fa0/1"}, "switchport access vlan "},
      {"switch-24", {"interface fa0/1"}, "channel-group "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Console f(c.templ);
    // An empty set-up types nothing and leaves the console in global configuration, where
    // "hostname" and "enable secret" belong.
    f.enter(c.setup);
    const Lines help = f.s->help(f.world, c.line);
    // An empty help list would also contain no end of line, so the zero count below proves
    // something only once help is known to have answered.
    EXPECT_FALSE(help.empty());
    EXPECT_EQ(std::count(help.begin(), help.end(), "  <cr>"), 0) << joined(help);
    // Help and Enter have to agree: where no end of line is offered, entering the line gives the
    // incomplete message followed by an empty line.
    EXPECT_EQ(f.type(c.line), (Lines{"% Incomplete command.", ""}));
  }
}

// The protocol a port's group negotiates follows its mode, so the bare no
// form has nothing to clear, but it is taken like the full one.
TEST(BareNoForms, ChannelProtocolIsTakenBare) {
  // This cannot be a row of kCases, because there the no form has to change the configuration and
  // here it must not.
  Console f("switch-24");
  // The mode comes first and already settles the protocol: "active" negotiates LACP, so
  // "channel-protocol lacp" agrees with it.
  f.enter({"interface fa0/1", "channel-group 1 mode active", "channel-protocol lacp"});
  const Lines configured = f.config();
  // An empty list means the line is accepted without any answer, not even an empty line.
  EXPECT_EQ(f.type("no channel-protocol"), Lines{});
  EXPECT_EQ(f.type("channel-protocol"), (Lines{"% Incomplete command.", ""}));
  // One comparison after both lines covers the two of them: neither the accepted no form nor the
  // incomplete positive one may alter the port.
  EXPECT_EQ(f.config(), configured);
}

TEST(BareNoForms, HelpOffersTheEndOfTheLineOnlyAfterNo) {
  Console f("router-2g");
  // "delay" is an interface command, so the interface has to be entered before help is asked about
  // it.
  f.type("interface g0/0");
  const Lines negated = f.s->help(f.world, "no delay ");
  // Compares the complete list, so the order is fixed too: the argument first, then the end of the
  // line. The argument stays on offer because "no delay 100" is also valid. The unit is ten
  // microseconds, which makes a delay of 100 equal to 1000 microseconds.
  EXPECT_EQ(negated, (Lines{"  <1-16777215>  Throughput delay (tens of microseconds)", "  <cr>"}));
  const Lines positive = f.s->help(f.world, "delay ");
  // Asked in the same session and mode as the negated line, so the leading "no" is the only
  // difference between the two requests.
  EXPECT_EQ(std::count(positive.begin(), positive.end(), "  <cr>"), 0);
}

}  // namespace
}  // namespace qmx::test
