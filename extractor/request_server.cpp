/*
 * Watches a folder for request files and passes each one to the main window as a template path and
 * an optional one-letter command. Poll checks that the folder is private to this user, then claims
 * at most one request. It claims a request by renaming it to a name that includes this process's
 * id, then reads it and deletes it. The request is parsed and handed to the SelectTemplate and
 * RunCommand callbacks. The timer is stopped while a poll runs, and RearmGuard starts it again
 * however the poll ends.
 */
#include "extractor/request_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>

#include <cerrno>
#include <system_error>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"

namespace qvr {

namespace {

// Switches the poll on again however a poll ends (a command that throws included), so
// one bad request never silences the server.
class RearmGuard {
 public:
  explicit RearmGuard(QTimer* timer) : timer_(timer) {}
  ~RearmGuard() {
    if (timer_) timer_->start();
  }

 private:
  QTimer* timer_;
};

}  // namespace

Request ParseRequest(const std::vector<std::string>& lines) {
  Request r;
  if (lines.empty()) return r;
  r.TemplatePath = lines[0];
  if (lines.size() >= 2 && !lines[1].empty()) {
    const char c = lines[1][0];
    if (c == 'l' || c == 's' || c == 'x') r.Command = c;
  }
  return r;
}

fs::path DefaultRequestFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  // If temp_directory_path reports an error, the folder goes under /tmp instead.
  if (ec) temp = "/tmp";
  return temp / "QVR.buf";
}

bool PrepareRequestFolder(const fs::path& folder, std::string& message) {
  // EEXIST is accepted so that an existing folder still goes on to the ownership check below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    message = "The request folder \"" + folder.string() + "\" cannot be created";
    return false;
  }
  // lstat does not follow a symlink, so a link named like the folder fails S_ISDIR instead of
  // leading to another directory.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    message = "The request folder \"" + folder.string() +
              "\" is not a private folder of this user; no request is taken from it";
    return false;
  }
  return true;
}

std::vector<std::string> ListRequests(const fs::path& folder) {
  return ListFilesByExt(folder, ".req");
}

std::optional<std::vector<std::string>> ClaimRequest(const fs::path& folder,
                                                     const std::vector<std::string>& listed,
                                                     std::string* refused) {
  for (const std::string& name : listed) {
    const fs::path file = folder / name;
    const fs::path claimed =
        folder / (name + ".claimed-" + std::to_string(static_cast<long>(::getpid())));
    std::error_code ec;
    // The rename either gives this process the file or fails because another one has it.
    fs::rename(file, claimed, ec);
    if (ec) continue;
    std::string why;
    auto lines = ReadLines(claimed, FileKind::Request, &why);
    // The file is removed whether or not it could be read, so a refused request does not come back
    // on the next poll.
    fs::remove(claimed, ec);
    if (!lines) {
      // Named as the sender named it, not by the name it was claimed under.
      if (const size_t at = why.find(claimed.string()); at != std::string::npos)
        why.replace(at, claimed.string().size(), file.string());
      // Several refusals in one claim are joined, one per line.
      if (refused && !why.empty()) *refused += (refused->empty() ? "" : "\n") + why;
      continue;
    }
    return lines;
  }
  return std::nullopt;
}

RequestServer::RequestServer(QObject* parent) : QObject(parent), Folder(DefaultRequestFolder()) {
  setObjectName("TSERVER");
  PollTimer = new QTimer(this);
  PollTimer->setObjectName("Timer1");
  // The timer is not started here; StartIfMarked starts it, or else whoever owns the server does.
  PollTimer->setInterval(1000);
  connect(PollTimer, &QTimer::timeout, this, &RequestServer::Poll);
}

void RequestServer::StartIfMarked() {
  std::error_code ec;
  if (fs::exists(ExeFolder() / "qvr_server", ec)) PollTimer->start();
}

void RequestServer::Poll() {
  // Stopping first means no timeout fires while a command or a message is still running.
  PollTimer->stop();
  RearmGuard rearm(PollTimer);
  // The request stays in the folder and is claimed on a later poll.
  if (Busy && Busy()) return;
  std::string problem;
  if (!PrepareRequestFolder(Folder, problem)) {
    if (!folderProblemShown_ && Message) Message(problem);
    // The flag is never reset, so the folder problem is reported only once per server.
    folderProblemShown_ = true;
    return;
  }
  std::string refused;
  // Only one request is taken per poll; any others wait for later ticks.
  auto lines = ClaimRequest(Folder, ListRequests(Folder), &refused);
  if (!refused.empty() && Message) Message(refused);
  if (!lines) return;
  const Request r = ParseRequest(*lines);
  if (r.TemplatePath.empty()) return;  // a request without a template asks for nothing
  // The path is recorded before SelectTemplate runs, so refused templates also appear in the log.
  TakenTemplates.push_back(r.TemplatePath);
  if (SelectTemplate && !SelectTemplate(r.TemplatePath, r.Command)) return;
  // A Command of 0 runs nothing.
  if (r.Command && RunCommand) RunCommand(r.Command);
}

}  // namespace qvr
