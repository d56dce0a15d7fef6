// A network with one device of every palette entry, cabled and configured,
// and small helpers to build and take apart archives by hand.
#pragma once

#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/devices/palette.h"
#include "sim/kernel/world.h"

namespace qmx::test {

inline World every_kind_world() {
  World w = World::create(kWorldSeed);
  std::vector<DeviceKey> keys;
  float x = 40;
  for (const PaletteEntry& e : all_palette_entries()) {
    Result<DeviceKey> k = w.add_device(e.id, x, 60 + x / 10);
    if (k) keys.push_back(*k);
    x += 37.5f;
  }
  // Cable neighbours wherever a cable fits their first free network ports.
  for (std::size_t i = 0; i + 1 < keys.size(); i += 2) {
    for (std::size_t pa = 0; pa < w.device(keys[i]).ports.size(); ++pa) {
      bool done = false;
      for (std::size_t pb = 0; pb < w.device(keys[i + 1]).ports.size() && !done; ++pb) {
        PortRef a{keys[i], pa}, b{keys[i + 1], pb};
        if (w.port_link(a) || w.port_link(b)) continue;
        std::optional<CableKind> cable = w.auto_cable(a, b);
        if (!cable) continue;
        done = std::holds_alternative<LinkKey>(w.connect(a, b, *cable));
      }
      if (done) break;
    }
  }
  // A vacant slot in each table, so the reuse order is saved too.
  if (keys.size() > 3) w.remove_device(keys[3]);
  Device& first = w.device(keys[0]);
  first.notes = "line one\nline \"two\"";
  first.ios.hostname = "Edge-1";
  w.settings.fast_stp = true;
  w.settings.trace_cap = 777;
  w.advance(2'500'000);
  for (int i = 0; i < 5; ++i) (void)w.rand_u32();
  return w;
}

// An archive holding exactly these entries, in this order, as libzip writes
// it (deflated at its default level unless another method is named).
inline std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries,
                            zip_int32_t method = ZIP_CM_DEFAULT, zip_uint32_t level = 0) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  zip_source_keep(src);
  for (const auto& [name, text] : entries) {
    zip_source_t* s = zip_source_buffer(za, text.data(), text.size(), 0);
    const zip_int64_t idx = zip_file_add(za, name.c_str(), s, 0);
    if (idx >= 0) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), method, level);
  }
  zip_close(za);
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  std::string out(static_cast<std::size_t>(size), '\0');
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

struct ZipEntry {
  std::string name;
  std::string text;
  uint16_t dos_time = 0xFFFF;
  uint16_t dos_date = 0xFFFF;
  uint16_t method = 0xFFFF;
  uint16_t extra_len = 0xFFFF;  // central directory extra field (a ZIP64 or time field would show here)
};

inline uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
inline uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | uint32_t{le16(b, at + 2)} << 16; }

// The entries as the central directory lists them, with their text.
inline std::vector<ZipEntry> zip_entries(const std::string& bytes) {
  std::vector<ZipEntry> out;
  for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
    if (le32(bytes, at) != 0x02014b50u) continue;
    ZipEntry e;
    e.method = le16(bytes, at + 10);
    e.dos_time = le16(bytes, at + 12);
    e.dos_date = le16(bytes, at + 14);
    e.extra_len = le16(bytes, at + 30);
    e.name = bytes.substr(at + 46, le16(bytes, at + 28));
    out.push_back(e);
  }
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  for (ZipEntry& e : out) {
    zip_stat_t st;
    zip_stat(za, e.name.c_str(), 0, &st);
    zip_file_t* f = zip_fopen(za, e.name.c_str(), 0);
    e.text.resize(st.size);
    zip_fread(f, e.text.data(), st.size);
    zip_fclose(f);
  }
  zip_discard(za);
  zip_error_fini(&err);
  return out;
}

inline std::string entry_text(const std::string& bytes, const std::string& name) {
  for (const ZipEntry& e : zip_entries(bytes))
    if (e.name == name) return e.text;
  return {};
}

// The archive with the CRC of entry `name` changed in both its headers, so
// that the entry still inflates but no longer matches its checksum.
inline std::string with_wrong_crc(std::string bytes, const std::string& name) {
  for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
    const uint32_t sig = le32(bytes, at);
    const std::size_t name_at = sig == 0x04034b50u ? at + 30 : sig == 0x02014b50u ? at + 46 : 0;
    const std::size_t crc_at = sig == 0x04034b50u ? at + 14 : at + 16;
    if (name_at == 0 || bytes.compare(name_at, name.size(), name) != 0) continue;
    bytes[crc_at] = static_cast<char>(bytes[crc_at] ^ 0x5A);
  }
  return bytes;
}

}  // namespace qmx::test
