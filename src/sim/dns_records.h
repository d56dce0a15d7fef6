// The DNS server's name table and the HTTP server's pages, as a server keeps
// them in its services.
#pragma once

#include <string>

#include "pdu/addr.h"

namespace qmx {

// One name-to-address entry of the DNS service. Lookups match `name`
// ignoring ASCII letter case; the first matching record answers.
struct DnsRecord {
  std::string name;
  Ipv4Addr ip;

  friend bool operator==(const DnsRecord&, const DnsRecord&) = default;
};

// One page of the HTTP service. `path` carries no leading slash; a request
// for "/" is served by "index.html".
struct WebPage {
  std::string path;
  std::string body;

  friend bool operator==(const WebPage&, const WebPage&) = default;
};

}  // namespace qmx
