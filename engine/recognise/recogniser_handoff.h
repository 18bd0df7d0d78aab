#pragma once
// The hand-off to an outside handwriting recogniser (not part of this system), through
// files in one folder: "ICR.QVR" in the temporary folder, private to the user (mode 0700,
// refused when it belongs to someone else or others may write into it).
//
// For one field, named by the element name reduced to safe file-name characters:
//   <name>.GIF  the field's picture (black and white)
//   <name>.res  the answer; an old one is deleted first
//   <name>.nr   the request, two lines: the picture's full path and the value read so far
// The recogniser takes the request by deleting <name>.nr and writes <name>.res: the
// recognised text on line 1 and, on each further line, the x offset of one character.
// The request is checked at most 1500 times, CheckInterval (1 ms) apart, so the wait is
// bounded by a second and a half; a request not taken by
// then is withdrawn and the text is "N/A". After one request goes untaken, the others of
// the same run give "N/A" at once, so a batch without a recogniser does not stall.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/page.h"

namespace qvr {

struct RecogniserAnswer {
  bool Answered = false;
  std::string Text = "N/A";
  std::vector<int> Offsets;  // x offset of each character, when the recogniser gave them
  std::string Message;       // why there was no answer (folder refused, file errors)
};

class RecogniserHandOff {
 public:
  // The folder in the temporary folder (TMPDIR).
  static std::filesystem::path DefaultFolder();
  explicit RecogniserHandOff(std::filesystem::path folder = DefaultFolder());

  int MaxChecks = 1500;
  std::chrono::milliseconds CheckInterval{1};
  std::function<void()> ProcessEvents;  // called between checks

  // Hands the field (page pixels left, top, width, height of the dark-pixel page) over
  // and waits for the answer.
  RecogniserAnswer Recognise(const DarkPixelArray& page, int left, int top, int width, int height,
                             const std::string& elementName, const std::string& valueSoFar);

  const std::filesystem::path& Folder() const { return folder_; }
  bool GaveUp() const { return gaveUp_; }

 private:
  std::filesystem::path folder_;
  bool gaveUp_ = false;
};

// Creates the folder with mode 0700 when missing; false with a message when it is not a
// private folder of this user.
bool PreparePrivateFolder(const std::filesystem::path& folder, std::string& message);

}  // namespace qvr
