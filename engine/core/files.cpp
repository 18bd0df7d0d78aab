#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <system_error>

#include "engine/core/tokens.h"

namespace qvr {

namespace {

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home);
  // A temporary folder named by $TMPDIR that is not there is no reason to stop.
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

fs::path RunningProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

}  // namespace

fs::path ExeFolder() {
  if (const char* env = std::getenv("QVR_HOME"); env && *env) {
    fs::path p(env);
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
  }
  fs::path prog = RunningProgramFolder();
  if (!prog.empty() && ::access(prog.c_str(), W_OK) == 0) return prog;
  fs::path fallback = HomeFolder() / ".local" / "share" / "qvr";
  std::error_code ec;
  fs::create_directories(fallback, ec);
  return fallback;
}

fs::path WorkingFolder() {
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  return ec ? fs::path(".") : here;
}

fs::path ConfigFolder() {
  fs::path p;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    p = fs::path(xdg) / "qvr";
  else
    p = HomeFolder() / ".config" / "qvr";
  std::error_code ec;
  fs::create_directories(p, ec);
  return p;
}

fs::path ShippedFile(std::string_view name) {
  const fs::path local = ExeFolder() / fs::path(std::string(name));
  if (auto found = FindPathNoCase(local)) return *found;
  fs::path prog = RunningProgramFolder();
  if (!prog.empty()) {
    const fs::path shared = prog.parent_path() / "share" / "qvr" / fs::path(std::string(name));
    if (auto found = FindPathNoCase(shared)) return *found;
  }
  return local;
}

std::optional<fs::path> FindPathNoCase(const fs::path& path) {
  std::error_code ec;
  if (path.empty()) return std::nullopt;
  if (fs::exists(path, ec)) return path;
  fs::path current = path.has_root_path() ? path.root_path() : fs::path();
  for (const fs::path& part : path.relative_path()) {
    const fs::path exact = current / part;
    if (fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    const std::string wanted = part.string();
    const fs::path dir = current.empty() ? fs::path(".") : current;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (SameText(name, wanted)) matches.push_back(name);
    }
    if (matches.empty()) return std::nullopt;
    // Several spellings may exist side by side; take the same one every time.
    std::sort(matches.begin(), matches.end());
    current = current / matches.front();
  }
  return current;
}

fs::path ResolvePathNoCase(const fs::path& path) {
  if (auto found = FindPathNoCase(path)) return *found;
  // The file is new: keep an existing folder's spelling, the given name otherwise.
  if (path.has_parent_path()) {
    if (auto dir = FindPathNoCase(path.parent_path())) return *dir / path.filename();
  }
  return path;
}

bool ExistsNoCase(const fs::path& path) { return FindPathNoCase(path).has_value(); }

namespace {

std::string SizeText(std::uintmax_t bytes) {
  if (bytes % (std::uintmax_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string Refusal(const fs::path& path, const std::string& why) {
  return "Cannot read \"" + path.string() + "\": " + why + ".";
}

std::string TooLarge(FileKind kind) {
  const FileKindBound& b = BoundOf(kind);
  return "it is larger than " + SizeText(b.MaxBytes) + ", the most that " + b.Name + " may hold";
}

// What the status describes, in words ("a pipe"); null for a kind without a name.
const char* WhatItIs(mode_t mode) {
  if (S_ISREG(mode)) return "a file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return nullptr;
}

// Why what the status describes is not read as a file of the kind; empty when it is read.
std::string NotReadable(const struct stat& st, FileKind kind) {
  if (S_ISREG(st.st_mode))
    return static_cast<std::uintmax_t>(st.st_size) > BoundOf(kind).MaxBytes ? TooLarge(kind) : std::string();
  if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
  const char* what = WhatItIs(st.st_mode);
  return what ? std::string("it is ") + what + ", not a plain file" : "it is not a plain file";
}

// Why what the status describes is not taken as a folder.
std::string NotAFolder(const struct stat& st) {
  const char* what = WhatItIs(st.st_mode);
  return what ? std::string("it is ") + what + ", not a folder" : "it is not a folder";
}

// Nothing at the path (or a folder on the way is missing): the caller decides whether
// that is worth a word.
bool NothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

// Why a path cannot be looked at, in the words of a refusal.
std::string ErrorReason(int error) {
  if (error == ELOOP) return "it is a link loop (links that lead round in a circle)";
  return std::strerror(error);
}

// The status of what the path names, after links. On failure reason says why, and stays
// empty when nothing is there; a link to nothing is named, as a share that is gone or a
// moved folder leaves such links behind, and they are not the user's plain absence.
bool StatPath(const fs::path& path, struct stat& st, std::string& reason) {
  reason.clear();
  if (::stat(path.c_str(), &st) == 0) return true;
  const int error = errno;
  struct stat link {};
  if (!NothingThere(error)) {
    reason = ErrorReason(error);
  } else if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    reason = "it is a link to \"" + target.string() + "\", which does not exist";
  }
  return false;
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string CheckFileToRead(const fs::path& path, FileKind kind) {
  struct stat st {};
  std::string reason;
  if (!StatPath(path, st, reason)) return Refusal(path, reason.empty() ? "it does not exist" : reason);
  const std::string why = NotReadable(st, kind);
  return why.empty() ? why : Refusal(path, why);
}

namespace {

std::string CannotBeUsed(const fs::path& path, const std::string& reason) {
  return "\"" + path.string() + "\" cannot be used: " + reason + ".";
}

// Whether what the path names passes the test; why as PathExists says.
bool PathIs(const fs::path& path, std::string* why, bool (*test)(mode_t)) {
  struct stat st {};
  std::string reason;
  const bool there = StatPath(path, st, reason);
  if (why) *why = reason.empty() ? std::string() : CannotBeUsed(path, reason);
  return there && test(st.st_mode);
}

}  // namespace

bool PathExists(const fs::path& path, std::string* why) {
  return PathIs(path, why, [](mode_t) { return true; });
}

namespace {

// Whether a folder stands at `path`. Where none does, `reason` says why: what stands there
// instead, or why it could not be looked at; empty when nothing is there.
bool FolderAt(const fs::path& path, std::string& reason) {
  struct stat st {};
  if (!StatPath(path, st, reason)) return false;
  if (S_ISDIR(st.st_mode)) return true;
  reason = NotAFolder(st);
  return false;
}

}  // namespace

bool IsFolder(const fs::path& path, std::string* why) {
  std::string reason;
  const bool folder = FolderAt(path, reason);
  if (why) *why = folder || reason.empty() ? std::string() : CannotBeUsed(path, reason);
  return folder;
}

bool MakeFolders(const fs::path& folder, std::string* why) {
  std::error_code made;
  fs::create_directories(folder, made);
  std::string reason;
  const bool there = FolderAt(folder, reason);
  if (why) {
    if (there) {
      why->clear();
    } else {
      if (reason.empty()) reason = ErrorReason(made ? made.value() : ENOENT);
      *why = "Cannot create \"" + folder.string() + "\": " + reason + ".";
    }
  }
  return there;
}

bool IsPlainFile(const fs::path& path, std::string* why) {
  return PathIs(path, why, [](mode_t m) { return S_ISREG(m); });
}

bool NameExists(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || !NothingThere(errno);
}

std::optional<std::string> ReadFileBytes(const fs::path& path, FileKind kind, std::string* why) {
  if (why) why->clear();
  auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
    if (why && !reason.empty()) *why = Refusal(path, reason);
    return std::nullopt;
  };
  // Looked at before it is opened, so that a device is never opened at all; then the
  // opened file is looked at again, as the path may have been changed in between. The
  // open does not wait for a writer, so a pipe is refused, never waited on.
  struct stat st {};
  if (std::string reason; !StatPath(path, st, reason)) return refuse(reason);
  if (std::string reason = NotReadable(st, kind); !reason.empty()) return refuse(reason);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(NothingThere(errno) ? "" : ErrorReason(errno));
  FdCloser closer(fd);
  if (::fstat(fd, &st) != 0) return refuse(ErrorReason(errno));
  if (std::string reason = NotReadable(st, kind); !reason.empty()) return refuse(reason);

  // Read in one piece into a text of the file's size (a big catalogue is not copied at
  // each growth of a buffer); a file that grows meanwhile is read on, up to the bound.
  const std::uintmax_t bound = BoundOf(kind).MaxBytes;
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > bound) return refuse(TooLarge(kind));
      const std::uintmax_t grown = std::max<std::uintmax_t>(got * 2, got + 65536);
      bytes.resize(static_cast<size_t>(std::min<std::uintmax_t>(grown, bound + 1)));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > bound) return refuse(TooLarge(kind));
  bytes.resize(got);
  return bytes;
}

std::optional<std::vector<std::string>> ReadLines(const fs::path& path, FileKind kind,
                                                  std::string* why) {
  auto bytes = ReadFileBytes(path, kind, why);
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

namespace {

// Opens a new temporary file beside path, locked for as long as it is pending. A stale-file
// sweep may have taken the lock first and removed the name: the file is then made anew.
int OpenLockedTemp(const fs::path& path, std::string& temp) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 5; ++attempt) {
    temp = (dir / ("." + path.filename().string() + kTempFileMark + "XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Whether a file name is one of the temporary names of PendingFile.
bool IsTempFileName(const std::string& name) {
  const std::string mark = kTempFileMark;
  if (name.size() < 1 + 1 + mark.size() + 6 || name[0] != '.') return false;
  const size_t at = name.size() - 6 - mark.size();
  if (name.compare(at, mark.size(), mark) != 0) return false;
  return std::all_of(name.end() - 6, name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

std::string WriteFailure(const fs::path& path, int error) {
  return "Cannot write \"" + path.string() + "\": " + ErrorReason(error) + ".";
}

void PendingFile::Fail(int error) {
  if (why_.empty()) why_ = WriteFailure(path_, error);
}

PendingFile::PendingFile(const fs::path& path, std::string_view bytes, DiskSync sync)
    : path_(path) {
  const int fd = OpenLockedTemp(path, temp_);
  if (fd < 0) {
    Fail(errno);
    return;
  }
  bool ok = WriteAll(fd, bytes);
  if (!ok) Fail(errno);
  // Keep the old file's permissions; a new file gets the usual ones.
  struct stat st {};
  mode_t mode;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (ok && !(ok = ::fchmod(fd, mode) == 0)) Fail(errno);
  if (ok && sync == DiskSync::Now && !(ok = ::fsync(fd) == 0)) Fail(errno);
  if (!ok) {
    ::unlink(temp_.c_str());
    ::close(fd);
    return;
  }
  fd_ = fd;
}

PendingFile::~PendingFile() {
  if (fd_ < 0) return;
  ::unlink(temp_.c_str());
  ::close(fd_);
}

bool PendingFile::Commit() {
  if (fd_ < 0) return false;
  // Renamed while still locked, so no sweep takes it for a stale one on the way.
  const bool ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) {
    Fail(errno);
    ::unlink(temp_.c_str());
  }
  // A lock or a write the disk refused late shows at close.
  const bool closed = ::close(fd_) == 0;
  if (!closed) Fail(errno);
  fd_ = -1;
  return ok && closed;
}

namespace {

// Whether path is a plain file (not a link) that holds exactly these bytes.
bool HoldsAlready(const fs::path& path, std::string_view bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uintmax_t>(st.st_size) != bytes.size())
    return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  FdCloser closer(fd);
  char buffer[65536];
  size_t at = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const size_t got = static_cast<size_t>(n);
    if (at + got > bytes.size() || bytes.compare(at, got, std::string_view(buffer, got)) != 0) return false;
    at += got;
  }
  return at == bytes.size();
}

}  // namespace

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, DiskSync sync, std::string* why) {
  if (why) why->clear();
  if (HoldsAlready(path, bytes)) return true;
  PendingFile file(path, bytes, sync);
  const bool ok = file.Commit();
  if (!ok && why) *why = file.Why();
  return ok;
}

int RemoveStaleTempFiles(const fs::path& folder) {
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path p = it->path();
    if (!IsTempFileName(p.filename().string())) continue;
    const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    // A pending write holds the lock; without it the writer is gone. The name must still
    // be the file locked here (a write may have just renamed it into place).
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(p.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev && ::unlink(p.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool WriteLinesAtomic(const fs::path& path, const std::vector<std::string>& lines,
                      DiskSync sync, std::string* why) {
  return WriteFileAtomic(path, JoinLinesCrlf(lines), sync, why);
}

bool SyncFileSystem(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

std::string SafeFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c >= 0x80;
    out += ok ? ch : '_';
  }
  // "." and ".." would name a folder, not a file.
  if (out.find_first_not_of('.') == std::string::npos) out.assign(out.empty() ? 1 : out.size(), '_');
  return out;
}

std::string BaseNameNoExt(const fs::path& path) { return path.stem().string(); }

std::string UpperExt(const fs::path& path) { return UpperCase(path.extension().string()); }

}  // namespace qvr
