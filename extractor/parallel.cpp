/*
 * Holds the parts of a parallel batch that need no window. It picks a batch folder's images and
 * splits them into one job list per worker. It names and writes the job-list and marker files,
 * builds worker arguments and counts the markers left and the .kat results. It also summarises the
 * catalogue's read and unread sheets, parses the start delay and pins a process to one allowed
 * processor. The master writes every list and marker before starting any worker, then polls
 * MarkersLeft, so files on disk are the only state shared with workers.
 */
#include "extractor/parallel.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_model.h"

namespace qvr {

std::vector<std::string> ParallelImageNames(const fs::path& batchFolder) {
  // The first extension with any match wins, so a folder holding both .gif and .jpg files shares
  // out only the .gif ones.
  for (const char* ext : {".gif", ".jpg", ".png", ".bmp"}) {
    auto names = ListNamesByExt(batchFolder, ext);
    if (!names.empty()) return names;
  }
  return {};
}

std::vector<std::vector<std::string>> SplitJobLists(const std::vector<std::string>& names,
                                                    int workers) {
  const int n = std::max(workers, 1);
  std::vector<std::vector<std::string>> lists(static_cast<size_t>(n));
  // Share is 0 when there are fewer names than workers, and then every name goes to the last list.
  const size_t share = names.size() / static_cast<size_t>(n);
  for (size_t k = 0; k < names.size(); ++k) {
    // Example: 7 names, 3 workers gives share 2; k 0-1 go to list 0, k 2-3 to list 1, and k 4-6
    // are capped at list 2, which takes three.
    const size_t i = share == 0 ? static_cast<size_t>(n - 1)
                                : std::min(k / share, static_cast<size_t>(n - 1));
    lists[i].push_back(names[k]);
  }
  return lists;
}

int AllowedProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Falls back to 1 when the affinity query fails or reports no processor.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  return 1;
}

int EffectiveProcessorCount(int processors, bool setCount, int chosenCount) {
  const int p = std::max(processors, 1);
  // A chosen count can lower the result but never raise it: 8 processors with 3 chosen gives 3,
  // with 12 gives 8, and with 0 stays 8.
  if (setCount && chosenCount >= 1) return std::min(p, chosenCount);
  return p;
}

fs::path ParallelBatchFolder(const fs::path& templatePath) {
  // Never the "multiple" folder of a set: a parallel batch reads single pages only.
  return BatchFolderOf(templatePath);
}

fs::path JobListFile(const fs::path& batchFolder, int index) {
  return batchFolder / ("job_" + std::to_string(index) + ".txt");
}

fs::path JobMarkerFile(const fs::path& templatePath, int index) {
  // The marker lives beside the template under its bare index, so worker 3 of <dir>/exam.qvr uses
  // <dir>/3.
  return templatePath.parent_path() / std::to_string(index);
}

std::vector<std::string> WorkerArguments(const fs::path& templatePath, const fs::path& jobList,
                                         int index, int count) {
  return {templatePath.string(), "xc", jobList.string(), std::to_string(index),
          std::to_string(count)};
}

std::string WatchText(int running, int tick) {
  return std::to_string(running) + (tick % 2 != 0 ? " \\ " : " / ") + std::to_string(tick);
}

bool WriteJobFiles(const fs::path& templatePath, const fs::path& batchFolder,
                   const std::vector<std::vector<std::string>>& lists, std::string& message) {
  std::vector<fs::path> written;
  for (size_t i = 0; i < lists.size(); ++i) {
    const int index = static_cast<int>(i);
    // Each worker's list is written before its marker; any failure removes every file written so
    // far, so no stray marker keeps the watch waiting.
    for (const fs::path& file : {JobListFile(batchFolder, index), JobMarkerFile(templatePath, index)}) {
      if (!WriteLinesAtomic(file, lists[i], DiskSync::Now, &message)) {
        std::error_code ec;
        for (const fs::path& w : written) fs::remove(w, ec);
        return false;
      }
      written.push_back(file);
    }
  }
  return true;
}

int MarkersLeft(const fs::path& templatePath, int count) {
  int n = 0;
  std::error_code ec;
  for (int i = 0; i < count; ++i) {
    // A query error counts as no marker.
    if (fs::exists(JobMarkerFile(templatePath, i), ec)) ++n;
  }
  return n;
}

void RemoveMarker(const fs::path& templatePath, int index) {
  const fs::path marker = JobMarkerFile(templatePath, index);
  std::error_code ec;
  // Only a regular file is removed; a folder of that name stays.
  if (fs::is_regular_file(marker, ec)) fs::remove(marker, ec);
}

int CountKatFiles(const fs::path& batchFolder) {
  // The result folder is looked up ignoring case.
  const fs::path unik = ResolvePathNoCase(batchFolder / kSheetResultFolder);
  return static_cast<int>(ListFilesByExt(unik, ".kat").size());
}

std::vector<std::string> UnreadSheetReasons(const std::vector<std::string>& sheetLines,
                                            const fs::path& batchFolder) {
  std::vector<std::string> reasons;
  for (const std::string& line : sheetLines) {
    if (!IsErrorLine(line)) continue;
    const std::string name = ImageNameOfCatalogueLine(line);
    // An empty answer means the file itself looks readable, so a generic reason names it instead.
    const std::string why = CheckFileToRead(batchFolder / name, FileKind::Image);
    reasons.push_back(why.empty() ? name + ": it could not be read as a sheet" : why);
  }
  return reasons;
}

bool ReadsHandwrittenNumbers(const TemplateModel& model) {
  // Only indexes both vectors have are checked.
  for (size_t n = 0; n < model.ElementKind.size() && n < model.ElementCells.size(); ++n)
    if (model.ElementKind[n] == 'u' && !model.ElementCells[n].empty()) return true;
  return false;
}

int ReadSheetCount(const std::vector<std::string>& sheetLines) {
  return static_cast<int>(std::count_if(sheetLines.begin(), sheetLines.end(), [](const std::string& line) {
    // Lines for sheets read without their frame are left out as well as error lines.
    return !IsErrorLine(line) && !IsFrameErrorLine(line);
  }));
}

int StartDelayFromText(const std::string& text, int fallback) {
  int ms = 0;
  // The text is trimmed first; "-50" gives 0, and "abc" gives the fallback unchanged.
  if (!TryParseInt(Trim(text), ms)) return fallback;
  return std::max(ms, 0);
}

int ReadStartDelay(const fs::path& presetFile, int fallback) {
  auto lines = ReadLines(presetFile, FileKind::Settings);
  if (!lines || lines->empty()) return fallback;
  return StartDelayFromText(lines->front(), fallback);
}

int PickProcessor(const std::vector<int>& allowed, int index) {
  if (allowed.empty() || index < 0) return -1;
  // Wraps round: with allowed {0,2,5}, index 4 picks position 1, processor 2.
  return allowed[static_cast<size_t>(index) % allowed.size()];
}

bool PinToProcessor(int index, std::string* why) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  std::vector<int> allowed;
  // Allowed processors are collected in ascending order, so index counts among those only.
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &set)) allowed.push_back(c);
  }
  const int cpu = PickProcessor(allowed, index);
  if (cpu < 0) {
    if (why) *why = "no processor is allowed";
    return false;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  // Narrows the calling process to the one chosen processor.
  if (sched_setaffinity(0, sizeof one, &one) != 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace qvr
