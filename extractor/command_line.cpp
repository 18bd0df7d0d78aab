/*
 * Turns the arguments into an ExtractorCommandLine. ParseCommandLine checks how many there are,
 * then reads the template, the worker fields and the mode. ResolveAgainstStartFolder rewrites
 * relative paths in both the named fields and Args. WorkerCounterTile places a worker's counter.
 */
#include "extractor/command_line.h"

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

ExtractorCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ExtractorCommandLine c;
  for (const std::string& a : arguments) {
    // Empty arguments are dropped before counting, so {"", "/t/a.qvr"} is one argument: the
    // template.
    if (!a.empty()) c.Args.push_back(a);
  }
  const size_t n = c.Args.size();
  if (n == 0) return c;
  if (n > 5) {
    c.Error = "Too many arguments: qvrX [template [mode [job list index count]]]";
    return c;
  }
  // Only 0, 1, 2 or 5 arguments get through, because a job list is useless without its index and
  // count.
  if (n == 3 || n == 4) {
    c.Error = "A worker needs five arguments: template, mode, job list, index and count";
    return c;
  }
  c.StartupTemplate = c.Args[0];
  if (n == 5) {
    int index = 0, count = 0;
    if (!TryParseInt(c.Args[3], index) || !TryParseInt(c.Args[4], count) || count < 1 ||
        index < 0 || index >= count) {
      c.Error = "A worker needs a whole-number count of at least 1 and an index from 0 "
                "below the count, not \"" + c.Args[3] + "\" and \"" + c.Args[4] + "\"";
      return c;
    }
    c.IsWorker = true;
    c.ChildJobFile = c.Args[2];
    c.WorkerIndex = index;
    c.WorkerCount = count;
  }
  if (n >= 2) {
    std::string mode = c.Args[1];
    const char first = mode[0];
    if (first == 's') {
      // The second letter belongs to the scan ("sc" closes when the scan batch ends).
      if (mode.size() > 1) c.ModeSuffix = mode.substr(1, 1);
      c.ModeLetter = 's';
    } else {
      if (first == 'l' || first == 'x') c.ModeLetter = first;
      // Only the second letter decides this, so "qc" closes after the command while ModeLetter
      // stays 0.
      c.CloseAfter = mode.size() > 1 && mode[1] == 'c';
    }
  }
  return c;
}

void ResolveAgainstStartFolder(ExtractorCommandLine& c, const std::filesystem::path& startFolder) {
  auto resolve = [&](std::string& path) {
    if (path.empty() || startFolder.empty()) return;
    const std::filesystem::path p(path);
    if (p.is_relative()) path = (startFolder / p).lexically_normal().string();
  };
  resolve(c.StartupTemplate);
  if (!c.Args.empty()) c.Args[0] = c.StartupTemplate;
  if (c.IsWorker) {
    resolve(c.ChildJobFile);
    c.Args[2] = c.ChildJobFile;
  }
}

WorkerTile WorkerCounterTile(int screenWidth, int index, int count) {
  WorkerTile t;
  if (count < 1) return t;
  // For 1920 pixels and four workers, 1800 / 4 gives 450, and index 2 starts at 2 * (450 + 10) =
  // 920.
  t.Width = Div(screenWidth - 120, count);
  t.Left = index * (t.Width + 10);
  return t;
}

}  // namespace qvr
