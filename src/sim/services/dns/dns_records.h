// The DNS server's name table and the HTTP server's pages, as a server keeps
// them in its services.
#pragma once

#include <string>

#include "pdu/addr.h"
#include "pdu/addr_record.h"
#include "record/schema.h"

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

template <>
struct qmx::rec::Schema<qmx::DnsRecord> {
  using T = qmx::DnsRecord;
  static constexpr std::string_view name = "DnsRecord";
  static constexpr auto fields =
      std::make_tuple(rec::field("name", &T::name, rec::Required), rec::field("ip", &T::ip, rec::Required));
};

template <>
struct qmx::rec::Schema<qmx::WebPage> {
  using T = qmx::WebPage;
  static constexpr std::string_view name = "WebPage";
  static constexpr auto fields = std::make_tuple(rec::field("path", &T::path, rec::Required),
                                                 rec::field("body", &T::body, rec::Required));
};
