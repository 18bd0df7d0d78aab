/*
 * Hands one field's picture to an outside handwriting recogniser through files in a private folder
 * and waits for its answer. Recognise checks the folder, writes the picture, deletes any old
 * answer and writes the request. It then polls, at most MaxChecks times CheckInterval apart, first
 * for the request to disappear and then for the answer to appear. gaveUp_ carries over between
 * calls: once a request goes untaken, every later call on the same object returns the default
 * answer at once. ProcessEvents, when set, runs between checks.
 */
#include "engine/recognise/recogniser_handoff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/image/bitmap.h"
#include "engine/image/picture_file.h"

namespace qvr {

namespace fs = std::filesystem;

bool PreparePrivateFolder(const fs::path& folder, std::string& message) {
  // mkdir failing with EEXIST is accepted, so an existing folder goes on to the ownership and mode
  // checks below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    message = "Folder \"" + folder.string() + "\" cannot be created";
    return false;
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in place of the folder fails S_ISDIR. The
  // folder must belong to the calling user, and group and others must have no write permission.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    message = "Folder \"" + folder.string() +
              "\" is not a private folder of this user; nothing was handed to the recogniser";
    return false;
  }
  return true;
}

fs::path RecogniserHandOff::DefaultFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  // Without a usable temporary directory the folder falls back to /tmp.
  if (ec) temp = "/tmp";
  return temp / "ICR.QVR";
}

RecogniserHandOff::RecogniserHandOff(fs::path folder) : folder_(std::move(folder)) {}

RecogniserAnswer RecogniserHandOff::Recognise(const DarkPixelArray& page, int left, int top, int width,
                                              int height, const std::string& elementName,
                                              const std::string& valueSoFar) {
  RecogniserAnswer answer;
  // After a request has gone untaken, the default answer (Answered false, Text "N/A") comes back
  // with no message and no files touched.
  if (gaveUp_) return answer;
  if (!PreparePrivateFolder(folder_, answer.Message)) return answer;
  const std::string name = SafeFileName(elementName);
  const fs::path picture = folder_ / (name + ".GIF");
  const fs::path result = folder_ / (name + ".res");
  const fs::path request = folder_ / (name + ".nr");
  try {
    // A field of zero or negative size still gives a 1 by 1 picture, and the loops below then draw
    // nothing. Only dark page pixels are written, as black (SetBit false).
    Bitmap field(std::max(1, width), std::max(1, height), PixelFormat::pf1bit);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (page.Get(left + x, top + y)) field.SetBit(x, y, false);
    SavePictureFile(field, picture);
  } catch (const std::exception& e) {
    answer.Message = e.what();
    return answer;
  }
  std::error_code ec;
  // The old answer is removed before the request goes out, so an answer found later belongs to
  // this request.
  fs::remove(result, ec);
  // When writing fails, WriteLinesAtomic leaves its reason in answer.Message and the default
  // answer is returned.
  if (!WriteLinesAtomic(request, {picture.string(), valueSoFar}, DiskSync::Now, &answer.Message)) return answer;
  bool taken = false;
  for (int check = 0; check < MaxChecks; ++check) {
    if (!fs::exists(request, ec)) {
      taken = true;
      break;
    }
    if (ProcessEvents) ProcessEvents();
    std::this_thread::sleep_for(CheckInterval);
  }
  if (!taken) {
    fs::remove(request, ec);  // withdrawn: a late recogniser finds nothing stale
    // Every later call of this object now returns at once.
    gaveUp_ = true;
    answer.Message = "The handwriting recogniser did not take " + request.string();
    return answer;
  }
  // The recogniser may still be writing its answer: a short, bounded wait for it.
  for (int check = 0; check < MaxChecks && !fs::exists(result, ec); ++check) {
    if (ProcessEvents) ProcessEvents();
    std::this_thread::sleep_for(CheckInterval);
  }
  // If the answer never appeared in the second wait, no lines are read and the call reports no
  // answer. gaveUp_ stays false, because the request was taken.
  const auto lines = ReadLines(result, FileKind::Request);
  if (!lines || lines->empty()) {
    answer.Message = "The handwriting recogniser gave no answer in " + result.string();
    return answer;
  }
  answer.Answered = true;
  answer.Text = (*lines)[0];
  // Each further line is one character's x offset. A line that is not a number clears all offsets
  // but keeps Text and Answered. Lines "42", "0", "17" give Text "42" and Offsets {0, 17}.
  for (size_t i = 1; i < lines->size(); ++i) {
    try {
      answer.Offsets.push_back(std::stoi(Trim((*lines)[i])));
    } catch (const std::exception&) {
      answer.Offsets.clear();
      break;
    }
  }
  return answer;
}

}  // namespace qvr
