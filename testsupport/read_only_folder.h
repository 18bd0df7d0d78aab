#pragma once
// A folder the program may not write into, met as a user meets it: one without write
// permission. The superuser writes into such folders all the same, so a test that runs as
// the superuser runs the program as the unprivileged user 65534 instead, and gives that user
// its scratch folder first.
//
// That user must reach what the program uses: its scratch folder, and, for a program started
// anew, the program file. Where the clone lies decides that: a clone below a folder only its
// owner may enter (the superuser's home, a folder made by mktemp -d) keeps its build tree, and
// the temporary folders the tests are given there, out of that user's reach. A test then takes
// a scratch folder outside the clone (ProgramUserScratch), and skips, saying why, when the
// program file or any scratch folder is out of reach.
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

// Whether the user the program runs as may reach path, every folder above it entered, and
// use it as `access` mode says (X_OK: run a program file, or enter a folder). Under the
// superuser it is asked as the unprivileged user, in a child process of its own.
inline bool ProgramUserMayUse(const std::filesystem::path& path, int mode) {
  if (::geteuid() != 0) return ::access(path.c_str(), mode) == 0;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    BecomeProgramUser();
    ::_exit(::access(path.c_str(), mode) == 0 ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Why the program file cannot be run by the user the program runs as, or empty when it can.
inline std::string ProgramUserCannotRun(const std::filesystem::path& program) {
  if (ProgramUserMayUse(program, X_OK)) return {};
  return "the user " + std::to_string(kUnprivilegedUser) + ", as whom the superuser runs " + program.string() +
         " for this test, cannot reach it: a folder above it may be entered by its owner only (a clone in the "
         "superuser's home or in a folder made by mktemp -d)";
}

// A scratch folder for a test that runs the program as the program user, removed with what
// it holds when the object goes. For a test run by another user: a folder of the test's own
// in the test's temporary folder. Under the superuser: a new folder, given to the
// unprivileged user, in the first of the test's temporary folder, /tmp and /var/tmp that this
// user may enter; when it may enter none, there is none (Usable() is false, WhyNot() says so).
//
// Named, it is the same folder each time this test program's build makes it (a death test's
// child, which runs the test anew, takes the folder its parent made, which the parent then
// removes), made anew each time; unnamed, a folder of its own.
//
// The program run in it keeps its own folders there too (ProgramFolders): its program folder,
// settings, temporary and data folders, which would otherwise lie in the build tree.
class ProgramUserScratch {
 public:
  explicit ProgramUserScratch(const std::string& name = {}) {
    std::error_code ec;
    std::vector<std::filesystem::path> bases{std::filesystem::temp_directory_path(ec)};
    if (::geteuid() == 0) bases.insert(bases.end(), {"/tmp", "/var/tmp"});
    std::string tried;
    for (const std::filesystem::path& base : bases) {
      if (base.empty()) continue;
      if (!ProgramUserMayUse(base, X_OK)) {
        tried += (tried.empty() ? "" : ", ") + base.string();
        continue;
      }
      if (name.empty()) {
        std::string made = (base / "qvr_program_user_XXXXXX").string();
        if (!::mkdtemp(made.data())) continue;
        path_ = made;
      } else {
        // Told apart from the same test of other builds by the build's own temporary folder.
        const std::filesystem::path fixed =
            base / ("qvr_program_user_" + std::to_string(std::hash<std::string>{}(bases.front().string())) + "_" +
                    name);
        std::filesystem::remove_all(fixed, ec);
        if (::mkdir(fixed.c_str(), 0700) != 0) continue;
        path_ = fixed;
      }
      for (const auto& [variable, folder] : ProgramFolders()) std::filesystem::create_directories(folder, ec);
      if (::geteuid() == 0 && !GiveToProgramUser(path_)) {
        why_ = "the scratch folder " + path_.string() + " could not be given to the user " +
               std::to_string(kUnprivilegedUser);
        Remove();
        return;
      }
      return;
    }
    why_ = "the user " + std::to_string(kUnprivilegedUser) +
           ", as whom the superuser runs the program for this test, may enter none of the temporary folders (" +
           tried + ")";
  }
  ~ProgramUserScratch() { Remove(); }
  ProgramUserScratch(const ProgramUserScratch&) = delete;
  ProgramUserScratch& operator=(const ProgramUserScratch&) = delete;

  bool Usable() const { return !path_.empty(); }
  const std::string& WhyNot() const { return why_; }
  const std::filesystem::path& path() const { return path_; }

  // The folders the program keeps its files in, each an environment variable and a folder
  // of the scratch folder, made with it: program folder, settings, temporary files, data
  // and cache.
  std::vector<std::pair<std::string, std::filesystem::path>> ProgramFolders() const {
    return {{"QVR_HOME", path_ / "home"},
            {"XDG_CONFIG_HOME", path_ / "config"},
            {"TMPDIR", path_ / "tmp"},
            {"XDG_DATA_HOME", path_ / "data"},
            {"XDG_CACHE_HOME", path_ / "cache"}};
  }

 private:
  void Remove() {
    if (path_.empty()) return;
    std::error_code ec;
    // A folder left read-only by a failed test is made writable again first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
    path_.clear();
  }
  std::filesystem::path path_;
  std::string why_;
};

}  // namespace qvr::testing
