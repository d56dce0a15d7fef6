#include "workspace/archive.h"

#include "sim/devices/load_check.h"

#include <libdeflate.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "record/in.h"
#include "record/record.h"
#include "workspace/entry_deflate.h"
#include "workspace/replace_file.h"

namespace qmx {

namespace {

constexpr std::string_view kMetaEntry = "meta.json";
constexpr std::string_view kWorldEntry = "world.json";
constexpr std::string_view kGuiEntry = "gui.json";
constexpr std::string_view kNotFound = "specified file not found in archive";
constexpr std::string_view kFileTooLarge = "the file is larger than 256 MiB";

// Every entry carries 1980-01-01 00:00:00, so the bytes of a save depend only
// on what is saved; the save's own time is in "meta.json".
constexpr zip_uint16_t kDosTime = 0x0000;
constexpr zip_uint16_t kDosDate = 0x0021;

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

// The archive is written by hand: each entry deflated at level 6 by
// deflate_entry (a stream any zip reader inflates), then the local headers,
// the central directory and its end record as the zip format lays them out.
// Nothing varies but the entries' contents: no data descriptors, no extra
// fields, every entry dated 1980-01-01 00:00:00.
void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZipVersion = 20;  // deflate, no ZIP64
constexpr uint32_t kMethodDeflate = 8;
// Sizes and offsets are 32-bit fields; all ones would announce ZIP64.
constexpr std::size_t kMaxZipField = std::numeric_limits<uint32_t>::max() - 1;

struct WrittenEntry {
  std::string_view name;
  uint32_t crc = 0;
  uint32_t packed = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

// The fields local and central headers share, from "version needed" on.
void put_common(std::string& out, const WrittenEntry& e) {
  put16(out, kZipVersion);
  put16(out, 0);  // flags
  put16(out, kMethodDeflate);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, e.crc);
  put32(out, e.packed);
  put32(out, e.size);
  put16(out, static_cast<uint32_t>(e.name.size()));
  put16(out, 0);  // extra field length
}

// Where an archive goes as it is made: a string, or the temporary file of a
// save. The CRC and sizes of an entry's local header are known only once its
// data is written, and are written over the header's zeros then.
class ArchiveOut : public ByteOut {
 public:
  std::size_t size() const { return size_; }
  virtual void patch(std::size_t at, std::string_view bytes) = 0;

 protected:
  std::size_t size_ = 0;
};

class StringArchive final : public ArchiveOut {
 public:
  void append(std::string_view b) override {
    bytes.append(b);
    size_ += b.size();
  }
  void patch(std::size_t at, std::string_view b) override { bytes.replace(at, b.size(), b); }
  std::string bytes;
};

// The archive in the order the zip format lays it out, written as each entry
// is printed.
class ZipWriter {
 public:
  explicit ZipWriter(ArchiveOut& out) : out_(out) {}

  WorkspaceStatus begin(std::string_view name) {
    if (out_.size() > kMaxZipField) return WorkspaceError::archive("the workspace is too large for its archive");
    entry_ = WrittenEntry{name, 0, 0, 0, static_cast<uint32_t>(out_.size())};
    std::string header;
    put32(header, kLocalSig);
    put_common(header, entry_);
    header.append(name);
    out_.append(header);
    data_ = out_.size();
    return Done{};
  }

  WorkspaceStatus end(bool deflated, uint32_t crc, std::size_t size) {
    if (size > kMaxZipField) return WorkspaceError::archive("the workspace is too large for its archive");
    const std::size_t packed = out_.size() - data_;
    if (!deflated || packed > kMaxZipField) return WorkspaceError::archive("Zlib error");
    entry_.crc = crc;
    entry_.packed = static_cast<uint32_t>(packed);
    entry_.size = static_cast<uint32_t>(size);
    std::string fields;
    put32(fields, entry_.crc);
    put32(fields, entry_.packed);
    put32(fields, entry_.size);
    out_.patch(entry_.offset + 14, fields);
    written_.push_back(entry_);
    return Done{};
  }

  // The central directory and its end record.
  WorkspaceStatus finish() {
    const std::size_t central = out_.size();
    std::string dir;
    for (const WrittenEntry& e : written_) {
      put32(dir, kCentralSig);
      put16(dir, kZipVersion);  // made by: MS-DOS attributes, zip 2.0
      put_common(dir, e);
      put16(dir, 0);  // comment length
      put16(dir, 0);  // disk number
      put16(dir, 0);  // internal attributes
      put32(dir, 0);  // external attributes
      put32(dir, e.offset);
      dir.append(e.name);
    }
    if (central + dir.size() > kMaxZipField)
      return WorkspaceError::archive("the workspace is too large for its archive");
    const std::size_t central_size = dir.size();
    put32(dir, kEndSig);
    put16(dir, 0);  // this disk
    put16(dir, 0);  // the central directory's disk
    put16(dir, static_cast<uint32_t>(written_.size()));
    put16(dir, static_cast<uint32_t>(written_.size()));
    put32(dir, static_cast<uint32_t>(central_size));
    put32(dir, static_cast<uint32_t>(central));
    put16(dir, 0);  // comment length
    out_.append(dir);
    return Done{};
  }

 private:
  ArchiveOut& out_;
  WrittenEntry entry_;
  std::size_t data_ = 0;
  std::vector<WrittenEntry> written_;
};

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Fills `into` (already of the size to read) from an open entry; an entry
// that ends first is an error naming it.
WorkspaceStatus read_exactly(zip_file_t* file, std::string& into, const std::string& key) {
  std::size_t got = 0;
  while (got < into.size()) {
    const zip_int64_t n = zip_fread(file, into.data() + got, into.size() - got);
    if (n < 0) return WorkspaceError::io(zip_error_strerror(zip_file_get_error(file)));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < into.size()) return WorkspaceError::io("unexpected end of the entry \"" + key + "\"");
  return Done{};
}

// A deflated entry: its compressed bytes read as they are, inflated whole by
// libdeflate into a text of the declared size, checked against the CRC.
WorkspaceResult<std::string> inflate_entry(zip_t* za, zip_uint64_t i, const zip_stat_t& st, const std::string& key) {
  if (st.comp_size > kMaxFileBytes)
    return WorkspaceError::damaged("the entry \"" + key + "\" is larger than 256 MiB");
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, i, ZIP_FL_COMPRESSED));
  if (!file) return WorkspaceError::io(archive_error_text(za));
  std::string packed(static_cast<std::size_t>(st.comp_size), '\0');
  if (WorkspaceStatus read = read_exactly(file.get(), packed, key); !read.ok()) return read.error();

  std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
  if (!d) return WorkspaceError::io("Malloc failure");
  std::string text(static_cast<std::size_t>(st.size), '\0');
  std::size_t in_used = 0, out_len = 0;
  const libdeflate_result r = libdeflate_deflate_decompress_ex(d.get(), packed.data(), packed.size(), text.data(),
                                                               text.size(), &in_used, &out_len);
  if (r == LIBDEFLATE_INSUFFICIENT_SPACE)
    return WorkspaceError::io("the entry \"" + key + "\" is longer than its declared size");
  if (r == LIBDEFLATE_SHORT_OUTPUT || (r == LIBDEFLATE_SUCCESS && out_len < text.size()))
    return WorkspaceError::io("unexpected end of the entry \"" + key + "\"");
  if (r != LIBDEFLATE_SUCCESS) return WorkspaceError::io("Zlib error: data error");
  if (!(st.valid & ZIP_STAT_CRC) || libdeflate_crc32(0, text.data(), text.size()) != st.crc)
    return WorkspaceError::io("CRC error");
  return text;
}

// An entry found in the central directory, with what it declares.
struct EntryAt {
  std::string key;
  zip_uint64_t index = 0;
  zip_stat_t st{};
  std::size_t size() const { return static_cast<std::size_t>(st.size); }
};

// None for an entry that is not there (the name compared exactly).
WorkspaceResult<std::optional<EntryAt>> locate_entry(zip_t* za, std::string_view name) {
  EntryAt at{std::string(name)};
  const zip_int64_t idx = zip_name_locate(za, at.key.c_str(), 0);
  if (idx < 0) {
    if (zip_error_code_zip(zip_get_error(za)) == ZIP_ER_NOENT) return std::optional<EntryAt>{};
    return WorkspaceError::archive(archive_error_text(za));
  }
  at.index = static_cast<zip_uint64_t>(idx);
  zip_stat_init(&at.st);
  if (zip_stat_index(za, at.index, 0, &at.st) < 0 || !(at.st.valid & ZIP_STAT_SIZE))
    return WorkspaceError::archive(archive_error_text(za));
  return std::optional<EntryAt>(std::move(at));
}

std::string larger_than_entry(const EntryAt& at) { return "the entry \"" + at.key + "\" is larger than 256 MiB"; }

constexpr std::string_view kUnpackedTooLarge = "its entries unpack to more than 384 MiB";

WorkspaceResult<std::string> read_entry_text(zip_t* za, const EntryAt& at) {
  const std::string& key = at.key;
  const zip_uint64_t i = at.index;
  const zip_stat_t& st = at.st;
  if (st.size > kMaxEntryBytes) return WorkspaceError::damaged(larger_than_entry(at));
  if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE && (st.valid & ZIP_STAT_COMP_SIZE) &&
      (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE) {
    return inflate_entry(za, i, st, key);
  }

  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, i, 0));
  if (!file) return WorkspaceError::io(archive_error_text(za));
  std::string text(static_cast<std::size_t>(st.size), '\0');
  if (WorkspaceStatus read = read_exactly(file.get(), text, key); !read.ok()) return read.error();
  // Reading on to the end makes the reader check the CRC, and shows data
  // beyond the declared size.
  char extra = 0;
  const zip_int64_t more = zip_fread(file.get(), &extra, 1);
  if (more < 0) return WorkspaceError::io(zip_error_strerror(zip_file_get_error(file.get())));
  if (more > 0) return WorkspaceError::io("the entry \"" + key + "\" is longer than its declared size");
  return text;
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// "gui.json", read into a document shaped like the value tree, which costs
// a fraction of the tree for each value and keeps a long text a view of the
// entry's; then read from it by `read_gui`, or made the value tree, which
// is bounded as every kept tree is. An entry past a bound of its size, one
// that does not inflate and one that is not JSON (or nests too deep) are
// passed over with the reason: they hold only the window's extras, and the
// network beside them is whole, so the learner keeps it.
WorkspaceStatus read_gui_entry(zip_t* za, const EntryAt& at, const GuiReader& read_gui, DecodedWorkspace& out) {
  WorkspaceResult<std::string> text = read_entry_text(za, at);
  if (!text) {
    out.gui_passed_over = "the entry \"" + at.key + "\" does not unpack: " + text.error().detail;
    return Done{};
  }
  Result<rec::TextDoc> doc = rec::parse_sorted_doc(text.value());
  if (!doc) {
    if (starts_with(doc.error(), rec::too_many_values()) || starts_with(doc.error(), rec::too_long_text())) {
      out.gui_passed_over = "the entry \"" + at.key + "\" holds " + doc.error();
      return Done{};
    }
    out.gui_passed_over = "the entry \"" + at.key + "\" is not JSON: " + doc.error();
    return Done{};
  }
  rec::In in(doc.value().root);
  if (read_gui) {
    read_gui(in);
  } else if (in.holds_more_than(rec::kMaxKeptValues)) {
    out.gui_passed_over =
        "the entry \"" + at.key + "\" holds more than " + std::to_string(rec::kMaxKeptValues) + " values";
  } else {
    out.gui = in.take_json();
  }
  return Done{};
}

// The first entry name that the central directory lists a second time. The
// consistency check refuses such an archive with only "File already exists";
// read without it, the archive shows which name it is.
std::optional<std::string> name_held_twice(std::string_view bytes) {
  zip_error_t err;
  zip_error_init(&err);
  SourcePtr src(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err));
  zip_error_fini(&err);
  if (!src) return std::nullopt;
  zip_error_init(&err);
  ZipPtr za(zip_open_from_source(src.get(), ZIP_RDONLY, &err));
  zip_error_fini(&err);
  if (!za) return std::nullopt;
  (void)src.release();  // the archive owns the source now
  std::set<std::string_view> seen;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name && !seen.insert(name).second) return std::string(name);
  }
  return std::nullopt;
}

uint32_t get16(std::string_view b, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

uint32_t get32(std::string_view b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }

// Whether the extra fields b[at, at + len) hold a ZIP64 field.
bool has_zip64_field(std::string_view b, std::size_t at, std::size_t len) {
  for (std::size_t k = at; k + 4 <= at + len;) {
    if (get16(b, k) == 0x0001) return true;
    k += 4 + get16(b, k + 2);
  }
  return false;
}

// The first entry whose header gives a size or an offset as all ones, which
// in the zip format means that the real value stands in a ZIP64 field, when
// the entry has no such field. The zip library refuses such an archive only
// with "No such file" (the field it looked for); this says which entry and
// which of its fields.
std::optional<std::string> size_without_zip64(std::string_view b) {
  constexpr std::size_t kEndRecord = 22, kCentralHeader = 46, kLocalHeader = 30;
  if (b.size() < kEndRecord) return std::nullopt;
  std::size_t end = b.size() - kEndRecord;
  const std::size_t lowest = b.size() > kEndRecord + 0xFFFF ? b.size() - kEndRecord - 0xFFFF : 0;
  while (get32(b, end) != kEndSig) {
    if (end == lowest) return std::nullopt;
    --end;
  }
  const std::size_t count = get16(b, end + 10);
  std::size_t at = get32(b, end + 16);
  const auto all_ones = [](uint32_t v) { return v == 0xFFFFFFFFu; };
  for (std::size_t i = 0; i < count; ++i) {
    if (at + kCentralHeader > b.size() || get32(b, at) != kCentralSig) return std::nullopt;
    const std::size_t name_len = get16(b, at + 28), extra_len = get16(b, at + 30), comment_len = get16(b, at + 32);
    if (at + kCentralHeader + name_len + extra_len > b.size()) return std::nullopt;
    const std::string name = rec::shown_text(b.substr(at + kCentralHeader, name_len));
    const uint32_t packed = get32(b, at + 20), size = get32(b, at + 24), offset = get32(b, at + 42);
    const char* field = nullptr;
    if (!has_zip64_field(b, at + kCentralHeader + name_len, extra_len)) {
      if (all_ones(size))
        field = "its size";
      else if (all_ones(packed))
        field = "its compressed size";
      else if (all_ones(offset))
        field = "the offset of its data";
    }
    // The local header may say what the central directory does not.
    if (!field && offset + std::size_t{kLocalHeader} <= b.size() && get32(b, offset) == kLocalSig) {
      const std::size_t local_name = get16(b, offset + 26), local_extra = get16(b, offset + 28);
      if (offset + kLocalHeader + local_name + local_extra <= b.size() &&
          !has_zip64_field(b, offset + kLocalHeader + local_name, local_extra)) {
        if (all_ones(get32(b, offset + 22)))
          field = "its size";
        else if (all_ones(get32(b, offset + 18)))
          field = "its compressed size";
      }
    }
    if (field)
      return "the entry \"" + name + "\" declares " + field +
             " as 0xFFFFFFFF, which stands for a ZIP64 field that the entry does not have";
    at += kCentralHeader + name_len + extra_len + comment_len;
  }
  return std::nullopt;
}

}  // namespace

uint64_t unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs < 0 ? 0 : static_cast<uint64_t>(secs);
}

namespace {

std::string nothing_saved(std::string why) { return "nothing was saved: " + why; }

// What an open would refuse of an entry.
std::optional<std::string> entry_past_bound(std::string_view name, std::size_t bytes, const rec::TextShape& shape) {
  const std::string entry = "\"" + std::string(name) + "\" would ";
  if (bytes > kMaxEntryBytes) return entry + "be larger than 256 MiB";
  if (shape.values > rec::kMaxValues) return entry + "hold more than " + std::to_string(rec::kMaxValues) + " values";
  if (shape.longest_text > rec::kMaxStringBytes)
    return entry + "hold a text longer than " + std::to_string(rec::kMaxStringBytes) + " bytes";
  return std::nullopt;
}

constexpr std::string_view kUnpackWouldPass = "its entries would unpack to more than 384 MiB";

// The same, said before anything is written.
WorkspaceStatus entry_within_bounds(std::string_view name, std::size_t bytes, const rec::TextShape& shape) {
  if (std::optional<std::string> past = entry_past_bound(name, bytes, shape))
    return WorkspaceError::io(nothing_saved(std::move(*past)));
  return Done{};
}

// Counts the text a writer hands on and drops it, handing the buffer back
// for the next piece.
class CountingSink final : public rec::TextSink {
 public:
  std::size_t piece_size() const override { return kDeflatePiece; }
  void piece(std::string&& text) override {
    bytes_ += text.size();
    spare_ = std::move(text);
  }
  std::string spare() override { return std::move(spare_); }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
  std::string spare_;
};

}  // namespace

std::optional<SaveRefusal> save_refusal(const World& world, const GuiPrinter& gui) {
  // "meta.json" at its longest, whatever the save's times.
  Meta meta;
  meta.created = meta.modified = std::numeric_limits<uint64_t>::max();
  const std::size_t meta_bytes = rec::write_file(meta).value().size();

  CountingSink world_sink;
  rec::TextShape world_shape;
  Result<std::string> world_rest = rec::write_file(world, world_sink, &world_shape);
  if (!world_rest) return SaveRefusal{false, world_rest.error()};
  const std::size_t world_bytes = world_sink.bytes() + world_rest.value().size();
  if (std::optional<std::string> past = entry_past_bound(kWorldEntry, world_bytes, world_shape))
    return SaveRefusal{false, std::move(*past)};

  CountingSink gui_sink;
  rec::Out gui_out(gui_sink);
  if (Status printed = gui.print(gui_out); !printed) return SaveRefusal{true, printed.error()};
  const std::size_t gui_bytes = gui_sink.bytes() + gui_out.take_text().size();
  if (std::optional<std::string> past = entry_past_bound(kGuiEntry, gui_bytes, gui_out.shape()))
    return SaveRefusal{true, std::move(*past)};
  if (meta_bytes + world_bytes + gui_bytes > kMaxUnpackedBytes) return SaveRefusal{true, std::string(kUnpackWouldPass)};
  return std::nullopt;
}

WorkspaceResult<std::string> encode_workspace(const World& world, const nlohmann::json& gui,
                                              std::optional<uint64_t> created, std::optional<uint64_t> now) {
  return encode_workspace(world, GuiPrinter{[&gui](rec::Out& out) { return out.tree(gui); }}, created, now);
}

namespace {

// An entry's text, deflated onto the archive.
WorkspaceStatus write_entry(ZipWriter& zip, ArchiveOut& out, std::string_view name, std::string_view text) {
  if (WorkspaceStatus st = zip.begin(name); !st) return st;
  EntryDeflater deflater;
  uint32_t crc = 0;
  const bool deflated = deflater.finish(text, out, crc);
  return zip.end(deflated, crc, text.size());
}

// Each entry's text is deflated in pieces as its writer produces it, and
// each piece goes on into the archive once it is deflated, so that a save
// holds little beyond what it saves, whatever the archive's size. The world
// comes first: a world past a bound is refused before the GUI's data is
// written at all.
WorkspaceStatus write_workspace(ArchiveOut& out, const World& world, const GuiPrinter& gui,
                                std::optional<uint64_t> created, std::optional<uint64_t> now) {
  const uint64_t t = now ? *now : unix_now();
  Meta meta;
  meta.created = created ? *created : t;
  meta.modified = t;

  Result<std::string> meta_text = rec::write_file(meta);
  if (!meta_text) return WorkspaceError::damaged(meta_text.error());
  ZipWriter zip(out);
  if (WorkspaceStatus st = write_entry(zip, out, kMetaEntry, meta_text.value()); !st) return st;

  if (WorkspaceStatus st = zip.begin(kWorldEntry); !st) return st;
  std::size_t world_bytes = 0;
  {
    EntryDeflater deflater;
    deflater.stream_to(out);
    rec::TextShape shape;
    Result<std::string> rest = rec::write_file(world, deflater, &shape);
    if (!rest) return WorkspaceError::damaged(rest.error());
    world_bytes = deflater.size() + rest.value().size();
    if (WorkspaceStatus st = entry_within_bounds(kWorldEntry, world_bytes, shape); !st) return st;
    uint32_t crc = 0;
    const bool deflated = deflater.finish(rest.value(), out, crc);
    if (WorkspaceStatus st = zip.end(deflated, crc, deflater.size()); !st) return st;
  }

  if (WorkspaceStatus st = zip.begin(kGuiEntry); !st) return st;
  {
    EntryDeflater deflater;
    deflater.stream_to(out);
    rec::Out gui_out(deflater);
    if (Status printed = gui.print(gui_out); !printed) return WorkspaceError::damaged(printed.error());
    const std::string rest = gui_out.take_text();
    const std::size_t gui_bytes = deflater.size() + rest.size();
    if (WorkspaceStatus st = entry_within_bounds(kGuiEntry, gui_bytes, gui_out.shape()); !st) return st;
    if (meta_text.value().size() + world_bytes + gui_bytes > kMaxUnpackedBytes)
      return WorkspaceError::io(nothing_saved(std::string(kUnpackWouldPass)));
    uint32_t crc = 0;
    const bool deflated = deflater.finish(rest, out, crc);
    if (WorkspaceStatus st = zip.end(deflated, crc, deflater.size()); !st) return st;
  }
  if (WorkspaceStatus st = zip.finish(); !st) return st;
  if (out.size() > kMaxFileBytes) return WorkspaceError::io(nothing_saved("the file would be larger than 256 MiB"));
  return Done{};
}

// The archive written into the save's temporary file as it is made. Past
// the largest file a workspace may be, nothing more is written (the save is
// refused once the archive is done).
class FileArchive final : public ArchiveOut {
 public:
  explicit FileArchive(FileReplacement& file) : file_(file) {}

  void append(std::string_view b) override {
    size_ += b.size();
    if (size_ > kMaxFileBytes) return;
    file_.append(b);
    written_ = size_;
  }

  void patch(std::size_t at, std::string_view b) override {
    if (at + b.size() > written_) return;
    file_.write_at(at, b);
  }

 private:
  FileReplacement& file_;
  std::size_t written_ = 0;
};

// The archive goes into the temporary file as it is made, and the file over
// the target once it is whole. A save refused or failed takes its temporary
// file away again; one whose rename fails leaves it complete.
WorkspaceStatus write_through_temp(const std::filesystem::path& target, const World& world, const GuiPrinter& gui,
                                   std::optional<uint64_t> created, std::optional<uint64_t> now) {
  WorkspaceResult<FileReplacement> file = FileReplacement::begin(target);
  if (!file) return file.error();
  FileArchive archive(file.value());
  if (WorkspaceStatus written = write_workspace(archive, world, gui, created, now); !written) return written;
  return file->commit();
}

}  // namespace

WorkspaceResult<std::string> encode_workspace(const World& world, const GuiPrinter& gui,
                                              std::optional<uint64_t> created, std::optional<uint64_t> now) {
  StringArchive archive;
  if (WorkspaceStatus st = write_workspace(archive, world, gui, created, now); !st) return st.error();
  return std::move(archive.bytes);
}

WorkspaceStatus save_workspace(const std::filesystem::path& target, const World& world, const nlohmann::json& gui,
                               std::optional<uint64_t> created, std::optional<uint64_t> now) {
  return write_through_temp(target, world, GuiPrinter{[&gui](rec::Out& out) { return out.tree(gui); }}, created, now);
}

WorkspaceStatus save_workspace(const std::filesystem::path& target, const World& world, const GuiPrinter& gui,
                               std::optional<uint64_t> created, std::optional<uint64_t> now) {
  return write_through_temp(target, world, gui, created, now);
}

namespace {

WorkspaceResult<DecodedWorkspace> decode_archive(std::string_view bytes, const GuiReader& read_gui) {
  // The reader would take no bytes at all for an empty archive; an empty
  // file is no workspace.
  if (bytes.empty()) return WorkspaceError::archive("Not a zip archive");
  if (bytes.size() > kMaxFileBytes) return WorkspaceError::damaged(std::string(kFileTooLarge));
  zip_error_t err;
  zip_error_init(&err);
  SourcePtr src(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err));
  if (!src) return WorkspaceError::archive(zip_error_text(&err));
  ZipPtr za(zip_open_from_source(src.get(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!za) {
    if (zip_error_code_zip(&err) == ZIP_ER_EXISTS) {
      if (std::optional<std::string> name = name_held_twice(bytes)) {
        zip_error_fini(&err);
        return WorkspaceError::archive("it holds " + rec::shown_text(*name) + " twice");
      }
    }
    if (zip_error_code_zip(&err) == ZIP_ER_NOENT) {
      if (std::optional<std::string> why = size_without_zip64(bytes)) {
        zip_error_fini(&err);
        return WorkspaceError::archive(*why);
      }
    }
    return WorkspaceError::archive(zip_error_text(&err));
  }
  zip_error_fini(&err);
  (void)src.release();  // the archive owns the source now

  // What the entries declare decides, before any is read, whether they fit
  // their bounds together.
  auto meta_at = locate_entry(za.get(), kMetaEntry);
  if (!meta_at) return meta_at.error();
  if (!meta_at.value()) return WorkspaceError::archive(std::string(kNotFound));
  auto world_at = locate_entry(za.get(), kWorldEntry);
  if (!world_at) return world_at.error();
  auto gui_at = locate_entry(za.get(), kGuiEntry);
  if (!gui_at) return gui_at.error();
  const std::size_t meta_size = meta_at.value()->size();
  const std::size_t world_size = world_at.value() ? world_at.value()->size() : 0;
  if (meta_size <= kMaxEntryBytes && world_size <= kMaxEntryBytes && meta_size + world_size > kMaxUnpackedBytes)
    return WorkspaceError::damaged(std::string(kUnpackedTooLarge));

  DecodedWorkspace out{World::create(), Meta{}, nullptr, std::nullopt, {}};
  // Each entry's text is freed once it is read. "meta.json" is read straight
  // from its text like the world, whose reader costs far less than the value
  // tree for whatever long value a damaged entry holds.
  {
    auto meta_text = read_entry_text(za.get(), *meta_at.value());
    if (!meta_text) return meta_text.error();
    Result<Meta> meta = rec::read_document<Meta>(meta_text.value());
    if (!meta) return WorkspaceError::damaged(meta.error());
    if (meta->format_version >= 2) return WorkspaceError::newer(meta->format_version);
    out.meta = std::move(meta.value());
  }
  // The world is by far the largest entry: it is read straight from its text.
  if (!world_at.value()) return WorkspaceError::archive(std::string(kNotFound));
  {
    auto world_text = read_entry_text(za.get(), *world_at.value());
    if (!world_text) return world_text.error();
    Result<World> world = rec::read_document<World>(world_text.value());
    if (!world) return WorkspaceError::damaged(world.error());
    out.world = std::move(world.value());
  }
  out.world_warnings = loaded_world_warnings(out.world);
  Status repaired = out.world.after_load();
  if (!repaired) return WorkspaceError::damaged(repaired.error());

  if (!gui_at.value()) return out;
  const EntryAt& gui = *gui_at.value();
  if (gui.size() > kMaxEntryBytes) {
    out.gui_passed_over = larger_than_entry(gui);
  } else if (meta_size + world_size + gui.size() > kMaxUnpackedBytes) {
    out.gui_passed_over = std::string(kUnpackedTooLarge);
  } else if (WorkspaceStatus read = read_gui_entry(za.get(), gui, read_gui, out); !read) {
    return read.error();
  }
  return out;
}

}  // namespace

WorkspaceResult<DecodedWorkspace> decode_workspace(std::string_view bytes, const GuiReader& read_gui) {
  // Whatever was built so far is freed on the way out, and the caller keeps
  // what it had.
  try {
    return decode_archive(bytes, read_gui);
  } catch (const std::bad_alloc&) {
    return WorkspaceError::out_of_memory();
  }
}

// The file's size decides before anything is read; the file is then read
// in one go into a buffer of that size. One that grew meanwhile is read no
// further than the bound allows, and refused.
WorkspaceResult<std::string> read_workspace_bytes(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return WorkspaceError::io(path.string() + ": " + std::strerror(errno));
  struct stat info{};
  if (fstat(fileno(f), &info) != 0) {
    const int stat_errno = errno;
    std::fclose(f);
    return WorkspaceError::io(path.string() + ": " + std::strerror(stat_errno));
  }
  const auto size = static_cast<uint64_t>(info.st_size);
  if (size > kMaxFileBytes) {
    std::fclose(f);
    return WorkspaceError::damaged(std::string(kFileTooLarge));
  }
  std::string out(static_cast<std::size_t>(size), '\0');
  const std::size_t n = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  bool grew = false;
  if (n == out.size()) {
    char more = 0;
    grew = std::fread(&more, 1, 1, f) == 1;
  }
  const bool failed = std::ferror(f) != 0;
  const int read_errno = errno;
  std::fclose(f);
  if (failed) return WorkspaceError::io(path.string() + ": " + std::strerror(read_errno));
  if (grew) return WorkspaceError::io(path.string() + ": the file changed while it was read");
  out.resize(n);
  return out;
}

WorkspaceResult<DecodedWorkspace> load_workspace(const std::filesystem::path& path) {
  WorkspaceResult<std::string> bytes = read_workspace_bytes(path);
  if (!bytes) return bytes.error();
  return decode_workspace(bytes.value());
}

}  // namespace qmx
