#pragma once
// The command line of qvrX: template, mode, job list, index, count (each one only together
// with all before it).
#include <filesystem>
#include <string>
#include <vector>

namespace qvr {

struct ExtractorCommandLine {
  // The arguments that count: empty ones ("") are skipped.
  std::vector<std::string> Args;
  // First argument, empty without arguments (StartupTemplate).
  std::string StartupTemplate;
  // The mode letter: 'l' extract the last scanned, 's' scan, 'x' extract the batch;
  // 0 for none or any other letter.
  char ModeLetter = 0;
  // Second letter of an "s" mode ("c": close when the scan batch ends).
  std::string ModeSuffix;
  // "lc", "xc" (and any other letter followed by "c" except "s"): close after the command.
  bool CloseAfter = false;
  // Parallel worker: exactly five arguments.
  bool IsWorker = false;
  std::string ChildJobFile;
  int WorkerIndex = 0;
  int WorkerCount = 0;
  // Set when the arguments cannot be used; the program shows it and exits non-zero.
  std::string Error;

  bool Interactive() const { return Args.empty(); }
  // With no arguments the window opens maximised; otherwise at its normal size.
  bool Maximised() const { return Args.empty(); }
};

// Parses the arguments after the program name.
ExtractorCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Makes a relative template path and job-list path absolute against the folder the
// program was started in. Start-up changes the working folder to the last work's folder,
// so a path like "s2/exam.qvr" must be fixed before that to mean what the user typed.
void ResolveAgainstStartFolder(ExtractorCommandLine& commandLine,
                               const std::filesystem::path& startFolder);

// Where a worker's counter window sits: the workers' counters are tiled across the top.
struct WorkerTile {
  int Left = 0;
  int Top = 60;
  int Width = 0;
  int Height = 80;
};
WorkerTile WorkerCounterTile(int screenWidth, int index, int count);

}  // namespace qvr
