// Switching labs as the courses run them, typed at the consoles: spanning
// tree over links and channels of mixed speeds, the classic timers of an
// indirect failure and of a port priority changed upstream, BPDU guard
// without PortFast and the recovery of an err-disabled port, the
// port-security violation modes and a trunk whose ends disagree on the
// native VLAN.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../../console_lab.h"
#include "sim/devices/device_log.h"

namespace qmx::test {
namespace {

struct StpRow {
  std::string role;
  std::string state;
  std::string cost;
  std::string type;
  friend bool operator==(const StpRow&, const StpRow&) = default;
};

std::ostream& operator<<(std::ostream& os, const StpRow& r) {
  return os << r.role << " " << r.state << " " << r.cost << " " << r.type;
}

struct SwitchLab : ConsoleLab {
  using ConsoleLab::ConsoleLab;

  // Port (short name) -> its row in `show spanning-tree vlan <vlan>`.
  std::map<std::string, StpRow> stp(const std::string& sw, int vlan = 1) {
    std::map<std::string, StpRow> out;
    const std::regex row(R"(^((?:Fa|Gi)\d+/\d+|Po\d+)\s+(\S+)\s+([A-Z]+\*?)\s*(\d+)\s+\S+\s+(.*)$)");
    for (const std::string& l : type(sw, {"show spanning-tree vlan " + std::to_string(vlan)})) {
      std::smatch m;
      if (std::regex_match(l, m, row)) out[m[1]] = StpRow{m[2], m[3], m[4], m[5]};
    }
    return out;
  }

  // The "Cost" and "Port" lines under the root ID, "root" on the root bridge.
  std::string root_path(const std::string& sw, int vlan = 1) {
    std::string cost, port;
    for (const std::string& l : type(sw, {"show spanning-tree vlan " + std::to_string(vlan)})) {
      if (l.find("This bridge is the root") != std::string::npos) return "root";
      if (l.starts_with("             Cost ")) cost = l.substr(l.find_last_of(' ') + 1);
      if (l.starts_with("             Port ")) port = l.substr(l.find('(') + 1, l.find(')') - l.find('(') - 1);
    }
    return port + " " + cost;
  }

  // The device's log messages (without their time stamps) that contain `text`.
  int logged(const std::string& name, const std::string& text) {
    int n = 0;
    for (const std::string& l : device_log_console_after(world, dev(name), 0))
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }

  int replies(const std::string& pc, const std::string& target) {
    int n = 0;
    for (const std::string& l : type(pc, {"ping " + target}))
      if (l.starts_with("Reply from " + target)) ++n;
    return n;
  }
};

// A switch's Gi0/1 cabled to another's Fa0/2 runs at 100 Mb/s and costs 19,
// so the direct FastEthernet uplink is the root port; a port set to 10 Mb/s
// costs 100 and the election runs again at once.
TEST(SwitchingLabs, MixedSpeedTriangleCostsWhatEachLinkRunsAt) {
  SwitchLab lab;
  for (const char* s : {"S1", "S2", "S3"}) lab.add(s, "switch-24");
  lab.link("S1", "Fa0/1", "S3", "Fa0/1");
  lab.link("S1", "Gi0/1", "S2", "Gi0/1");
  lab.link("S2", "Fa0/2", "S3", "Gi0/1");
  lab.configure("S1", {"spanning-tree vlan 1 priority 4096"});
  lab.configure("S2", {});
  lab.configure("S3", {});
  lab.advance_seconds(15);

  EXPECT_EQ(lab.root_path("S3"), "FastEthernet0/1 19");
  EXPECT_EQ(lab.stp("S3"), (std::map<std::string, StpRow>{{"Fa0/1", {"Root", "FWD", "19", "P2p"}},
                                                         {"Gi0/1", {"Altn", "BLK", "19", "P2p"}}}));
  EXPECT_EQ(lab.root_path("S2"), "GigabitEthernet0/1 4");
  EXPECT_EQ(lab.stp("S2"), (std::map<std::string, StpRow>{{"Fa0/2", {"Desg", "FWD", "19", "P2p"}},
                                                         {"Gi0/1", {"Root", "FWD", "4", "P2p"}}}));
  EXPECT_TRUE(SwitchLab::has(lab.type("S3", {"show spanning-tree"}), "             Aging Time  300"));

  // 10 Mb/s on the direct uplink: its cost is 100, the path through S2 costs
  // 23, and the roles change before any time runs.
  lab.configure("S3", {"interface fa0/1", "speed 10"});
  EXPECT_EQ(lab.root_path("S3"), "GigabitEthernet0/1 23");
  EXPECT_EQ(lab.stp("S3").at("Fa0/1"), (StpRow{"Altn", "BLK", "100", "P2p"}));
  EXPECT_EQ(lab.stp("S1").at("Fa0/1").cost, "100");
}

// A square whose one slow link runs between a FastEthernet port of the root
// and a Gigabit port of S2: S2 reaches the root more cheaply the long way
// round, and the blocked port is S2's, not one of the far switch's.
TEST(SwitchingLabs, MixedSpeedSquareBlocksTheSlowLinkAtItsOwnSwitch) {
  SwitchLab lab;
  for (const char* s : {"S1", "S2", "S3", "S4"}) lab.add(s, "switch-24");
  lab.link("S1", "Fa0/1", "S2", "Gi0/1");
  lab.link("S2", "Gi0/2", "S3", "Gi0/1");
  lab.link("S3", "Gi0/2", "S4", "Gi0/1");
  lab.link("S4", "Gi0/2", "S1", "Gi0/1");
  lab.configure("S1", {"spanning-tree vlan 1 priority 4096"});
  for (const char* s : {"S2", "S3", "S4"}) lab.configure(s, {});
  lab.advance_seconds(15);

  EXPECT_EQ(lab.root_path("S4"), "GigabitEthernet0/2 4");
  EXPECT_EQ(lab.root_path("S3"), "GigabitEthernet0/2 8");
  EXPECT_EQ(lab.root_path("S2"), "GigabitEthernet0/2 12");
  EXPECT_EQ(lab.stp("S2").at("Gi0/1"), (StpRow{"Altn", "BLK", "19", "P2p"}));
  EXPECT_EQ(lab.stp("S3").at("Gi0/1"), (StpRow{"Desg", "FWD", "4", "P2p"}));
  EXPECT_EQ(lab.stp("S1").at("Fa0/1"), (StpRow{"Desg", "FWD", "19", "P2p"}));
  for (const char* s : {"S3", "S4"})
    for (const auto& [port, row] : lab.stp(s)) EXPECT_EQ(row.state, "FWD") << s << " " << port;
}

// The classic timers: S2 loses its link to the root and claims to be root
// itself, but S3 keeps the better BPDU it stored until its max age has run,
// then listens and learns: its port toward S2 forwards at about 50 s.
// Three switches in a triangle at the classic timers, S1 the root and S2 the
// next best; each switch is configured with `first` ahead of its priority.
void triangle(SwitchLab& lab, const std::vector<std::string>& first) {
  lab.world.settings.fast_stp = false;
  for (const char* s : {"S1", "S2", "S3"}) lab.add(s, "switch-24");
  lab.link("S1", "Fa0/2", "S2", "Fa0/1");
  lab.link("S1", "Fa0/3", "S3", "Fa0/1");
  lab.link("S2", "Fa0/3", "S3", "Fa0/2");
  auto with = [&](std::vector<std::string> lines) {
    lines.insert(lines.begin(), first.begin(), first.end());
    return lines;
  };
  lab.configure("S1", with({"spanning-tree vlan 1 priority 4096"}));
  lab.configure("S2", with({"spanning-tree vlan 1 priority 8192"}));
  lab.configure("S3", with({}));
}

TEST(SwitchingLabs, IndirectFailureWaitsForMaxAgeThenBothForwardDelays) {
  SwitchLab lab;
  triangle(lab, {});
  lab.advance_seconds(60);
  ASSERT_EQ(lab.stp("S3").at("Fa0/2"), (StpRow{"Altn", "BLK", "19", "P2p"}));

  lab.configure("S1", {"interface fa0/2", "shutdown"});
  lab.advance_seconds(15);
  EXPECT_EQ(lab.stp("S3").at("Fa0/2"), (StpRow{"Altn", "BLK", "19", "P2p"}));
  lab.advance_seconds(29);  // 44 s after the failure
  EXPECT_NE(lab.stp("S3").at("Fa0/2").state, "FWD");
  lab.advance_seconds(8);  // 52 s
  EXPECT_EQ(lab.stp("S3").at("Fa0/2"), (StpRow{"Desg", "FWD", "19", "P2p"}));
  EXPECT_EQ(lab.root_path("S2"), "FastEthernet0/3 38");
}

// Rapid mode takes the worse news at once: the same failure forwards well
// before the classic max age has run.
TEST(SwitchingLabs, RapidModeTakesTheInferiorBpduAtOnce) {
  SwitchLab lab;
  triangle(lab, {"spanning-tree mode rapid-pvst"});
  lab.advance_seconds(30);
  lab.configure("S1", {"interface fa0/2", "shutdown"});
  lab.advance_seconds(10);
  EXPECT_EQ(lab.stp("S3").at("Fa0/2"), (StpRow{"Desg", "FWD", "19", "P2p"}));
}

// Classic timers, two parallel links from the root: a new port priority on
// the root's Fa0/1 comes from the same bridge and port number as the BPDU
// S2 stored, so S2 takes it at once rather than after max age. Its Fa0/2
// listens at once and forwards after two forward delays.
TEST(SwitchingLabs, UpstreamPortPriorityMovesTheRootPortAtOnce) {
  SwitchLab lab;
  lab.world.settings.fast_stp = false;
  lab.add("S1", "switch-24");
  lab.add("S2", "switch-24");
  lab.link("S1", "Fa0/1", "S2", "Fa0/1");
  lab.link("S1", "Fa0/2", "S2", "Fa0/2");
  lab.configure("S1", {"spanning-tree vlan 1 priority 4096"});
  lab.configure("S2", {});
  lab.advance_seconds(35);
  ASSERT_EQ(lab.root_path("S2"), "FastEthernet0/1 19");
  ASSERT_EQ(lab.stp("S2").at("Fa0/2"), (StpRow{"Altn", "BLK", "19", "P2p"}));

  lab.configure("S1", {"interface fa0/1", "spanning-tree port-priority 240"});
  lab.advance_seconds(5);
  EXPECT_EQ(lab.stp("S2").at("Fa0/1"), (StpRow{"Altn", "BLK", "19", "P2p"}));
  EXPECT_EQ(lab.stp("S2").at("Fa0/2"), (StpRow{"Root", "LIS", "19", "P2p"}));
  lab.advance_seconds(28);  // 33 s after the change, the next hello at most 2 s after it
  EXPECT_EQ(lab.stp("S2").at("Fa0/2"), (StpRow{"Root", "FWD", "19", "P2p"}));
  EXPECT_EQ(lab.root_path("S2"), "FastEthernet0/2 19");
}

// Two Gigabit ports of S2 bundled towards two FastEthernet ports of S1 run
// at 100 Mb/s each: the channel costs 12 at both ends, and S2 reaches the
// root for 12.
TEST(SwitchingLabs, MixedSpeedEtherChannelCostsItsMembersRunningSpeeds) {
  SwitchLab lab;
  lab.add("S1", "switch-24");
  lab.add("S2", "switch-24");
  lab.link("S1", "Fa0/1", "S2", "Gi0/1");
  lab.link("S1", "Fa0/2", "S2", "Gi0/2");
  lab.configure("S1", {"spanning-tree vlan 1 priority 4096", "interface range fa0/1 - 2",
                       "channel-group 1 mode active"});
  lab.configure("S2", {"interface range gi0/1 - 2", "channel-group 1 mode active"});
  lab.advance_seconds(10);
  EXPECT_EQ(lab.stp("S1").at("Po1"), (StpRow{"Desg", "FWD", "12", "P2p"}));
  EXPECT_EQ(lab.stp("S2").at("Po1"), (StpRow{"Root", "FWD", "12", "P2p"}));
  EXPECT_EQ(lab.root_path("S2"), "Port-channel1 12");
}

// Spanning tree runs on a port-channel with the port-channel's own cost and
// port priority: a member's own settings never steer it, whichever member
// is left bundled, while the port-channel's settings do.
TEST(SwitchingLabs, EtherChannelTakesItsOwnCostAndPriorityNeverAMembers) {
  SwitchLab lab;
  lab.add("S1", "switch-24");
  lab.add("S2", "switch-24");
  lab.link("S1", "Fa0/1", "S2", "Fa0/1");
  lab.link("S1", "Fa0/2", "S2", "Fa0/2");
  lab.configure("S1", {"spanning-tree vlan 1 priority 4096", "interface range fa0/1 - 2",
                       "channel-group 1 mode active"});
  lab.configure("S2", {"interface range fa0/1 - 2", "channel-group 1 mode active", "interface fa0/2",
                       "spanning-tree cost 100", "interface fa0/1", "spanning-tree cost 7",
                       "spanning-tree port-priority 16"});
  lab.advance_seconds(10);
  const auto prio_nbr = [&](const std::string& sw) {
    return ConsoleLab::word_of(lab.type(sw, {"show spanning-tree vlan 1"}), "Po1 ", 5);
  };
  EXPECT_EQ(lab.stp("S2").at("Po1"), (StpRow{"Root", "FWD", "12", "P2p"}));
  EXPECT_EQ(lab.root_path("S2"), "Port-channel1 12");
  EXPECT_EQ(prio_nbr("S2"), "128.1");

  struct Left {
    const char* shut;
    const char* open;
    const char* prio_nbr;
  };
  for (const Left& c : {Left{"fa0/1", "fa0/2", "128.2"}, Left{"fa0/2", "fa0/1", "128.1"}}) {
    SCOPED_TRACE(c.shut);
    lab.configure("S2", {std::string("interface ") + c.open, "no shutdown", std::string("interface ") + c.shut,
                         "shutdown"});
    lab.advance_seconds(10);
    EXPECT_EQ(lab.stp("S2").at("Po1").cost, "19");
    EXPECT_EQ(lab.root_path("S2"), "Port-channel1 19");
    EXPECT_EQ(prio_nbr("S2"), c.prio_nbr);
  }

  lab.configure("S2", {"interface fa0/2", "no shutdown", "interface port-channel 1", "spanning-tree cost 30",
                       "spanning-tree port-priority 32"});
  lab.advance_seconds(10);
  EXPECT_EQ(lab.stp("S2").at("Po1").cost, "30");
  EXPECT_EQ(lab.root_path("S2"), "Port-channel1 30");
  EXPECT_EQ(prio_nbr("S2"), "32.1");
}

// BPDU guard typed on a port without PortFast guards it: the neighbour's
// BPDU err-disables it. A lone "no shutdown" leaves it err-disabled;
// "shutdown" then "no shutdown" brings it back.
TEST(SwitchingLabs, BpduGuardWithoutPortFastAndErrDisableRecovery) {
  SwitchLab lab;
  lab.add("S1", "switch-24");
  lab.add("S2", "switch-24");
  lab.configure("S1", {"interface fa0/1", "spanning-tree bpduguard enable"});
  lab.configure("S2", {"spanning-tree vlan 1 priority 4096"});
  lab.link("S1", "Fa0/1", "S2", "Fa0/1");
  lab.advance_seconds(5);

  EXPECT_EQ(lab.logged("S1", "%SPANTREE-2-BLOCK_BPDUGUARD: Received BPDU on port FastEthernet0/1 with BPDU Guard "
                             "enabled. Disabling port."),
            1);
  EXPECT_EQ(lab.logged("S1", "%PM-4-ERR_DISABLE: bpduguard error detected on Fa0/1, putting Fa0/1 in err-disable "
                             "state"),
            1);
  const SwitchLab::Lines row{"Port      Name               Status       Reason",
                             "Fa0/1                        err-disabled bpduguard"};
  const auto err_disabled = [&] {
    SwitchLab::Lines out = lab.type("S1", {"show interfaces status err-disabled"});
    std::erase_if(out, [](const std::string& l) { return !l.starts_with("Port ") && !l.starts_with("Fa"); });
    return out;
  };
  EXPECT_EQ(err_disabled(), row);

  lab.configure("S1", {"interface fa0/1", "no spanning-tree bpduguard enable", "no shutdown"});
  lab.advance_seconds(2);
  EXPECT_EQ(err_disabled(), row);
  EXPECT_FALSE(lab.world.port_link_up(lab.dev("S1"), lab.port("S1", "Fa0/1")));

  const std::string line_up = "%LINEPROTO-5-UPDOWN: Line protocol on Interface FastEthernet0/1, changed state to up";
  const int ups = lab.logged("S1", line_up);
  lab.configure("S1", {"interface fa0/1", "shutdown", "no shutdown"});
  lab.advance_seconds(2);
  EXPECT_EQ(err_disabled(), (SwitchLab::Lines{row[0]}));
  EXPECT_TRUE(lab.world.port_link_up(lab.dev("S1"), lab.port("S1", "Fa0/1")));
  EXPECT_EQ(lab.logged("S1", "%LINK-5-CHANGED: Interface FastEthernet0/1, changed state to administratively down"),
            1);
  EXPECT_EQ(lab.logged("S1", line_up), ups + 1);
}

// One secure address on Fa0/1, behind a hub with two PCs: the second PC's
// frames are violations. Restrict logs each and counts it; protect drops
// them silently and counts nothing.
TEST(SwitchingLabs, RestrictLogsAndCountsProtectStaysSilent) {
  for (const std::string mode : {"restrict", "protect"}) {
    SCOPED_TRACE(mode);
    SwitchLab lab;
    lab.add("S1", "switch-24");
    lab.add("H1", "hub");
    for (const char* pc : {"PC1", "PC2", "PC3"}) lab.add(pc, "pc");
    lab.link("PC1", "FastEthernet0", "H1", "Port0");
    lab.link("PC2", "FastEthernet0", "H1", "Port1");
    lab.link("H1", "Port2", "S1", "Fa0/1");
    lab.link("PC3", "FastEthernet0", "S1", "Fa0/2");
    lab.host_ip("PC1", "10.0.0.1/24", "10.0.0.254");
    lab.host_ip("PC2", "10.0.0.2/24", "10.0.0.254");
    lab.host_ip("PC3", "10.0.0.3/24", "10.0.0.254");
    lab.configure("S1", {"interface fa0/1", "switchport mode access", "switchport port-security",
                         "switchport port-security violation " + mode});
    lab.advance_seconds(10);
    EXPECT_GE(lab.replies("PC1", "10.0.0.3"), 3);
    EXPECT_EQ(lab.replies("PC2", "10.0.0.3"), 0);

    const std::string pc2_mac =
        format_mac(lab.world.device(lab.dev("PC2")).ports[lab.port("PC2", "FastEthernet0")].mac);
    const int logs = lab.logged("S1", "%PORT_SECURITY-2-PSECURE_VIOLATION: Security violation occurred, caused by "
                                      "MAC address " + pc2_mac + " on port FastEthernet0/1.");
    std::string count;
    for (const std::string& l : lab.type("S1", {"show port-security interface fa0/1"}))
      if (l.starts_with("Security Violation Count")) count = l.substr(l.find(':') + 2);
    if (mode == "restrict") {
      EXPECT_GT(logs, 0);
      EXPECT_EQ(count, std::to_string(logs));
    } else {
      EXPECT_EQ(logs, 0);
      EXPECT_EQ(count, "0");
    }
    // The port itself stays up in both modes, and PC1 still gets through.
    EXPECT_EQ(lab.replies("PC1", "10.0.0.3"), 4);
  }
}

// A trunk with native VLAN 99 at one end and 1 at the other: CDP reports
// it at each end, again at its interval while it lasts, and spanning tree
// blocks the trunk in both VLANs as a port VLAN ID inconsistency, logged
// once per VLAN, so hosts in the two VLANs no longer reach each other
// across it. Once the ends agree the blocks are lifted, logged once, the
// port forwards and the reports stop.
TEST(SwitchingLabs, NativeVlanMismatchIsReportedAndBlockedUntilTheEndsAgree) {
  SwitchLab lab;
  lab.add("S1", "switch-24");
  lab.add("S2", "switch-24");
  lab.add("PC1", "pc");
  lab.add("PC2", "pc");
  lab.link("S1", "Fa0/1", "S2", "Fa0/1");
  lab.link("PC1", "FastEthernet0", "S1", "Fa0/2");
  lab.link("PC2", "FastEthernet0", "S2", "Fa0/2");
  lab.host_ip("PC1", "10.0.0.1/24", "10.0.0.254");
  lab.host_ip("PC2", "10.0.0.2/24", "10.0.0.254");
  lab.configure("S1", {"vlan 99", "exit", "interface fa0/1", "switchport mode trunk",
                       "switchport trunk native vlan 99", "interface fa0/2", "switchport mode access",
                       "switchport access vlan 99"});
  lab.configure("S2", {"vlan 99", "exit", "interface fa0/1", "switchport mode trunk"});
  lab.advance_seconds(10);

  const std::string s1_says =
      "%CDP-4-NATIVE_VLAN_MISMATCH: Native VLAN mismatch discovered on FastEthernet0/1 (99), with S2 "
      "FastEthernet0/1 (1).";
  const std::string s2_says =
      "%CDP-4-NATIVE_VLAN_MISMATCH: Native VLAN mismatch discovered on FastEthernet0/1 (1), with S1 "
      "FastEthernet0/1 (99).";
  EXPECT_EQ(lab.logged("S1", s1_says), 1);
  EXPECT_EQ(lab.logged("S2", s2_says), 1);
  // Each end blocks its own native VLAN as the local one and the far
  // end's as the peer's.
  const auto blocks = [](const std::string& local, const std::string& peer) {
    return std::vector<std::string>{
        "%SPANTREE-2-BLOCK_PVID_PEER: Blocking FastEthernet0/1 on VLAN" + peer + ". Inconsistent peer vlan.",
        "%SPANTREE-2-BLOCK_PVID_LOCAL: Blocking FastEthernet0/1 on VLAN" + local + ". Inconsistent local vlan."};
  };
  for (const std::string& line : blocks("0099", "0001")) EXPECT_EQ(lab.logged("S1", line), 1) << line;
  for (const std::string& line : blocks("0001", "0099")) EXPECT_EQ(lab.logged("S2", line), 1) << line;
  for (int vlan : {1, 99}) {
    EXPECT_EQ(lab.stp("S1", vlan).at("Fa0/1"), (StpRow{"Desg", "BKN*", "19", "P2p *PVID_Inc"})) << vlan;
    EXPECT_EQ(lab.stp("S2", vlan).at("Fa0/1"), (StpRow{"Desg", "BKN*", "19", "P2p *PVID_Inc"})) << vlan;
  }
  const SwitchLab::Lines inconsistent{
      "Name                 Interface              Inconsistency",
      "-------------------- ---------------------- ------------------",
      "VLAN0001             FastEthernet0/1        Port VLAN ID Mismatch",
      "VLAN0099             FastEthernet0/1        Port VLAN ID Mismatch",
      "",
      "Number of inconsistent ports (segments) in the system : 2"};
  const auto inconsistentports = [&](const std::string& sw) {
    SwitchLab::Lines out = lab.type(sw, {"show spanning-tree inconsistentports"});
    std::erase_if(out, [](const std::string& l) { return l.find('#') != std::string::npos; });
    return out;
  };
  EXPECT_EQ(inconsistentports("S1"), inconsistent);
  EXPECT_EQ(lab.replies("PC1", "10.0.0.2"), 0);
  lab.advance_seconds(120);
  EXPECT_EQ(lab.logged("S1", s1_says), 3);
  EXPECT_EQ(lab.logged("S1", "BLOCK_PVID"), 2);

  lab.configure("S2", {"interface fa0/1", "switchport trunk native vlan 99"});
  lab.advance_seconds(10);
  for (const char* sw : {"S1", "S2"}) {
    for (const char* vlan : {"0001", "0099"}) {
      EXPECT_EQ(lab.logged(sw, std::string("%SPANTREE-2-UNBLOCK_CONSIST_PORT: Unblocking FastEthernet0/1 on VLAN") +
                                   vlan + ". Port consistency restored."),
                1)
          << sw << " " << vlan;
    }
  }
  for (int vlan : {1, 99}) {
    EXPECT_EQ(lab.stp("S1", vlan).at("Fa0/1").state, "FWD") << vlan;
    EXPECT_EQ(lab.stp("S2", vlan).at("Fa0/1").type, "P2p") << vlan;
  }
  EXPECT_EQ(inconsistentports("S2"), (SwitchLab::Lines{inconsistent[0], inconsistent[1], "",
                                                        "Number of inconsistent ports (segments) in the system : 0"}));
  lab.advance_seconds(120);
  EXPECT_EQ(lab.logged("S1", s1_says), 3);
}

// A native VLAN mismatch on a port-channel trunk is blocked, logged, listed
// and lifted as the port-channel, never as the member that stands for it;
// CDP still tells it per member.
TEST(SwitchingLabs, NativeVlanMismatchOnAPortChannelIsThePortChannels) {
  SwitchLab lab;
  lab.add("S1", "switch-24");
  lab.add("S2", "switch-24");
  lab.link("S1", "Fa0/1", "S2", "Fa0/1");
  lab.link("S1", "Fa0/2", "S2", "Fa0/2");
  for (const std::string sw : {"S1", "S2"})
    lab.configure(sw, {"vlan 99", "exit", "interface range fa0/1 - 2", "channel-group 1 mode active",
                       "interface port-channel 1", "switchport mode trunk"});
  lab.advance_seconds(5);
  lab.configure("S2", {"interface port-channel 1", "switchport trunk native vlan 99"});
  lab.advance_seconds(10);

  ASSERT_TRUE(ConsoleLab::has_prefix(lab.type("S2", {"show etherchannel summary"}), "1      Po1(SU)"));
  EXPECT_EQ(lab.logged("S2", "%SPANTREE-2-BLOCK_PVID_PEER: Blocking Port-channel1 on VLAN0001. "
                             "Inconsistent peer vlan."),
            1);
  EXPECT_EQ(lab.logged("S2", "%SPANTREE-2-BLOCK_PVID_LOCAL: Blocking Port-channel1 on VLAN0099. "
                             "Inconsistent local vlan."),
            1);
  EXPECT_EQ(lab.logged("S1", "%SPANTREE-2-BLOCK_PVID_PEER: Blocking Port-channel1 on VLAN0099. "
                             "Inconsistent peer vlan."),
            1);
  EXPECT_EQ(lab.logged("S2", "%CDP-4-NATIVE_VLAN_MISMATCH: Native VLAN mismatch discovered on FastEthernet0/2 "
                             "(99), with S1 FastEthernet0/2 (1)."),
            1);
  for (const char* sw : {"S1", "S2"}) {
    EXPECT_EQ(lab.logged(sw, "Blocking FastEthernet"), 0) << sw;
    EXPECT_EQ(lab.stp(sw, 1).at("Po1"), (StpRow{"Desg", "BKN*", "12", "P2p *PVID_Inc"})) << sw;
  }
  SwitchLab::Lines listed = lab.type("S2", {"show spanning-tree inconsistentports"});
  std::erase_if(listed, [](const std::string& l) { return l.find('#') != std::string::npos; });
  EXPECT_EQ(listed, (SwitchLab::Lines{"Name                 Interface              Inconsistency",
                                      "-------------------- ---------------------- ------------------",
                                      "VLAN0001             Port-channel1          Port VLAN ID Mismatch",
                                      "VLAN0099             Port-channel1          Port VLAN ID Mismatch", "",
                                      "Number of inconsistent ports (segments) in the system : 2"}));

  // The representative moving to the other member keeps the one block.
  lab.configure("S2", {"interface fa0/1", "shutdown"});
  lab.advance_seconds(5);
  EXPECT_EQ(lab.logged("S2", "BLOCK_PVID"), 2);
  EXPECT_EQ(lab.word_of(lab.type("S2", {"show spanning-tree inconsistentports"}), "VLAN0001 ", 2),
            "Port-channel1");

  lab.configure("S2", {"interface fa0/1", "no shutdown", "interface port-channel 1",
                       "no switchport trunk native vlan"});
  lab.advance_seconds(10);
  for (const char* sw : {"S1", "S2"}) {
    for (const char* vlan : {"0001", "0099"}) {
      EXPECT_EQ(lab.logged(sw, std::string("%SPANTREE-2-UNBLOCK_CONSIST_PORT: Unblocking Port-channel1 on VLAN") +
                                   vlan + ". Port consistency restored."),
                1)
          << sw << " " << vlan;
    }
    EXPECT_EQ(lab.logged(sw, "Unblocking FastEthernet"), 0) << sw;
    EXPECT_EQ(lab.stp(sw, 1).at("Po1").type, "P2p") << sw;
  }
}

// CDP reports the mismatch at both ends whatever spanning tree makes of
// it: here the misconfigured S2 leaves its native VLAN 1 off the trunk, so
// it has no spanning tree of VLAN 1 on the port, or runs no spanning tree.
TEST(SwitchingLabs, NativeVlanMismatchIsReportedAtBothEndsWhateverSpanningTreeDoes) {
  struct Case {
    const char* name;
    std::vector<std::string> s2;
    bool s2_spanning_tree;
  };
  const Case cases[] = {
      {"native VLAN not allowed", {"switchport trunk allowed vlan 999"}, true},
      {"no spanning tree", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchLab lab;
    lab.add("D1", "switch-24");
    lab.add("S2", "switch-24");
    lab.world.device(lab.dev("S2")).l2->stp.enabled = c.s2_spanning_tree;
    lab.link("D1", "Fa0/1", "S2", "Fa0/1");
    lab.configure("D1", {"vlan 999", "exit", "interface fa0/1", "switchport mode trunk",
                         "switchport trunk native vlan 999"});
    std::vector<std::string> s2{"vlan 999", "exit", "interface fa0/1", "switchport mode trunk"};
    s2.insert(s2.end(), c.s2.begin(), c.s2.end());
    lab.configure("S2", s2);
    lab.advance_seconds(70);
    EXPECT_EQ(lab.logged("D1", "%CDP-4-NATIVE_VLAN_MISMATCH: Native VLAN mismatch discovered on FastEthernet0/1 "
                               "(999), with S2 FastEthernet0/1 (1)."),
              2);
    EXPECT_EQ(lab.logged("S2", "%CDP-4-NATIVE_VLAN_MISMATCH: Native VLAN mismatch discovered on FastEthernet0/1 "
                               "(1), with D1 FastEthernet0/1 (999)."),
              2);
  }
}

}  // namespace
}  // namespace qmx::test
