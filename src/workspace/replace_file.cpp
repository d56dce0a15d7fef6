#include "workspace/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>

namespace qmx {

namespace {

// The longest file name the file systems a learner saves to allow.
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kTempSuffix = ".qmx.tmp";
// Names tried for the temporary file before the save gives up: the first
// from the target's name, the others with a random part.
constexpr int kTempNameTries = 64;
// As many links as the kernel follows before it says ELOOP.
constexpr int kMaxLinkHops = 40;

const ReplaceSeam* g_seam = nullptr;

void seam(ReplaceStep step, const std::filesystem::path& path) {
  if (g_seam && g_seam->before) g_seam->before(step, path);
}

// `stem` and `suffix` as one file name within the limit; the stem is cut,
// never inside a UTF-8 sequence.
std::string fitted_name(std::string stem, std::string_view suffix) {
  if (stem.size() + suffix.size() > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes - suffix.size();
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return stem + std::string(suffix);
}

std::string temp_stem(const std::filesystem::path& target) {
  std::string name = target.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}

std::string random_part() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device rd;
  uint32_t v = rd();
  std::string text(8, '0');
  for (char& c : text) {
    c = kHex[v & 0xF];
    v >>= 4;
  }
  return text;
}

// The permission bits a file created now gets.
mode_t new_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    return static_cast<mode_t>(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

std::filesystem::path folder_of(const std::filesystem::path& p) {
  std::filesystem::path dir = p.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

struct Followed {
  std::filesystem::path path;
  int error = 0;       // 0, or why the path cannot be looked at
  bool exists = false;
  struct stat st {};
};

// The file `chosen` stands for, its symbolic links followed as the kernel
// follows them, so that a save through a link replaces the file it points
// to and leaves the link.
Followed follow_links(const std::filesystem::path& chosen) {
  Followed f;
  f.path = chosen;
  for (int hops = 0;; ++hops) {
    if (::lstat(f.path.c_str(), &f.st) != 0) {
      if (errno != ENOENT) f.error = errno;
      return f;
    }
    if (!S_ISLNK(f.st.st_mode)) {
      f.exists = true;
      return f;
    }
    if (hops == kMaxLinkHops) {
      f.error = ELOOP;
      return f;
    }
    std::string text(std::max<std::size_t>(static_cast<std::size_t>(f.st.st_size) + 1, 4096), '\0');
    const ssize_t n = ::readlink(f.path.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) == text.size()) {
      // A link that changed since it was looked at is no target to save to.
      f.error = n < 0 ? errno : EAGAIN;
      return f;
    }
    text.resize(static_cast<std::size_t>(n));
    const std::filesystem::path to(text);
    f.path = to.is_absolute() ? to : f.path.parent_path() / to;
  }
}

WorkspaceError refused(const std::filesystem::path& chosen, std::string_view why) {
  return WorkspaceError::io(chosen.string() + ": " + std::string(why));
}

WorkspaceError refused(const std::filesystem::path& chosen, int err) { return refused(chosen, std::strerror(err)); }

}  // namespace

std::filesystem::path temp_path_for(const std::filesystem::path& target) {
  return target.parent_path() / fitted_name(temp_stem(target), kTempSuffix);
}

ScopedReplaceSeam::ScopedReplaceSeam(ReplaceSeam seam) { g_seam = new ReplaceSeam(std::move(seam)); }

ScopedReplaceSeam::~ScopedReplaceSeam() {
  delete g_seam;
  g_seam = nullptr;
}

WorkspaceResult<FileReplacement> FileReplacement::begin(const std::filesystem::path& chosen) {
  const std::filesystem::path name = chosen.filename();
  if (name.empty() || name == "." || name == "..") {
    struct stat st {};
    if (::stat(chosen.c_str(), &st) != 0) return refused(chosen, errno);
    if (S_ISDIR(st.st_mode)) return refused(chosen, "it is a folder");
    return refused(chosen, ENOTDIR);
  }
  const Followed target = follow_links(chosen);
  if (target.error != 0) return refused(chosen, target.error);

  mode_t mode = new_file_mode();
  std::optional<uid_t> owner;
  std::optional<gid_t> group;
  if (target.exists) {
    if (S_ISDIR(target.st.st_mode)) return refused(chosen, "it is a folder");
    if (!S_ISREG(target.st.st_mode)) return refused(chosen, "it is not a regular file");
    // The owner's write bit off is how a file is kept from changes; the
    // rename needs only the folder's permission, so it is asked here.
    if ((target.st.st_mode & S_IWUSR) == 0) return refused(chosen, "the file is read-only");
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return refused(chosen, errno);
    mode = target.st.st_mode & 07777;
    owner = target.st.st_uid;
    group = target.st.st_gid;
  }

  const std::filesystem::path dir = target.path.parent_path();
  const std::string stem = temp_stem(target.path);
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    const std::filesystem::path temp =
        dir / fitted_name(stem, attempt == 0 ? std::string(kTempSuffix) : "." + random_part() + std::string(kTempSuffix));
    seam(ReplaceStep::Create, temp);
    // Only a file this save creates is written: whatever already stands at
    // the name, a link above all, is left alone and another name is tried.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST || errno == ELOOP) continue;
      return refused(chosen, errno);
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return refused(chosen, err);
    }
    return FileReplacement(chosen, target.path, temp, f, mode, owner, group);
  }
  return refused(chosen, "every name tried for its temporary file is taken");
}

FileReplacement::FileReplacement(std::filesystem::path chosen, std::filesystem::path target,
                                 std::filesystem::path temp, std::FILE* f, mode_t mode, std::optional<uid_t> owner,
                                 std::optional<gid_t> group)
    : chosen_(std::move(chosen)),
      target_(std::move(target)),
      temp_(std::move(temp)),
      f_(f),
      mode_(mode),
      owner_(owner),
      group_(group) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : chosen_(std::move(other.chosen_)),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      f_(std::exchange(other.f_, nullptr)),
      mode_(other.mode_),
      owner_(other.owner_),
      group_(other.group_),
      errno_(other.errno_),
      committed_(std::exchange(other.committed_, true)) {}

FileReplacement::~FileReplacement() {
  if (!committed_) abandon();
}

void FileReplacement::abandon() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  ::unlink(temp_.c_str());
  committed_ = true;
}

void FileReplacement::note_failure() {
  if (errno_ == 0) errno_ = errno ? errno : EIO;
}

WorkspaceError FileReplacement::failed(int err) const { return refused(chosen_, err); }

void FileReplacement::append(std::string_view bytes) {
  if (!f_ || errno_ != 0) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) note_failure();
}

void FileReplacement::write_at(std::size_t at, std::string_view bytes) {
  if (!f_ || errno_ != 0) return;
  if (std::fflush(f_) != 0) return note_failure();
  if (::pwrite(::fileno(f_), bytes.data(), bytes.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(bytes.size()))
    note_failure();
}

WorkspaceStatus FileReplacement::commit() {
  if (!f_ || committed_) return failed(EBADF);
  if (std::fflush(f_) != 0) note_failure();
  const int fd = ::fileno(f_);
  if (errno_ == 0 && owner_) {
    // The group stays where the user may give it; a file of another user
    // becomes the saving user's, as any replacement of it would.
    if (::fchown(fd, *owner_, *group_) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), *group_);
  }
  if (errno_ == 0 && ::fchmod(fd, mode_) != 0) note_failure();
  if (errno_ == 0) {
    seam(ReplaceStep::SyncFile, temp_);
    if (::fsync(fd) != 0) note_failure();
  }
  errno = 0;
  const int closed = std::fclose(f_);
  f_ = nullptr;
  if (closed != 0) note_failure();
  if (errno_ != 0) {
    const int err = errno_;
    abandon();
    return failed(err);
  }

  seam(ReplaceStep::Rename, temp_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    // The archive is whole: it is the user's work, so it stays.
    const int err = errno;
    committed_ = true;
    return refused(chosen_, std::string(std::strerror(err)) + "; the saved workspace is kept in " + temp_.string());
  }
  committed_ = true;

  // The rename is on the disk only once the folder is.
  const std::filesystem::path dir = folder_of(target_);
  seam(ReplaceStep::SyncFolder, dir);
  // A folder the user may write in but not read cannot be opened to be
  // flushed; the rename stands, as safe as the file system makes it.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return Done{};
  const int synced = ::fsync(dir_fd);
  const int err = errno;
  ::close(dir_fd);
  // Some file systems do not flush folders; the rename is as safe there as
  // they make it.
  if (synced != 0 && err != EINVAL) return failed(err);
  return Done{};
}

}  // namespace qmx
