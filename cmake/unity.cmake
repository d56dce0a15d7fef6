# Batched compilation for the test script's builds (QMX_UNITY).
#
# CMake joins a target's files, in order, into units of QMX_UNITY_BATCH files
# each (QMX_UNITY_TEST_BATCH for the test programs, whose files are heavier,
# and QMX_UNITY_GUI_TEST_BATCH for the window tests, the heaviest).
# A file is kept out of the batches when
# - it instantiates a record family's readers and writers (the *_codecs.cpp
#   units) or tests many records' saved forms (the record tests): each is a
#   long compile of its own and would make its batch the build's slowest unit
#   (so are the workspace archive, which opens and saves every part of a lab,
#   and the TCP tests; both stand in the list below);
# - or it defines, for its own use, a helper that a neighbouring file defines
#   as well (a `print_all`, a `Candidate`, a fixture's `has_note`): file by
#   file the two never meet, in one batch they would collide.
set(QMX_UNITY_BATCH 8 CACHE STRING "Files per unit in a batched build of the layers")
set(QMX_UNITY_TEST_BATCH 4 CACHE STRING "Files per unit in a batched build of the tests")
# The window tests include the GUI layer and Dear ImGui besides the world:
# four to a unit took a fifth less than two in a clean build.
set(QMX_UNITY_GUI_TEST_BATCH 4 CACHE STRING "Files per unit in a batched build of the window tests")
if(QMX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QMX_UNITY_BATCH})
endif()

set(QMX_UNITY_ALONE
  src/gui/chrome/toolbar.cpp
  src/gui/device_tabs/config_pages_ui.cpp
  src/gui/device_tabs/services_tab_ui.cpp
  src/gui/device_tabs/wireless_pages_ui.cpp
  src/gui/device_window/terminal_ui.cpp
  src/gui/physical/physical_view_ui.cpp
  src/gui/simulation/command_log.cpp
  src/gui/simulation/pdu_windows.cpp
  src/gui/simulation/simulation_panel.cpp
  src/gui/theme/theme.cpp
  src/gui/widgets/color_widgets.cpp
  src/pdu/describe_app_udp.cpp
  src/pdu/lsa_text.cpp
  src/pdu/tcp.cpp
  src/shell/host/host_session.cpp
  src/shell/ios/ipv6/ipv6_config.cpp
  src/shell/ios/ipv6/ipv6_dhcp_config.cpp
  src/shell/ios/routing/config_ospf.cpp
  src/shell/ios/routing/config_ospf6.cpp
  src/shell/ios/routing/show_ospf6.cpp
  src/shell/ios/security/acl_commands.cpp
  src/shell/ios/services/ntp_logging_commands.cpp
  src/shell/ios/show/show_device.cpp
  src/shell/ios/show/show_ip_route.cpp
  src/shell/ios/show/show_rip.cpp
  src/shell/ios/switching/lldp.cpp
  src/shell/ios/switching/spanning_tree.cpp
  src/shell/ios/switching/vlan.cpp
  src/shell/ios/switching/vtp.cpp
  src/sim/devices/device_assign.cpp
  src/sim/devices/device_copy.cpp
  src/sim/devices/device_equal.cpp
  src/sim/ipv4/acl_text.cpp
  src/sim/routing/ospf/ospf_neighbors.cpp
  src/sim/routing/ospf/ospf_spf.cpp
  src/sim/routing/ospf6/ospf6_lsdb.cpp
  src/sim/routing/ospf6/ospf6_neighbors.cpp
  src/sim/routing/ospf6/ospf6_spf.cpp
  src/sim/routing/rip/rip_engine.cpp
  src/workspace/archive.cpp
  tests/gui/desktop/page_scan_test.cpp
  tests/pdu/describe_test.cpp
  tests/pdu/frame_test.cpp
  tests/pdu/lsa_text_test.cpp
  tests/pdu/packet_record_test.cpp
  tests/shell/firewall/fw_commands_test.cpp
  tests/shell/host/host_session_test.cpp
  tests/shell/ios/grammar/pattern_test.cpp
  tests/shell/ios/routing/config_ospf_test.cpp
  tests/shell/ios/routing/config_routes_test.cpp
  tests/shell/ios/security/aaa_login_test.cpp
  tests/shell/ios/services/dhcp_commands_test.cpp
  tests/shell/ios/show/show_eigrp_topology_test.cpp
  tests/shell/ios/show/show_ip_route_test.cpp
  tests/shell/ios/switching/switching_config_test.cpp
  tests/shell/ios/switching/switchport_test.cpp
  tests/sim/devices/load_fixup_test.cpp
  tests/sim/devices/modules_test.cpp
  tests/sim/firewall/fw_path_test.cpp
  tests/sim/firewall/host_firewall_test.cpp
  tests/sim/iot/iot_test.cpp
  tests/sim/iot/iot_web_test.cpp
  tests/sim/ipv4/acl_test.cpp
  tests/sim/kernel/config_change_test.cpp
  tests/sim/l2/switching_record_test.cpp
  tests/sim/routing/eigrp_engine_test.cpp
  tests/sim/routing/hsrp_engine_test.cpp
  tests/sim/routing/ospf6_test.cpp
  tests/sim/routing/ospf_test.cpp
  tests/sim/routing/rip_engine_test.cpp
  tests/sim/services/dhcp_test.cpp
  tests/sim/services/dns_udp_test.cpp
  tests/sim/services/ftp_service_test.cpp
  tests/sim/services/tcp_test.cpp
  tests/workspace/dhcp_reopen_test.cpp
)

function(qmx_unity_exclusions target)
  if(NOT QMX_UNITY)
    return()
  endif()
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel MATCHES "_codecs\\.cpp$" OR rel MATCHES "^tests/.*record.*_test\\.cpp$" OR rel IN_LIST QMX_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
