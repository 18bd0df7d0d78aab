#pragma once
// Paths that are not the plain file a program expects there: a folder of that name, a pipe,
// a link to an endless device, a link to nothing (a share that is gone), a link loop, a file
// larger than its kind may be. Tests put one where a reader looks and check that the reader
// says so without waiting or reading on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "engine/core/files.h"

namespace qvr::testing {

enum class OddPath { Folder, Pipe, DeviceLink, BrokenLink, LinkLoop, OverBound };

struct OddPathCase {
  OddPath Kind;
  const char* What;
  const char* Why;  // what the message says of it
};

inline constexpr OddPathCase kOddPaths[] = {
    {OddPath::Folder, "a folder", "it is a folder"},
    {OddPath::Pipe, "a pipe", "it is a pipe"},
    {OddPath::DeviceLink, "a link to /dev/zero", "it is a device"},
    {OddPath::BrokenLink, "a link to a file that is gone", "which does not exist"},
    {OddPath::LinkLoop, "a link loop", "it is a link loop"},
    {OddPath::OverBound, "a file over its bound", "it is larger than"},
};

// Puts one at path (its folder is made); false when it could not be made. A file over the
// bound of kind is sparse: one byte more than the bound, holding no disk.
inline bool MakeOddPath(const std::filesystem::path& path, OddPath odd, FileKind kind) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::remove_all(path, ec);
  std::filesystem::remove(path.string() + ".loop", ec);
  switch (odd) {
    case OddPath::Folder:
      return std::filesystem::create_directories(path / "inside", ec);
    case OddPath::Pipe:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case OddPath::DeviceLink:
      std::filesystem::create_symlink("/dev/zero", path, ec);
      return !ec;
    case OddPath::BrokenLink:
      std::filesystem::create_symlink(path.parent_path() / "gone" / path.filename(), path, ec);
      return !ec;
    case OddPath::LinkLoop:
      // A link to a link that leads to itself: the loop stays one when the first is renamed.
      std::filesystem::create_symlink(path.filename().string() + ".loop", path, ec);
      if (!ec) std::filesystem::create_symlink(path.filename().string() + ".loop", path.string() + ".loop", ec);
      return !ec;
    case OddPath::OverBound: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) return false;
      const bool sized = ::ftruncate(fd, static_cast<off_t>(BoundOf(kind).MaxBytes + 1)) == 0;
      ::close(fd);
      return sized;
    }
  }
  return false;
}

// Runs f on a thread of its own and says whether it came back within a minute. A reader
// that waits on the pipe at pipe is let go (a writer opens the pipe and closes it), so a
// test that finds a hang fails instead of never ending.
inline bool ReturnsWithoutWaiting(const std::function<void()>& f, const std::filesystem::path& pipe = {}) {
  std::packaged_task<void()> task(f);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  const bool returned = done.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
  if (!returned && !pipe.empty()) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  runner.join();
  return returned;
}

}  // namespace qvr::testing
