#pragma once
// A disk that takes no more bytes, without root and without a file system of its own: the
// kernel's limit on the size of the files a process writes. Past it a write fails with
// EFBIG ("File too large") where a full disk fails with ENOSPC, at the same call, for the
// program's own writer and for the libraries that write files by themselves (the workbook
// and dBASE writers) alike, so every road that writes meets the fault where it would meet
// a full disk.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace qvr::testing {

// Limits the files this process writes to bytes each, and keeps the signal of a write past
// the limit from ending the process (the write fails instead). Safe to call in a child
// process between fork and exec (QProcess::setChildProcessModifier): both survive exec.
inline void LimitFileSize(std::size_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// While it lives, no file this process writes grows past bytes (0: nothing can be written
// at all); the limit and the signal's handling come back when it goes.
class FullDisk {
 public:
  explicit FullDisk(std::size_t bytes = 0) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    LimitFileSize(bytes);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  struct rlimit saved_ {};
  void (*savedSignal_)(int) = SIG_DFL;
};

}  // namespace qvr::testing
