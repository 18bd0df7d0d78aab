#pragma once
// A folder the program may not write into, met as a user meets it: one without write
// permission. The superuser writes into such folders all the same, so a test that runs as
// the superuser runs the program as the unprivileged user 65534 instead, and gives that user
// its scratch folder first.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qvr::testing {

inline constexpr uid_t kUnprivilegedUser = 65534;

// Gives the tree at root (its folders and files) to the user the program runs as: the
// unprivileged user when the test runs as the superuser, else the test's own, who owns it
// already. False when it could not be given.
inline bool GiveToProgramUser(const std::filesystem::path& root) {
  if (::geteuid() != 0) return true;
  bool given = ::lchown(root.c_str(), kUnprivilegedUser, kUnprivilegedUser) == 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    given = ::lchown(it->path().c_str(), kUnprivilegedUser, kUnprivilegedUser) == 0 && given;
  return given && !ec;
}

// Makes folder read-only (read and enter only) for its owner, or writable again.
inline void SetFolderWritable(const std::filesystem::path& folder, bool writable) {
  ::chmod(folder.c_str(), writable ? 0755 : 0555);
}

// Run by the process that starts the program, between fork and exec (QProcess's child
// modifier), or by a test's child process before it opens the program's window: under the
// superuser it becomes the unprivileged user, who is refused what the read-only folders
// refuse. Only calls that are safe between fork and exec; a process that could not become
// that user ends with 125.
inline void BecomeProgramUser() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedUser) != 0 || ::setuid(kUnprivilegedUser) != 0)
    ::_exit(125);
}

}  // namespace qvr::testing
