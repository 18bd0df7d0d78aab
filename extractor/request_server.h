#pragma once
// The request-file server (formerly TSERVER): another program drives a running qvrX by dropping
// request files into the folder "QVR.buf" of the user's temporary folder. Once a second the first
// "*.req" file (in name order) is taken, its template becomes the selected recent template with
// "Use As Default" ticked, and the command of its second line runs.
//
// The request file, plain text:
//   line 1   the full path of a sheet template (.qvr)
//   line 2   optional; only its first character counts, case-sensitively:
//            "l" extract the last scanned images, "s" scan, "x" extract the batch;
//            anything else, or no line 2, runs nothing
//   more     ignored
// The folder is private to the user (mode 0700, owned by the user, not writable by
// others); a writer creates the file under another name and renames it to "*.req" when
// it is complete.
#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace qvr {

namespace fs = std::filesystem;

struct Request {
  std::string TemplatePath;
  char Command = 0;  // 'l', 's', 'x' or 0 for none
};

// Line 1 and the command of line 2.
Request ParseRequest(const std::vector<std::string>& lines);

// The request folder: QVR.buf in the temporary folder ($TMPDIR, else /tmp).
fs::path DefaultRequestFolder();
// Creates the folder with mode 0700 when missing; false with a message when it is not a
// private folder of this user (then no request is taken from it).
bool PrepareRequestFolder(const fs::path& folder, std::string& message);

// The request files of the folder in name order ("*.req", any letter case).
std::vector<std::string> ListRequests(const fs::path& folder);
// Takes the first of the listed requests that can still be claimed: it is renamed to a
// name of this process first, so no other process can take it too, then read and deleted.
// A request another process took first is passed over quietly; one that is no plain file
// or is too large is deleted unread (when it can be) and passed over, and why is added to
// refused as a line. nullopt when none is left.
std::optional<std::vector<std::string>> ClaimRequest(const fs::path& folder,
                                                     const std::vector<std::string>& listed,
                                                     std::string* refused = nullptr);

// The server: its poll timer, the log of templates taken and what it asks of the window.
class RequestServer : public QObject {
  Q_OBJECT

 public:
  explicit RequestServer(QObject* parent = nullptr);

  // At creation: the poll starts at once when the marker file "qvr_server" is in the
  // program folder (otherwise it starts with the main window).
  void StartIfMarked();
  // One poll.
  void Poll();

  QTimer* PollTimer = nullptr;
  fs::path Folder;
  // Every template path taken from a request, in order.
  std::vector<std::string> TakenTemplates;

  // A batch, a scan or a parallel batch runs: requests wait in the folder.
  std::function<bool()> Busy;
  // Adds the template to the recent templates or selects it there, without opening it,
  // and ticks "Use As Default"; the request's command (0 for none) is the one that will take
  // it. False when the template is refused for that command (said): it is not listed, and
  // the command does not run, since it would take another template from the list.
  std::function<bool(const std::string& templatePath, char command)> SelectTemplate;
  // Runs the command ('l', 's' or 'x'); the poll stays off until it returns.
  std::function<void(char command)> RunCommand;
  // A folder that is not private to the user is said once.
  std::function<void(const std::string&)> Message;

 private:
  bool folderProblemShown_ = false;
};

}  // namespace qvr
