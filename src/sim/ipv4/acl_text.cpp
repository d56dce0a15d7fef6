#include "sim/ipv4/acl_text.h"

#include <string_view>
#include <utility>

namespace qmx {
namespace {

constexpr std::pair<uint16_t, std::string_view> kPortWords[] = {
    {20, "ftp-data"}, {21, "ftp"},  {23, "telnet"}, {25, "smtp"},  {53, "domain"}, {67, "bootps"},
    {68, "bootpc"},   {69, "tftp"}, {80, "www"},    {110, "pop3"}, {123, "ntp"},   {161, "snmp"},
};

constexpr std::string_view kProtoWords[] = {"ip", "icmp", "tcp", "udp"};

std::string port_match_text(const PortMatch& match) {
  return std::visit(
      [](const auto& m) -> std::string {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, port_match::Any>) {
          return "";
        } else if constexpr (std::is_same_v<M, port_match::Eq>) {
          return " eq " + acl_port_text(m.port);
        } else if constexpr (std::is_same_v<M, port_match::Neq>) {
          return " neq " + acl_port_text(m.port);
        } else if constexpr (std::is_same_v<M, port_match::Gt>) {
          return " gt " + acl_port_text(m.port);
        } else if constexpr (std::is_same_v<M, port_match::Lt>) {
          return " lt " + acl_port_text(m.port);
        } else {
          return " range " + acl_port_text(m.first) + " " + acl_port_text(m.last);
        }
      },
      match);
}

}  // namespace

std::string acl_port_text(uint16_t port) {
  for (const auto& [number, word] : kPortWords) {
    if (number == port) return std::string(word);
  }
  return std::to_string(port);
}

std::string acl_address_text(const AddrMatch& match) {
  if (const auto* h = std::get_if<addr_match::Host>(&match)) return "host " + h->addr.to_text();
  if (const auto* w = std::get_if<addr_match::Wild>(&match))
    return w->addr.to_text() + " " + w->wildcard.to_text();
  return "any";
}

std::string acl_entry_text(const AclEntry& entry, AclForm form) {
  if (entry.remark) return "remark " + *entry.remark;
  std::string text = entry.permit ? "permit" : "deny";
  if (form == AclForm::Standard) {
    if (const auto* h = std::get_if<addr_match::Host>(&entry.src)) return text + " " + h->addr.to_text();
    return text + " " + acl_address_text(entry.src);
  }
  const auto proto = static_cast<std::size_t>(entry.proto);
  text += ' ';
  text += proto < std::size(kProtoWords) ? kProtoWords[proto] : "ip";
  for (const auto& [addr, port] :
       {std::pair{&entry.src, &entry.src_port}, std::pair{&entry.dst, &entry.dst_port}}) {
    text += ' ';
    text += acl_address_text(*addr);
    text += port_match_text(*port);
  }
  if (entry.established) text += " established";
  if (entry.icmp) text += " " + *entry.icmp;
  return text;
}

}  // namespace qmx
