#include "workspace/archive.h"

#include "sim/devices/load_check.h"

#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "record/record.h"

namespace qmx {

namespace {

constexpr std::string_view kMetaEntry = "meta.json";
constexpr std::string_view kWorldEntry = "world.json";
constexpr std::string_view kGuiEntry = "gui.json";
constexpr std::string_view kNotFound = "specified file not found in archive";

// Every entry carries 1980-01-01 00:00:00, so the bytes of a save depend only
// on what is saved; the save's own time is in "meta.json".
constexpr zip_uint16_t kDosTime = 0x0000;
constexpr zip_uint16_t kDosDate = 0x0021;
constexpr zip_uint32_t kDeflateLevel = 6;

std::string zip_error_text(zip_error_t* err) {
  std::string text = zip_error_strerror(err);
  zip_error_fini(err);
  return text;
}

std::string archive_error_text(zip_t* za) { return zip_error_strerror(zip_get_error(za)); }

struct ZipCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

struct SourceFree {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

WorkspaceStatus add_entry(zip_t* za, std::string_view name, const std::string& text) {
  zip_source_t* src = zip_source_buffer(za, text.data(), text.size(), 0);
  if (!src) return WorkspaceError::archive(archive_error_text(za));
  const zip_int64_t idx = zip_file_add(za, std::string(name).c_str(), src, 0);
  if (idx < 0) {
    zip_source_free(src);
    return WorkspaceError::archive(archive_error_text(za));
  }
  const auto i = static_cast<zip_uint64_t>(idx);
  if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, kDeflateLevel) < 0 ||
      zip_file_set_dostime(za, i, kDosTime, kDosDate, 0) < 0)
    return WorkspaceError::archive(archive_error_text(za));
  return Done{};
}

// The whole content of a finished in-memory archive.
WorkspaceResult<std::string> source_bytes(zip_source_t* src) {
  if (zip_source_open(src) < 0) return WorkspaceError::archive(zip_error_strerror(zip_source_error(src)));
  std::string out;
  char buf[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_source_read(src, buf, sizeof buf);
    if (n < 0) {
      std::string text = zip_error_strerror(zip_source_error(src));
      zip_source_close(src);
      return WorkspaceError::io(text);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  zip_source_close(src);
  return out;
}

// None for an entry that is not there (the name compared exactly).
WorkspaceResult<std::optional<std::string>> read_entry_text(zip_t* za, std::string_view name) {
  const std::string key(name);
  const zip_int64_t idx = zip_name_locate(za, key.c_str(), 0);
  if (idx < 0) {
    if (zip_error_code_zip(zip_get_error(za)) == ZIP_ER_NOENT) return std::optional<std::string>{};
    return WorkspaceError::archive(archive_error_text(za));
  }
  const auto i = static_cast<zip_uint64_t>(idx);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, i, 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
    return WorkspaceError::archive(archive_error_text(za));
  if (st.size > kMaxEntryBytes)
    return WorkspaceError::damaged("the entry \"" + key + "\" is larger than 256 MiB");

  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, i, 0));
  if (!file) return WorkspaceError::io(archive_error_text(za));
  std::string text(static_cast<std::size_t>(st.size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const zip_int64_t n = zip_fread(file.get(), text.data() + got, text.size() - got);
    if (n < 0) return WorkspaceError::io(zip_error_strerror(zip_file_get_error(file.get())));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < text.size()) return WorkspaceError::io("unexpected end of the entry \"" + key + "\"");
  // Reading on to the end makes the reader check the CRC, and shows data
  // beyond the declared size.
  char extra = 0;
  const zip_int64_t more = zip_fread(file.get(), &extra, 1);
  if (more < 0) return WorkspaceError::io(zip_error_strerror(zip_file_get_error(file.get())));
  if (more > 0) return WorkspaceError::io("the entry \"" + key + "\" is longer than its declared size");
  return std::optional<std::string>(std::move(text));
}

WorkspaceResult<std::optional<nlohmann::json>> read_json_entry(zip_t* za, std::string_view name) {
  auto text = read_entry_text(za, name);
  if (!text) return text.error();
  if (!text.value()) return std::optional<nlohmann::json>{};
  Result<nlohmann::json> tree = rec::parse_json(*text.value());
  if (!tree) return WorkspaceError::damaged(tree.error());
  return std::optional<nlohmann::json>(std::move(tree.value()));
}

WorkspaceStatus write_all(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return WorkspaceError::io(path.string() + ": " + std::strerror(errno));
  const std::size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  const int write_errno = errno;
  const bool flushed = std::fflush(f) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (n != bytes.size()) return WorkspaceError::io(path.string() + ": " + std::strerror(write_errno));
  if (!flushed || !closed) return WorkspaceError::io(path.string() + ": " + std::strerror(flush_errno));
  return Done{};
}

}  // namespace

uint64_t unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs < 0 ? 0 : static_cast<uint64_t>(secs);
}

std::filesystem::path temp_path_for(const std::filesystem::path& target) {
  std::string name = target.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0)
    name = name.substr(0, dot) + ".qmx.tmp";
  else
    name += ".qmx.tmp";
  return target.parent_path() / name;
}

WorkspaceResult<std::string> encode_workspace(const World& world, const nlohmann::json& gui,
                                              std::optional<uint64_t> created, std::optional<uint64_t> now) {
  const uint64_t t = now ? *now : unix_now();
  Meta meta;
  meta.created = created ? *created : t;
  meta.modified = t;

  Result<std::string> meta_text = rec::write_file(meta);
  if (!meta_text) return WorkspaceError::damaged(meta_text.error());
  Result<std::string> world_text = rec::write_file(world);
  if (!world_text) return WorkspaceError::damaged(world_text.error());
  Result<std::string> gui_text = rec::print_tree(gui);
  if (!gui_text) return WorkspaceError::damaged(gui_text.error());

  zip_error_t err;
  zip_error_init(&err);
  SourcePtr src(zip_source_buffer_create(nullptr, 0, 0, &err));
  if (!src) return WorkspaceError::archive(zip_error_text(&err));
  ZipPtr za(zip_open_from_source(src.get(), ZIP_TRUNCATE, &err));
  if (!za) return WorkspaceError::archive(zip_error_text(&err));
  zip_error_fini(&err);
  // The archive takes a reference on open; ours keeps the bytes after close.
  zip_source_keep(src.get());

  const std::pair<std::string_view, const std::string*> entries[] = {
      {kMetaEntry, &meta_text.value()}, {kWorldEntry, &world_text.value()}, {kGuiEntry, &gui_text.value()}};
  for (const auto& [name, text] : entries) {
    WorkspaceStatus added = add_entry(za.get(), name, *text);
    if (!added) return added.error();
  }
  if (zip_close(za.get()) < 0) return WorkspaceError::archive(archive_error_text(za.get()));
  (void)za.release();  // closed: nothing left to discard
  return source_bytes(src.get());
}

WorkspaceStatus save_workspace(const std::filesystem::path& target, const World& world, const nlohmann::json& gui,
                               std::optional<uint64_t> created, std::optional<uint64_t> now) {
  WorkspaceResult<std::string> bytes = encode_workspace(world, gui, created, now);
  if (!bytes) return bytes.error();
  const std::filesystem::path tmp = temp_path_for(target);
  WorkspaceStatus written = write_all(tmp, bytes.value());
  if (!written) return written;
  std::error_code ec;
  std::filesystem::rename(tmp, target, ec);
  if (ec) return WorkspaceError::io(target.string() + ": " + ec.message());
  return Done{};
}

WorkspaceResult<DecodedWorkspace> decode_workspace(std::string_view bytes) {
  // The reader would take no bytes at all for an empty archive; an empty
  // file is no workspace.
  if (bytes.empty()) return WorkspaceError::archive("Not a zip archive");
  zip_error_t err;
  zip_error_init(&err);
  SourcePtr src(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err));
  if (!src) return WorkspaceError::archive(zip_error_text(&err));
  ZipPtr za(zip_open_from_source(src.get(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!za) return WorkspaceError::archive(zip_error_text(&err));
  zip_error_fini(&err);
  (void)src.release();  // the archive owns the source now

  auto meta_json = read_json_entry(za.get(), kMetaEntry);
  if (!meta_json) return meta_json.error();
  if (!meta_json.value()) return WorkspaceError::archive(std::string(kNotFound));
  Result<Meta> meta = rec::read_tree<Meta>(std::move(*meta_json.value()));
  if (!meta) return WorkspaceError::damaged(meta.error());
  if (meta->format_version >= 2) return WorkspaceError::newer(meta->format_version);

  // The world is by far the largest entry: it is read straight from its text.
  auto world_text = read_entry_text(za.get(), kWorldEntry);
  if (!world_text) return world_text.error();
  if (!world_text.value()) return WorkspaceError::archive(std::string(kNotFound));
  Result<World> world = rec::read_document<World>(*world_text.value());
  if (!world) return WorkspaceError::damaged(world.error());
  std::vector<std::string> warnings = loaded_world_warnings(world.value());
  Status repaired = world->after_load();
  if (!repaired) return WorkspaceError::damaged(repaired.error());

  auto gui_json = read_json_entry(za.get(), kGuiEntry);
  if (!gui_json) return gui_json.error();
  nlohmann::json gui = gui_json.value() ? std::move(*gui_json.value()) : nlohmann::json();
  return DecodedWorkspace{std::move(world.value()), std::move(meta.value()), std::move(gui), std::move(warnings)};
}

WorkspaceResult<std::string> read_workspace_bytes(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return WorkspaceError::io(path.string() + ": " + std::strerror(errno));
  std::string out;
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    out.append(buf, n);
    if (out.size() > kMaxFileBytes) {
      std::fclose(f);
      return WorkspaceError::damaged("the file is larger than 1 GiB");
    }
    if (n < sizeof buf) break;
  }
  const bool failed = std::ferror(f) != 0;
  const int read_errno = errno;
  std::fclose(f);
  if (failed) return WorkspaceError::io(path.string() + ": " + std::strerror(read_errno));
  return out;
}

WorkspaceResult<DecodedWorkspace> load_workspace(const std::filesystem::path& path) {
  WorkspaceResult<std::string> bytes = read_workspace_bytes(path);
  if (!bytes) return bytes.error();
  return decode_workspace(bytes.value());
}

}  // namespace qmx
